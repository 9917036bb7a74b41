#include "engine/navigation/CrowdRegions.h"

#include <recastnavigation/DetourCommon.h>
#include <recastnavigation/DetourCrowd.h>
#include <recastnavigation/DetourNavMesh.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "engine/core/WorkerPool.h"
#include "engine/navigation/NavMeshAgent.h"

namespace nox {

namespace {

constexpr int kFirstCapacity = 64;
// How far past its region's border an agent walks before it changes crowd.
constexpr float kStay = 1.0f;
// Spare border copies wait here, out of every agent's reach.
constexpr float kParked[3] = {-1e5f, -1e5f, -1e5f};

void CopyState(const dtCrowdAgent& s, dtCrowdAgent& d) {
  d.corridor.reset(s.corridor.getFirstPoly(), s.corridor.getPos());
  d.corridor.setCorridor(s.corridor.getTarget(), s.corridor.getPath(), s.corridor.getPathCount());
  d.boundary.reset();
  d.state = s.state;
  d.partial = s.partial;
  d.topologyOptTime = s.topologyOptTime;
  d.nneis = 0;
  d.desiredSpeed = s.desiredSpeed;
  dtVcopy(d.npos, s.npos);
  dtVcopy(d.dvel, s.dvel);
  dtVcopy(d.nvel, s.nvel);
  dtVcopy(d.vel, s.vel);
  std::memcpy(d.cornerVerts, s.cornerVerts, sizeof d.cornerVerts);
  std::memcpy(d.cornerFlags, s.cornerFlags, sizeof d.cornerFlags);
  std::memcpy(d.cornerPolys, s.cornerPolys, sizeof d.cornerPolys);
  d.ncorners = s.ncorners;
  d.targetState = s.targetState;
  d.targetRef = s.targetRef;
  dtVcopy(d.targetPos, s.targetPos);
  d.targetReplan = s.targetReplan;
  d.targetReplanTime = s.targetReplanTime;
  // A search queued in the old crowd is lost with it: queue it again from
  // the partial corridor the agent already walks.
  d.targetPathqRef = DT_PATHQ_INVALID;
  if (d.targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH) d.targetState = DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE;
}

dtCrowdAgentParams GhostParams() {
  dtCrowdAgentParams p{};
  p.radius = 0.5f;
  p.height = 2.0f;
  return p;
}

}  // namespace

void SetCrowdAvoidance(dtCrowd& crowd) {
  struct Pattern {
    unsigned char divs, rings, depth;
  };
  // Sample patterns per avoidance quality; index 0 serves agents without
  // avoidance (the flag is off for them, the slot is never sampled).
  const Pattern patterns[] = {{5, 2, 1}, {5, 2, 1}, {5, 2, 2}, {7, 2, 3}};
  for (int i = 0; i < 4; ++i) {
    dtObstacleAvoidanceParams p = *crowd.getObstacleAvoidanceParams(0);
    p.velBias = 0.5f;
    p.adaptiveDivs = patterns[i].divs;
    p.adaptiveRings = patterns[i].rings;
    p.adaptiveDepth = patterns[i].depth;
    crowd.setObstacleAvoidanceParams(i, &p);
  }
}

int MoveCrowdAgent(dtCrowd& from, int index, dtCrowd& to) {
  const dtCrowdAgent* s = from.getAgent(index);
  // Everything the new slot gets from where it is added (its polygon, its
  // corridor, its state) is copied over from the old one, so it is added
  // where no polygon lies and the search for one ends at once.
  const int moved = to.addAgent(kParked, &s->params);
  if (moved < 0) return -1;
  CopyState(*s, *to.getEditableAgent(moved));
  from.removeAgent(index);
  return moved;
}

CrowdRegions::CrowdRegions(dtNavMesh& mesh, const NavMeshBuildSettings& settings) : mesh_(mesh), settings_(settings) {
  float lo[2] = {FLT_MAX, FLT_MAX}, hi[2] = {-FLT_MAX, -FLT_MAX};
  const dtNavMesh& m = mesh;
  for (int i = 0; i < m.getMaxTiles(); ++i) {
    const dtMeshTile* tile = m.getTile(i);
    if (!tile || !tile->header) continue;
    lo[0] = std::min(lo[0], tile->header->bmin[0]);
    lo[1] = std::min(lo[1], tile->header->bmin[2]);
    hi[0] = std::max(hi[0], tile->header->bmax[0]);
    hi[1] = std::max(hi[1], tile->header->bmax[2]);
  }
  if (lo[0] > hi[0]) lo[0] = lo[1] = hi[0] = hi[1] = 0.0f;
  settings_.regionSize = std::max(settings_.regionSize, 4.0f * kStay);
  originX_ = lo[0];
  originZ_ = lo[1];
  columns_ = std::max(1, static_cast<int>(std::ceil((hi[0] - lo[0]) / settings_.regionSize)));
  rows_ = std::max(1, static_cast<int>(std::ceil((hi[1] - lo[1]) / settings_.regionSize)));
  regionOfCell_.assign(static_cast<size_t>(columns_ * rows_), -1);
}

CrowdRegions::~CrowdRegions() {
  for (Region& r : regions_) dtFreeCrowd(r.crowd);
}

int CrowdRegions::ghostCount() const {
  int n = 0;
  for (const Region& r : regions_) n += static_cast<int>(r.ghosts.size());
  return n;
}

namespace {

// The floor of `q` clamped to [0, n): past the last cell the last, before
// the first (and for NaN) the first.
int ClampedCell(float q, int n) {
  if (!(q >= 0.0f)) return 0;
  return q < static_cast<float>(n) ? static_cast<int>(q) : n - 1;
}

}  // namespace

int CrowdRegions::CellAt(float x, float z) const {
  const int cx = ClampedCell((x - originX_) / settings_.regionSize, columns_);
  const int cz = ClampedCell((z - originZ_) / settings_.regionSize, rows_);
  return cz * columns_ + cx;
}

int CrowdRegions::RegionOfCell(int cell) {
  int& slot = regionOfCell_[static_cast<size_t>(cell)];
  if (slot >= 0) return slot;
  Region r;
  r.cell = cell;
  const float size = settings_.regionSize;
  r.minX = originX_ + static_cast<float>(cell % columns_) * size;
  r.minZ = originZ_ + static_cast<float>(cell / columns_) * size;
  r.maxX = r.minX + size;
  r.maxZ = r.minZ + size;
  // The edge regions reach out to take agents that stand beyond the mesh's bounds.
  if (cell % columns_ == 0) r.minX = -FLT_MAX;
  if (cell % columns_ == columns_ - 1) r.maxX = FLT_MAX;
  if (cell / columns_ == 0) r.minZ = -FLT_MAX;
  if (cell / columns_ == rows_ - 1) r.maxZ = FLT_MAX;
  r.crowd = dtAllocCrowd();
  if (!r.crowd || !r.crowd->init(kFirstCapacity, settings_.maxAgentRadius, &mesh_)) {
    dtFreeCrowd(r.crowd);
    return -1;
  }
  r.capacity = kFirstCapacity;
  SetCrowdAvoidance(*r.crowd);
  slot = static_cast<int>(regions_.size());
  regions_.push_back(std::move(r));
  return slot;
}

bool CrowdRegions::Grow(Region& region, int need) {
  // Room for every agent and as many border copies again.
  const int limit = 2 * settings_.maxAgents;
  if (region.capacity >= limit) return false;
  int capacity = region.capacity;
  while (capacity < need) capacity *= 2;
  capacity = std::min(capacity, limit);
  dtCrowd* bigger = dtAllocCrowd();
  if (!bigger || !bigger->init(capacity, settings_.maxAgentRadius, &mesh_)) {
    dtFreeCrowd(bigger);
    return false;
  }
  SetCrowdAvoidance(*bigger);
  // Copies go; they are written again before the next step.
  for (const GhostSlot& slot : region.ghostSlots) region.crowd->removeAgent(slot.index);
  region.ghostSlots.clear();
  const int regionIndex = regionOfCell_[static_cast<size_t>(region.cell)];
  for (int i = 0; i < region.capacity; ++i) {
    const dtCrowdAgent* a = region.crowd->getAgent(i);
    if (!a->active) continue;
    auto* owner = static_cast<NavMeshAgent*>(a->params.userData);
    const int moved = MoveCrowdAgent(*region.crowd, i, *bigger);
    if (owner) owner->MoveTo(bigger, moved, regionIndex);
  }
  dtFreeCrowd(region.crowd);
  region.crowd = bigger;
  region.capacity = capacity;
  return true;
}

bool CrowdRegions::Add(const float* pos, const dtCrowdAgentParams& params, dtCrowd*& crowd, int& index,
                       int& region) {
  region = RegionOfCell(CellAt(pos[0], pos[2]));
  if (region < 0) return false;
  Region& r = regions_[static_cast<size_t>(region)];
  index = r.crowd->addAgent(pos, &params);
  if (index < 0 && Grow(r, r.capacity + 1)) index = r.crowd->addAgent(pos, &params);
  crowd = r.crowd;
  return index >= 0;
}

bool CrowdRegions::Adopt(NavMeshAgent& agent) {
  dtCrowd* from = agent.crowd();
  const int region = RegionOfCell(CellAt(agent.nextPosition().x, agent.nextPosition().z));
  if (!from || region < 0) return false;
  Region& r = regions_[static_cast<size_t>(region)];
  int moved = MoveCrowdAgent(*from, agent.crowdIndex(), *r.crowd);
  if (moved < 0 && Grow(r, r.capacity + 1)) moved = MoveCrowdAgent(*from, agent.crowdIndex(), *r.crowd);
  if (moved < 0) return false;
  agent.MoveTo(r.crowd, moved, region);
  return true;
}

bool CrowdRegions::Release(NavMeshAgent& agent, dtCrowd& single) {
  const int moved = MoveCrowdAgent(*agent.crowd(), agent.crowdIndex(), single);
  if (moved < 0) return false;
  agent.MoveTo(&single, moved, -1);
  return true;
}

void CrowdRegions::MoveAcross(NavMeshAgent& agent) {
  const dtCrowdAgent* a = agent.crowdEntry();
  const float x = a->npos[0], z = a->npos[2];
  {
    const Region& own = regions_[static_cast<size_t>(agent.crowdRegion())];
    if (x >= own.minX - kStay && x < own.maxX + kStay && z >= own.minZ - kStay && z < own.maxZ + kStay) return;
  }
  const int region = RegionOfCell(CellAt(x, z));
  if (region < 0) return;
  Region& r = regions_[static_cast<size_t>(region)];
  int moved = MoveCrowdAgent(*agent.crowd(), agent.crowdIndex(), *r.crowd);
  if (moved < 0 && Grow(r, r.capacity + 1)) moved = MoveCrowdAgent(*agent.crowd(), agent.crowdIndex(), *r.crowd);
  if (moved >= 0) agent.MoveTo(r.crowd, moved, region);
}

CrowdRegions::Ghost CrowdRegions::CopyOf(const dtCrowdAgent& a, int order) {
  Ghost g{};
  g.order = order;
  dtVcopy(g.pos, a.npos);
  dtVcopy(g.vel, a.vel);
  dtVcopy(g.dvel, a.dvel);
  g.radius = a.params.radius;
  g.height = a.params.height;
  return g;
}

void CrowdRegions::ClearGhosts() {
  for (Region& r : regions_) {
    r.ghosts.clear();
    // A region left without agents exports nothing this step.
    for (std::vector<Outgoing>& bucket : r.outgoing) bucket.clear();
    r.owned = 0;
  }
}

template <class F>
void CrowdRegions::ForEachCopy(const float* p, int own, F&& copyInto) const {
  const float reach = kStay + settings_.regionBorder;
  const float size = settings_.regionSize;
  // CellAt's column and row.
  const int cx = ClampedCell((p[0] - originX_) / size, columns_);
  const int cz = ClampedCell((p[2] - originZ_) / size, rows_);
  const int cell = cz * columns_ + cx;
  // Only the cells across an edge within reach can hold a region that sees it.
  const float lx = p[0] - originX_ - static_cast<float>(cx) * size;
  const float lz = p[2] - originZ_ - static_cast<float>(cz) * size;
  const int x0 = std::max(0, lx < reach ? cx - 1 : cx), x1 = std::min(columns_ - 1, lx > size - reach ? cx + 1 : cx);
  const int z0 = std::max(0, lz < reach ? cz - 1 : cz), z1 = std::min(rows_ - 1, lz > size - reach ? cz + 1 : cz);
  // Most agents stand inside their own region's cell, away from its edges.
  if (x0 == x1 && z0 == z1 && regionOfCell_[static_cast<size_t>(cell)] == own) return;
  for (int nz = z0; nz <= z1; ++nz)
    for (int nx = x0; nx <= x1; ++nx) {
      const int region = regionOfCell_[static_cast<size_t>(nz * columns_ + nx)];
      if (region < 0 || region == own) continue;
      const Region& r = regions_[static_cast<size_t>(region)];
      if (p[0] >= r.minX - reach && p[0] < r.maxX + reach && p[2] >= r.minZ - reach && p[2] < r.maxZ + reach)
        copyInto(region);
    }
}

void CrowdRegions::GatherGhosts(const NavMeshAgent& agent) {
  ++regions_[static_cast<size_t>(agent.crowdRegion())].owned;
  const dtCrowdAgent& entry = *agent.crowdEntry();
  ForEachCopy(entry.npos, agent.crowdRegion(), [this, &entry, &agent](int region) {
    regions_[static_cast<size_t>(region)].ghosts.push_back(CopyOf(entry, agent.registrySlot));
  });
}

int CrowdRegions::BucketFor(const Region& from, const Region& to) const {
  const int dx = to.cell % columns_ - from.cell % columns_, dz = to.cell / columns_ - from.cell / columns_;
  if (std::abs(dx) > 2 || std::abs(dz) > 2) return kFarBucket;
  return (dz + 2) * 5 + dx + 2;
}

void CrowdRegions::ExportGhosts(int region) {
  Region& r = regions_[static_cast<size_t>(region)];
  for (int i = 0; i < r.capacity; ++i) {
    const dtCrowdAgent* a = r.crowd->getAgent(i);
    if (!a->active || !a->params.userData) continue;
    ForEachCopy(a->npos, region, [this, a, &r](int to) {
      const int order = static_cast<const NavMeshAgent*>(a->params.userData)->registrySlot;
      const int bucket = BucketFor(r, regions_[static_cast<size_t>(to)]);
      r.outgoing[static_cast<size_t>(bucket)].push_back({to, CopyOf(*a, order)});
    });
  }
}

void CrowdRegions::ImportGhosts(int region, bool fromFar) {
  Region& r = regions_[static_cast<size_t>(region)];
  r.ghosts.clear();
  // An agent stays within a unit of its region, so it stands in the
  // region's cell or one next to it, and is copied only into the regions of
  // the cells next to where it stands: nearly every copy comes from a
  // region within two cells, in the bucket for this one. The others (an
  // agent whose move to another region found no room) wait in far buckets.
  const int cx = r.cell % columns_, cz = r.cell / columns_;
  for (int nz = std::max(0, cz - 2); nz <= std::min(rows_ - 1, cz + 2); ++nz)
    for (int nx = std::max(0, cx - 2); nx <= std::min(columns_ - 1, cx + 2); ++nx) {
      const int from = regionOfCell_[static_cast<size_t>(nz * columns_ + nx)];
      if (from < 0 || from == region) continue;
      const Region& source = regions_[static_cast<size_t>(from)];
      for (const Outgoing& o : source.outgoing[static_cast<size_t>(BucketFor(source, r))]) r.ghosts.push_back(o.ghost);
    }
  if (fromFar)
    for (const Region& source : regions_)
      for (const Outgoing& o : source.outgoing[kFarBucket])
        if (o.to == region) r.ghosts.push_back(o.ghost);
  // An agent has at most one copy in a region, so the order is total.
  std::sort(r.ghosts.begin(), r.ghosts.end(), [](const Ghost& a, const Ghost& b) { return a.order < b.order; });
}

void CrowdRegions::MakeRoom(Region& r) {
  if (r.owned == 0) r.ghosts.clear();  // nobody there to see them
  const int need = r.owned + static_cast<int>(r.ghosts.size());
  if (need > r.capacity) Grow(r, need);
  const dtCrowdAgentParams params = GhostParams();
  while (r.ghostSlots.size() < r.ghosts.size()) {
    const int slot = r.crowd->addAgent(kParked, &params);
    if (slot < 0) break;
    r.ghostSlots.push_back({slot, r.crowd->getEditableAgent(slot)});
  }
}

void CrowdRegions::WriteGhosts(Region& r) {
  for (size_t i = 0; i < r.ghostSlots.size(); ++i) {
    dtCrowdAgent* g = r.ghostSlots[i].entry;
    g->state = DT_CROWDAGENT_STATE_INVALID;
    if (i >= r.ghosts.size()) {
      dtVcopy(g->npos, kParked);
      dtVset(g->vel, 0, 0, 0);
      dtVset(g->dvel, 0, 0, 0);
      continue;
    }
    const Ghost& s = r.ghosts[i];
    dtVcopy(g->npos, s.pos);
    dtVcopy(g->vel, s.vel);
    dtVcopy(g->dvel, s.dvel);
    g->params.radius = s.radius;
    g->params.height = s.height;
  }
}

// Spare copy slots wait far from every agent, where no query finds them:
// leaving them out of the step (inactive for its length, so that every
// slot stays as it is) spares Detour their grid entries and walks.
void CrowdRegions::ShowSpareGhosts(Region& r, bool shown) {
  for (size_t i = r.ghosts.size(); i < r.ghostSlots.size(); ++i)
    r.ghostSlots[i].entry->active = shown;
}

void CrowdRegions::StepRegion(Region& r, float dt, bool finishAgents, bool planTurns, Written* written) {
  WriteGhosts(r);
  ShowSpareGhosts(r, false);
  r.crowd->update(dt, nullptr);
  ShowSpareGhosts(r, true);
  if (!finishAgents) return;
  for (int i = 0; i < r.capacity; ++i) {
    const dtCrowdAgent* a = r.crowd->getAgent(i);
    if (!a->active || !a->params.userData) continue;
    auto& agent = *static_cast<NavMeshAgent*>(a->params.userData);
    const NavMeshAgent::RegionWrite w = agent.AfterRegionStep(dt, planTurns, written != nullptr);
    if (!written) continue;
    Written& note = written[agent.registrySlot];
    note.written = w != NavMeshAgent::RegionWrite::Left;
    note.watcher = w == NavMeshAgent::RegionWrite::ToTell ? agent.transform().watcher() : nullptr;
    note.tag = note.watcher ? agent.transform().watchTag() : 0;
  }
}

void CrowdRegions::BeginStep(bool copiesInWalk) {
  ClearGhosts();
  copiesInWalk_ = copiesInWalk;
  regionsAtBegin_ = regions_.size();
}

void CrowdRegions::Note(NavMeshAgent& agent) {
  if (agent.crowdRegion() < 0) return;
  MoveAcross(agent);
  if (copiesInWalk_) GatherGhosts(agent);
  else ++regions_[static_cast<size_t>(agent.crowdRegion())].owned;
}

void CrowdRegions::Step(const std::vector<NavMeshAgent*>& agents, WorkerPool& pool, float dt, bool planTurns,
                        Written* written) {
  if (copiesInWalk_ && regions_.size() != regionsAtBegin_) {
    // A region made during the walk may take copies of agents noted before it.
    ClearGhosts();
    for (const NavMeshAgent* agent : agents)
      if (agent->crowdRegion() >= 0) GatherGhosts(*agent);
  }
  order_.resize(regions_.size());
  for (size_t i = 0; i < order_.size(); ++i) order_[i] = static_cast<int>(i);
  // The busiest first, so the last to finish is a small one. The order
  // changes only the wall time: each region steps alone.
  std::stable_sort(order_.begin(), order_.end(), [this](int a, int b) {
    return regions_[static_cast<size_t>(a)].owned > regions_[static_cast<size_t>(b)].owned;
  });
  size_t busy = 0;
  while (busy < order_.size() && regions_[static_cast<size_t>(order_[busy])].owned > 0) ++busy;
  // Without the walk, every region's task takes its copies before any
  // region steps; a region without agents has nobody to see copies and
  // never steps.
  if (!copiesInWalk_)
    pool.For(busy, 1, [this](size_t begin, size_t end) {
      for (size_t i = begin; i < end; ++i) ExportGhosts(order_[i]);
    });
  // With workers the arrivals and the turns toward the new velocities are
  // worked out in the region tasks too; on one thread the write-back does
  // them, in one walk.
  const bool finishAgents = pool.threads() > 1;
  if (!finishAgents || !planTurns) written = nullptr;
  bool fromFar = false;
  for (size_t i = 0; i < busy && !copiesInWalk_; ++i)
    fromFar = fromFar || !regions_[static_cast<size_t>(order_[i])].outgoing[kFarBucket].empty();
  pool.For(busy, 1, [this, dt, finishAgents, planTurns, written, fromFar](size_t begin, size_t end) {
    for (size_t i = begin; i < end; ++i) {
      const int region = order_[i];
      if (!copiesInWalk_) ImportGhosts(region, fromFar);
      Region& r = regions_[static_cast<size_t>(region)];
      MakeRoom(r);
      StepRegion(r, dt, finishAgents, planTurns, written);
    }
  });
}

}  // namespace nox
