/*
 * Turns level triangles into a Detour mesh in three stages, each reading what the one before left
 * in a shared RecastScratch. Voxelise fills a solid height field, BuildPolygons reduces it to
 * convex polygons with a detail mesh, and Pack serialises those into one tile and makes the mesh
 * from it. A stage returns an empty string on success, and Build runs the next one only while the
 * error is still empty. Pack ends in FromTileData, so a fresh mesh and one made later from stored
 * bytes are set up the same way.
 */
#include "engine/navigation/NavMeshBuilder.h"

#include <recastnavigation/DetourAlloc.h>
#include <recastnavigation/DetourNavMesh.h>
#include <recastnavigation/DetourNavMeshBuilder.h>
#include <recastnavigation/Recast.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

namespace nox {

// Defined here, where Detour's headers are included, so the header needs only a forward
// declaration of dtNavMesh.
void NavMeshDeleter::operator()(dtNavMesh* mesh) const { dtFreeNavMesh(mesh); }

namespace {

constexpr unsigned short kWalkFlag = 1;

// Frees Recast's intermediate results whichever way the build ends.
struct RecastScratch {
  // Filled in this order, each from earlier ones: solid by Voxelise, the rest by BuildPolygons.
  // Pack reads only polys and detail.
  rcHeightfield* solid = rcAllocHeightfield();
  rcCompactHeightfield* compact = rcAllocCompactHeightfield();
  rcContourSet* contours = rcAllocContourSet();
  rcPolyMesh* polys = rcAllocPolyMesh();
  rcPolyMeshDetail* detail = rcAllocPolyMeshDetail();
  ~RecastScratch() {
    rcFreeHeightField(solid);
    rcFreeCompactHeightfield(compact);
    rcFreeContourSet(contours);
    rcFreePolyMesh(polys);
    rcFreePolyMeshDetail(detail);
  }
};

rcConfig MakeConfig(const NavMeshGeometry& g, const NavMeshBuildSettings& s) {
  rcConfig c{};
  c.cs = s.cellSize;
  c.ch = s.cellHeight;
  c.walkableSlopeAngle = s.agentMaxSlope;
  // Height and radius round up and climb rounds down, so voxel rounding errs towards keeping
  // agents out of tight places. With the defaults, radius 0.5 / 0.2 = 2.5 becomes 3 cells, height
  // becomes 20 and climb 4.
  c.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / c.ch));
  c.walkableClimb = static_cast<int>(std::floor(s.agentMaxClimb / c.ch));
  c.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / c.cs));
  c.maxEdgeLen = static_cast<int>(s.edgeMaxLength / c.cs);
  c.maxSimplificationError = s.edgeMaxError;
  // The settings give the side of a square, Recast takes its area in cells: 8 becomes 64 and 20
  // becomes 400.
  c.minRegionArea = static_cast<int>(s.regionMinSize * s.regionMinSize);
  c.mergeRegionArea = static_cast<int>(s.regionMergeSize * s.regionMergeSize);
  c.maxVertsPerPoly = DT_VERTS_PER_POLYGON;
  // Recast takes this distance in world units, and 0 turns interior height sampling off. The
  // default of 6 cells gives 1.2 units.
  c.detailSampleDist = s.detailSampleDistance < 0.9f ? 0.0f : c.cs * s.detailSampleDistance;
  c.detailSampleMaxError = c.ch * s.detailSampleMaxError;
  // rcCalcBounds reads the first vertex before it loops, so there must be one; Build has already
  // turned away geometry without triangles.
  rcCalcBounds(g.vertices().data(), g.vertexCount(), c.bmin, c.bmax);
  rcCalcGridSize(c.bmin, c.bmax, c.cs, &c.width, &c.height);
  return c;
}

