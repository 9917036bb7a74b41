#include "engine/navigation/NavigationSystem.h"

#include <recastnavigation/DetourCrowd.h>
#include <recastnavigation/DetourNavMesh.h>
#include <recastnavigation/DetourNavMeshQuery.h>

#include <algorithm>
#include <atomic>
#include <memory>

#include "engine/core/Engine.h"
#include "engine/navigation/NavMeshAgent.h"

namespace nox {

static_assert(sizeof(dtPolyRef) == sizeof(unsigned), "Detour built with 32-bit polygon references");

namespace {

constexpr int kMaxPathPolys = 512;
constexpr int kMaxQueryNodes = 4096;
constexpr int kFirstCrowdCapacity = 64;

uint64_t NextMeshId() {
  static std::atomic<uint64_t> last{0};
  return ++last;
}

}  // namespace

NavigationSystem::NavigationSystem(Engine& engine) : engine_(engine) {
  pathPolys_.resize(kMaxPathPolys);
  straight_.resize(kMaxPathPolys * 3);
}

NavigationSystem::~NavigationSystem() {
  for (NavMeshAgent* a : agents_) {
    a->Unplace();
    a->registrySlot = -1;
  }
  ReleaseMesh();
}

NavigationSystem& NavigationSystem::Of(Engine& engine) {
  if (auto* nav = engine.GetSystem<NavigationSystem>()) return *nav;
  return engine.AddSystem(std::make_unique<NavigationSystem>(engine));
}

void NavigationSystem::ReleaseMesh() {
  regions_.reset();
  split_ = false;
  dtFreeCrowd(crowd_);
  crowd_ = nullptr;
  capacity_ = 0;
  meshId_ = 0;
  dtFreeNavMeshQuery(query_);
  query_ = nullptr;
  mesh_.reset();
}

NavMeshBuildResult NavigationSystem::Build(const NavMeshGeometry& geometry, const NavMeshBuildSettings& settings) {
  NavMeshBuildResult result = cache_.Build(geometry, settings);
  if (!result.mesh) {
    engine_.log().Error("navigation: mesh build failed: " + result.error);
    return result;
  }
  dtNavMeshQuery* query = dtAllocNavMeshQuery();
  dtCrowd* crowd = dtAllocCrowd();
  const int capacity = std::min(settings.maxAgents, kFirstCrowdCapacity);
  if (!query || dtStatusFailed(query->init(result.mesh.get(), kMaxQueryNodes)) || !crowd ||
      !crowd->init(capacity, settings.maxAgentRadius, result.mesh.get())) {
    dtFreeNavMeshQuery(query);
    dtFreeCrowd(crowd);
    result.error = "navigation: the crowd could not be set up for " + std::to_string(settings.maxAgents) + " agents";
    engine_.log().Error(result.error);
    result.mesh.reset();
    return result;
  }
  for (NavMeshAgent* a : agents_) a->Unplace();
  ReleaseMesh();
  settings_ = settings;
  mesh_ = std::move(result.mesh);
  query_ = query;
  crowd_ = crowd;
  capacity_ = capacity;
  meshId_ = NextMeshId();
  SetCrowdAvoidance(*crowd_);
  regions_ = std::make_unique<CrowdRegions>(*mesh_, settings_);
  PlaceAll();
  return result;
}

bool NavigationSystem::GrowCrowd() {
  if (!crowd_ || capacity_ >= settings_.maxAgents) return false;
  const int capacity = std::min(settings_.maxAgents, capacity_ * 2);
  dtCrowd* bigger = dtAllocCrowd();
  if (!bigger || !bigger->init(capacity, settings_.maxAgentRadius, mesh_.get())) {
    dtFreeCrowd(bigger);
    return false;
  }
  SetCrowdAvoidance(*bigger);
  std::vector<NavMeshAgent*> placed;
  for (NavMeshAgent* a : agents_)
    if (a->crowd() == crowd_) {
      placed.push_back(a);
      a->Unplace();
    }
  dtFreeCrowd(crowd_);
  crowd_ = bigger;
  capacity_ = capacity;
  for (NavMeshAgent* a : placed) a->Place(*this);
  return true;
}

void NavigationSystem::PlaceAll() {
  for (NavMeshAgent* a : agents_) a->Place(*this);
}

const dtQueryFilter& NavigationSystem::filter() const { return *crowd_->getFilter(0); }

bool NavigationSystem::FindNearest(Vector3 point, unsigned& polyRef, Vector3& onMesh) const {
  polyRef = 0;
  if (!query_) return false;
  const float ext[3] = {settings_.queryExtentXZ, settings_.queryExtentY, settings_.queryExtentXZ};
  float nearest[3];
  dtPolyRef ref = 0;
  query_->findNearestPoly(&point.x, ext, &filter(), &ref, nearest);
  if (!ref) return false;
  polyRef = ref;
  onMesh = {nearest[0], nearest[1], nearest[2]};
  return true;
}

bool NavigationSystem::SamplePosition(Vector3 point, Vector3& onMesh) const {
  unsigned ref = 0;
  return FindNearest(point, ref, onMesh);
}

bool NavigationSystem::CalculatePath(Vector3 from, Vector3 to, NavMeshPath& path) const {
  path.Clear();
  unsigned startRef = 0, endRef = 0;
  Vector3 start, end;
  if (!FindNearest(from, startRef, start) || !FindNearest(to, endRef, end)) return false;
  int count = 0;
  dtStatus status = query_->findPath(startRef, endRef, &start.x, &end.x, &filter(), pathPolys_.data(), &count,
                                     kMaxPathPolys);
  if (dtStatusFailed(status) || count == 0) return false;
  // A search that cannot reach the end polygon stops at the nearest one it
  // reached; the path then ends at that polygon's point nearest the goal.
  bool partial = pathPolys_[count - 1] != endRef || dtStatusDetail(status, DT_PARTIAL_RESULT);
  if (partial) query_->closestPointOnPoly(pathPolys_[count - 1], &end.x, &end.x, nullptr);
  int corners = 0;
  status = query_->findStraightPath(&start.x, &end.x, pathPolys_.data(), count, straight_.data(), nullptr, nullptr,
                                    &corners, kMaxPathPolys);
  if (dtStatusFailed(status) || corners == 0) return false;
  path.corners.reserve(static_cast<size_t>(corners));
  for (int i = 0; i < corners; ++i) path.corners.emplace_back(straight_[i * 3], straight_[i * 3 + 1], straight_[i * 3 + 2]);
  path.status = partial ? NavMeshPathStatus::PathPartial : NavMeshPathStatus::PathComplete;
  return true;
}

void NavigationSystem::Register(NavMeshAgent& agent) {
  if (agent.registrySlot >= 0) return;
  sharedObjects_ += OthersOnObject(agent);
  agent.registrySlot = static_cast<int>(agents_.size());
  agents_.push_back(&agent);
  if (crowd_) agent.Place(*this);
}

void NavigationSystem::Unregister(NavMeshAgent& agent) {
  int slot = agent.registrySlot;
  if (slot < 0) return;
  if (agent.crowd()) agent.crowd()->removeAgent(agent.crowdIndex());
  agent.Unplace();
  agents_[static_cast<size_t>(slot)] = agents_.back();
  agents_[static_cast<size_t>(slot)]->registrySlot = slot;
  agents_.pop_back();
  agent.registrySlot = -1;
  sharedObjects_ -= OthersOnObject(agent);
}

int NavigationSystem::OthersOnObject(const NavMeshAgent& agent) {
  int others = 0;
  for (const auto& c : agent.sceneObject().components()) {
    const auto* other = dynamic_cast<const NavMeshAgent*>(c.get());
    others += other && other != &agent && other->registrySlot >= 0;
  }
  return others;
}

bool NavigationSystem::AddToCrowd(NavMeshAgent& agent, Vector3 onMesh, const dtCrowdAgentParams& params) {
  dtCrowd* crowd = crowd_;
  int index = -1, region = -1;
  if (split_) {
    if (PlacedAtLimit() || !regions_->Add(&onMesh.x, params, crowd, index, region)) return false;
  } else {
    index = crowd_->addAgent(&onMesh.x, &params);
    if (index < 0 && GrowCrowd()) index = crowd_->addAgent(&onMesh.x, &params);
    if (index < 0) return false;
    crowd = crowd_;  // a grown crowd is a new one
  }
  agent.MoveTo(crowd, index, region);
  return true;
}

bool NavigationSystem::PlacedAtLimit() const {
  if (agentCount() <= settings_.maxAgents) return false;
  int placed = 0;
  for (const NavMeshAgent* a : agents_) placed += a->crowd() != nullptr;
  return placed >= settings_.maxAgents;
}

void NavigationSystem::ChooseSplit() {
  // Half the threshold back, so a count hovering at it does not move every agent each frame.
  if (!split_ && agentCount() >= settings_.regionAgents) Split();
  else if (split_ && agentCount() < settings_.regionAgents / 2) Join();
}

void NavigationSystem::Split() {
  split_ = true;
  for (NavMeshAgent* a : agents_)
    if (a->crowd() == crowd_) regions_->Adopt(*a);
}

void NavigationSystem::Join() {
  while (capacity_ < std::min(agentCount(), settings_.maxAgents) && GrowCrowd()) {
  }
  for (NavMeshAgent* a : agents_)
    if (a->crowdRegion() >= 0 && !CrowdRegions::Release(*a, *crowd_)) {
      engine_.log().Warning("navigation: the crowd is full; '" + a->sceneObject().name + "' does not walk");
      a->crowd()->removeAgent(a->crowdIndex());
      a->Unplace();
    }
  regions_ = std::make_unique<CrowdRegions>(*mesh_, settings_);
  split_ = false;
}

namespace {

// Agents, their transforms and crowd entries lie apart in memory: a walk
// over them starts loading an agent four ahead (the whole object: the walks
// read fields all over it) and, once that has arrived, its transform and
// crowd entry two ahead. Only a hint.
// A few agents stay in the cache from frame to frame.
constexpr size_t kPrefetchFrom = 64;

void PrefetchAhead(const std::vector<NavMeshAgent*>& agents, size_t i) {
  if (agents.size() < kPrefetchFrom) return;
  if (i + 4 < agents.size()) {
    const char* a = reinterpret_cast<const char*>(agents[i + 4]);
    for (size_t at = 0; at < sizeof(NavMeshAgent) + 63; at += 64) __builtin_prefetch(a + at);
  }
  if (i + 2 < agents.size()) {
    const char* t = reinterpret_cast<const char*>(&agents[i + 2]->transform());
    __builtin_prefetch(t);
    __builtin_prefetch(t + 64);
    // The entry's position, velocities and size.
    if (const dtCrowdAgent* entry = agents[i + 2]->crowdEntry()) {
      __builtin_prefetch(entry->npos);
      __builtin_prefetch(reinterpret_cast<const char*>(entry->npos) + 64);
    }
  }
}

}  // namespace

void NavigationSystem::Animate(float dt) {
  sharedWriteBack_ = false;
  if (!crowd_ || agents_.empty() || dt <= 0.0f) return;
  ChooseSplit();
  bool shared = false;
  if (split_) {
    // One walk before the step: each agent's parameters and warps, then its
    // move between regions.
    const uint64_t parentChanges = Transform::parentChanges();
    const bool workers = engine_.workers().threads() > 1;
    bool roots = workers;
    regions_->BeginStep(!workers);
    for (size_t i = 0; i < agents_.size(); ++i) {
      PrefetchAhead(agents_, i);
      agents_[i]->BeforeCrowdUpdate();
      regions_->Note(*agents_[i]);
      roots = roots && agents_[i]->transform().parent() == nullptr;
    }
    shared = SharesWriteBack(roots, parentChanges);
    sharedWriteBack_ = shared;
    if (shared) written_.assign(agents_.size(), CrowdRegions::Written{nullptr, 0, false});
    regions_->Step(agents_, engine_.workers(), dt, sharedObjects_ == 0, shared ? written_.data() : nullptr);
  } else {
    for (size_t i = 0; i < agents_.size(); ++i) {
      PrefetchAhead(agents_, i);
      agents_[i]->BeforeCrowdUpdate();
    }
    crowd_->update(dt, nullptr);
  }
  if (shared) {
    WriteBackShared(dt);
    return;
  }
  for (size_t i = 0; i < agents_.size(); ++i) {
    PrefetchAhead(agents_, i);
    agents_[i]->AfterCrowdUpdate(dt);
  }
}

bool NavigationSystem::SharesWriteBack(bool roots, uint64_t parentChanges) const {
  // Each root's pose is written by the task of its region. A stale mark
  // from such a write must reach no other watcher, and no agent may write
  // or read a transform another task writes: every agent is a root, no two
  // share an object, and no watched transform has a parent. `roots` is
  // false on one thread.
  return roots && sharedObjects_ == 0 && Transform::watchedChildren() == 0 &&
         Transform::parentChanges() == parentChanges;
}

void NavigationSystem::WriteBackShared(float dt) {
  // The watchers hear of the writes in agent order, as from the walk that
  // writes the poses on one thread; they are told nothing else between.
  for (size_t i = 0; i < agents_.size(); ++i) {
    const CrowdRegions::Written& w = written_[i];
    if (!w.written) agents_[i]->AfterCrowdUpdate(dt);
    else if (w.watcher) w.watcher->WorldPoseStale(w.tag);
  }
}

}  // namespace nox
