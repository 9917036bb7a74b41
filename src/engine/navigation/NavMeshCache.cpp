/*
 * Answers a build request from stored tiles where it can. The geometry and settings are hashed,
 * Find looks for an equal entry, and a hit is turned into a new mesh from the stored bytes, so
 * callers never share one. A miss bakes in full and Store keeps the result. The counter uses_
 * serves as a clock for choosing which entry to drop.
 */
#include "engine/navigation/NavMeshCache.h"

#include <algorithm>
#include <chrono>

namespace nox {

namespace {

// FNV-1a over the bytes of the geometry and settings: a quick first test,
// confirmed by comparing the stored geometry whole.
struct Hasher {
  uint64_t h = 0xcbf29ce484222325ull;
  void Bytes(const void* p, size_t n) {
    const auto* b = static_cast<const unsigned char*>(p);
    for (size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 0x100000001b3ull;
  }
  template <class T>
  void Values(const std::vector<T>& v) {
    // The length goes in first so that neighbouring arrays cannot run together: {1, 2}, {3} hashes
    // different bytes from {1}, {2, 3}.
    size_t n = v.size();
    Bytes(&n, sizeof n);
    if (n) Bytes(v.data(), n * sizeof(T));
  }
};

uint64_t KeyOf(const NavMeshGeometry& g, const NavMeshBuildSettings& s) {
  Hasher h;
  h.Values(g.vertices());
  h.Values(g.indices());
  h.Values(g.walkable());
  for (const NavMeshObstacleVolume& o : g.obstacles()) {
    h.Values(o.footprint);
    h.Bytes(&o.minY, sizeof o.minY);
    h.Bytes(&o.maxY, sizeof o.maxY);
  }
  // The region fields are not hashed, but Find compares the settings whole, so a field left out
  // here can cost a comparison and never a wrong hit.
  const float fields[] = {s.cellSize,       s.cellHeight,      s.agentHeight,          s.agentRadius,
                          s.agentMaxClimb,  s.agentMaxSlope,   s.regionMinSize,        s.regionMergeSize,
                          s.edgeMaxLength,  s.edgeMaxError,    s.detailSampleDistance, s.detailSampleMaxError,
                          s.maxAgentRadius, s.queryExtentXZ,   s.queryExtentY};
  h.Bytes(fields, sizeof fields);
  h.Bytes(&s.maxAgents, sizeof s.maxAgents);
  return h.h;
}

}  // namespace

NavMeshBuildResult NavMeshCache::Build(const NavMeshGeometry& geometry, const NavMeshBuildSettings& settings) {
  auto start = std::chrono::steady_clock::now();
  const uint64_t key = KeyOf(geometry, settings);
  if (const Entry* hit = Find(key, geometry, settings)) {
    NavMeshBuildResult result;
    result.mesh = NavMeshBuilder::FromTileData(hit->tileData);
    if (result.mesh) {
      result.polygonCount = hit->polygonCount;
      result.fromCache = true;
      result.milliseconds =
          std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
      return result;
    }
  }
  // Reached on a miss, or when Detour refuses the stored tile. Failed bakes count too, and as they
  // are not stored, the same bad input is baked again next time.
  ++bakes_;
  NavMeshBuildResult baked = NavMeshBuilder::Build(geometry, settings);
  if (baked.mesh) Store(key, geometry, settings, baked);
  return baked;
}

const NavMeshCache::Entry* NavMeshCache::Find(uint64_t key, const NavMeshGeometry& geometry,
                                              const NavMeshBuildSettings& settings) {
  for (Entry& e : entries_)
    if (e.key == key && e.settings == settings && e.geometry == geometry) {
      e.lastUse = ++uses_;
      return &e;
    }
  return nullptr;
}

void NavMeshCache::Store(uint64_t key, const NavMeshGeometry& geometry, const NavMeshBuildSettings& settings,
                         const NavMeshBuildResult& baked) {
  // Also keeps the eviction below from erasing out of an empty list.
  if (capacity_ == 0) return;
  if (entries_.size() >= capacity_) {
    // Drops the least recently used entry: with last uses 5, 2, 7 and 6, the second goes.
    auto oldest = std::min_element(entries_.begin(), entries_.end(),
                                   [](const Entry& a, const Entry& b) { return a.lastUse < b.lastUse; });
    entries_.erase(oldest);
  }
  entries_.push_back({key, geometry, settings, baked.tileData, baked.polygonCount, ++uses_});
}

}  // namespace nox