// Walkable triangles keep their walkable area unless too steep; obstacle
// triangles rasterise as solid but never walkable space.
std::vector<unsigned char> TriangleAreas(const NavMeshGeometry& g, rcContext& ctx, float slope) {
  std::vector<unsigned char> areas(g.walkable().size(), RC_NULL_AREA);
  for (size_t i = 0; i < areas.size(); ++i)
    if (g.walkable()[i]) areas[i] = RC_WALKABLE_AREA;
  // This call only lowers areas to null, never raises them, so obstacle triangles keep the null
  // they start with however flat they are.
  rcClearUnwalkableTriangles(&ctx, slope, g.vertices().data(), g.vertexCount(), g.indices().data(),
                             g.triangleCount(), areas.data());
  return areas;
}

std::string Voxelise(const NavMeshGeometry& g, const rcConfig& c, rcContext& ctx, RecastScratch& r) {
  if (!rcCreateHeightfield(&ctx, *r.solid, c.width, c.height, c.bmin, c.bmax, c.cs, c.ch))
    return "the level is too large for the cell size";
  std::vector<unsigned char> areas = TriangleAreas(g, ctx, c.walkableSlopeAngle);
  if (!rcRasterizeTriangles(&ctx, g.vertices().data(), g.vertexCount(), g.indices().data(), areas.data(),
                            g.triangleCount(), *r.solid, c.walkableClimb))
    return "rasterising the triangles failed";
  // The order matters. This filter can make a span walkable again when it lies within climbing
  // height of a walkable one below; the next two only take walkable area away, so they also judge
  // what it gave back.
  rcFilterLowHangingWalkableObstacles(&ctx, c.walkableClimb, *r.solid);
  rcFilterLedgeSpans(&ctx, c.walkableHeight, c.walkableClimb, *r.solid);
  rcFilterWalkableLowHeightSpans(&ctx, c.walkableHeight, *r.solid);
  return {};
}

std::string BuildPolygons(const NavMeshGeometry& g, const rcConfig& c, rcContext& ctx, RecastScratch& r) {
  if (!rcBuildCompactHeightfield(&ctx, c.walkableHeight, c.walkableClimb, *r.solid, *r.compact))
    return "building the compact height field failed";
  // Before erosion, so agents also keep their radius from these volumes.
  for (const NavMeshObstacleVolume& v : g.obstacles())
    rcMarkConvexPolyArea(&ctx, v.footprint.data(), static_cast<int>(v.footprint.size() / 3), v.minY, v.maxY,
                         RC_NULL_AREA, *r.compact);
  // Afterwards an agent can be treated as a point: its centre may go up to a polygon edge while
  // its body stays clear of the wall.
  if (!rcErodeWalkableArea(&ctx, c.walkableRadius, *r.compact)) return "eroding the walkable area failed";
  // The region step below floods outwards by these distances, so they have to exist first.
  if (!rcBuildDistanceField(&ctx, *r.compact)) return "building the distance field failed";
  // The border size is 0 because a single tile has no neighbours to overlap.
  if (!rcBuildRegions(&ctx, *r.compact, 0, c.minRegionArea, c.mergeRegionArea)) return "building regions failed";
  if (!rcBuildContours(&ctx, *r.compact, c.maxSimplificationError, c.maxEdgeLen, *r.contours))
    return "building contours failed";
  if (!rcBuildPolyMesh(&ctx, *r.contours, c.maxVertsPerPoly, *r.polys)) return "building polygons failed";
  if (!rcBuildPolyMeshDetail(&ctx, *r.polys, *r.compact, c.detailSampleDist, c.detailSampleMaxError, *r.detail))
    return "building the detail mesh failed";
  // Caught here so that the error names the cause instead of a general packing failure.
  if (r.polys->npolys == 0) return "the geometry has no walkable surface large enough for an agent";
  for (int i = 0; i < r.polys->npolys; ++i) r.polys->flags[i] = kWalkFlag;
  return {};
}

std::string Pack(const rcConfig& c, const NavMeshBuildSettings& s, RecastScratch& r, NavMeshBuildResult& out) {
  dtNavMeshCreateParams p{};
  p.verts = r.polys->verts;
  p.vertCount = r.polys->nverts;
  p.polys = r.polys->polys;
  p.polyAreas = r.polys->areas;
  p.polyFlags = r.polys->flags;
  p.polyCount = r.polys->npolys;
  p.nvp = r.polys->nvp;
  p.detailMeshes = r.detail->meshes;
  p.detailVerts = r.detail->verts;
  p.detailVertsCount = r.detail->nverts;
  p.detailTris = r.detail->tris;
  p.detailTriCount = r.detail->ntris;
  // Detour wants world units here, so these come from the settings and not from the rounded voxel
  // counts in the config.
  p.walkableHeight = s.agentHeight;
  p.walkableRadius = s.agentRadius;
  p.walkableClimb = s.agentMaxClimb;
  rcVcopy(p.bmin, r.polys->bmin);
  rcVcopy(p.bmax, r.polys->bmax);
  p.cs = c.cs;
  p.ch = c.ch;
  p.buildBvTree = true;
  unsigned char* data = nullptr;
  int size = 0;
  if (!dtCreateNavMeshData(&p, &data, &size)) return "packing the navigation mesh failed";
  // The bytes are copied out before any mesh uses them, then Detour's buffer goes back through
  // dtFree, which matches its allocator.
  out.tileData.assign(data, data + size);
  dtFree(data);
  out.mesh = NavMeshBuilder::FromTileData(out.tileData);
  if (!out.mesh) return "initialising the navigation mesh failed";
  return {};
}

}  // namespace

NavMeshBuildResult NavMeshBuilder::Build(const NavMeshGeometry& geometry, const NavMeshBuildSettings& settings) {
  auto start = std::chrono::steady_clock::now();
  NavMeshBuildResult result;
  // Written as a negated conjunction so that a NaN, which fails every comparison, is rejected too.
  // A radius of 0 is allowed.
  if (!(settings.cellSize > 0 && settings.cellHeight > 0 && settings.agentHeight > 0 && settings.agentRadius >= 0 &&
        settings.maxAgents > 0))
    result.error = "cell sizes, agent height and agent count must be positive";
  if (result.error.empty()) result.error = geometry.Validate();
  if (result.error.empty() && geometry.triangleCount() == 0) result.error = "the geometry has no triangles";
  if (result.error.empty()) {
    // False switches off Recast's logging and timers; failures are reported through the returned
    // strings alone.
    rcContext ctx(false);
    RecastScratch scratch;
    rcConfig config = MakeConfig(geometry, settings);
    result.error = Voxelise(geometry, config, ctx, scratch);
    if (result.error.empty()) result.error = BuildPolygons(geometry, config, ctx, scratch);
    if (result.error.empty()) result.error = Pack(config, settings, scratch, result);
    if (result.error.empty()) result.polygonCount = scratch.polys->npolys;
  }
  // Set on failure as well, so the time covers whatever stages ran.
  result.milliseconds =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  return result;
}

NavMeshHandle NavMeshBuilder::FromTileData(const std::vector<unsigned char>& tileData) {
  const int size = static_cast<int>(tileData.size());
  // The copy must come from dtAlloc, since DT_TILE_FREE_DATA makes the mesh release it with
  // dtFree.
  auto* data = static_cast<unsigned char*>(dtAlloc(tileData.size(), DT_ALLOC_PERM));
  if (!data) return nullptr;
  std::copy(tileData.begin(), tileData.end(), data);
  NavMeshHandle mesh(dtAllocNavMesh());
  if (!mesh || dtStatusFailed(mesh->init(data, size, DT_TILE_FREE_DATA))) {
    // A failed init does not take the buffer over, so it is freed here; the handle frees the mesh
    // object itself.
    dtFree(data);
    return nullptr;
  }
  return mesh;
}

}  // namespace nox
