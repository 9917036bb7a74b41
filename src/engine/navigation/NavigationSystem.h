#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/EngineSystem.h"
#include "engine/core/Vector3.h"
#include "engine/navigation/CrowdRegions.h"
#include "engine/navigation/NavMeshBuilder.h"
#include "engine/navigation/NavMeshCache.h"
#include "engine/navigation/NavMeshPath.h"

class dtCrowd;
class dtNavMeshQuery;
class dtQueryFilter;
struct dtCrowdAgentParams;

namespace nox {

class Engine;
class NavMeshAgent;

// Owns the level's navigation mesh and the crowd that moves every enabled
// NavMeshAgent. The crowd steps in the animation phase of the frame, after
// the every-frame calls and routines have set destinations, so after-frame
// calls see where agents went this frame. A crowd of many agents (the
// settings' regionAgents) is split into region crowds stepped on the
// engine's workers; fewer share one crowd.
class NavigationSystem final : public EngineSystem {
 public:
  explicit NavigationSystem(Engine& engine);
  ~NavigationSystem() override;
  NavigationSystem(const NavigationSystem&) = delete;
  NavigationSystem& operator=(const NavigationSystem&) = delete;

  // The engine's navigation system, added on first use.
  static NavigationSystem& Of(Engine& engine);

  // Builds the mesh from static geometry, replacing any earlier one; agents
  // already enabled are placed on the new mesh. On failure the old mesh stays
  // and the result names what went wrong. Geometry baked before by this
  // system (a reloaded level) is not baked again but taken from its cache.
  NavMeshBuildResult Build(const NavMeshGeometry& geometry, const NavMeshBuildSettings& settings = {});
  bool hasNavMesh() const { return crowd_ != nullptr; }
  // Names the current mesh: no two meshes of the process share one, and 0
  // means none. What was looked up on a mesh holds while its id stands.
  uint64_t meshId() const { return meshId_; }
  const NavMeshCache& meshCache() const { return cache_; }
  const NavMeshBuildSettings& settings() const { return settings_; }

  // Path between two points, without moving anything. True for a complete
  // or partial path; an empty, invalid path when either end is off the mesh.
  bool CalculatePath(Vector3 from, Vector3 to, NavMeshPath& path) const;
  // Nearest point on the mesh within the query box around `point`.
  bool SamplePosition(Vector3 point, Vector3& onMesh) const;

  void Animate(float dt) override;

  // Used by NavMeshAgent.
  void Register(NavMeshAgent& agent);
  void Unregister(NavMeshAgent& agent);
  // The single crowd (empty while the agents walk in regions).
  dtCrowd* crowd() const { return crowd_; }
  // Adds a placed agent's crowd entry where it stands; false when full.
  bool AddToCrowd(NavMeshAgent& agent, Vector3 onMesh, const dtCrowdAgentParams& params);
  // The region crowds, or null while the agents share one crowd.
  const CrowdRegions* regions() const { return split_ ? regions_.get() : nullptr; }
  dtNavMesh* navMesh() const { return mesh_.get(); }
  const dtQueryFilter& filter() const;
  dtNavMeshQuery* query() const { return query_; }
  // Nearest polygon and point; false when none lies within the query box.
  bool FindNearest(Vector3 point, unsigned& polyRef, Vector3& onMesh) const;
  int agentCount() const { return static_cast<int>(agents_.size()); }
  // Agents the crowd has room for now. It starts small, since the crowd's
  // step walks every slot, and doubles when full, up to the settings' limit.
  int crowdCapacity() const { return capacity_; }
  // Doubles the crowd's room, moving every placed agent over; false at the limit.
  bool GrowCrowd();
  // Whether the last step's region tasks wrote their agents' poses.
  bool sharedWriteBack() const { return sharedWriteBack_; }

 private:
  void ReleaseMesh();
  void PlaceAll();
  // True when as many agents walk as the settings allow.
  bool PlacedAtLimit() const;
  void ChooseSplit();
  void Split();
  void Join();
  // Whether this step's region tasks write their agents' poses (see
  // NavMeshAgent::AfterRegionStep): `roots` when there are workers and
  // every agent walks a root object, `parentChanges` as Transform's count
  // was before the walk.
  bool SharesWriteBack(bool roots, uint64_t parentChanges) const;
  void WriteBackShared(float dt);
  // Other registered agents on the agent's object.
  static int OthersOnObject(const NavMeshAgent& agent);

  Engine& engine_;
  NavMeshBuildSettings settings_;
  NavMeshCache cache_;
  NavMeshHandle mesh_;
  dtNavMeshQuery* query_ = nullptr;
  dtCrowd* crowd_ = nullptr;
  int capacity_ = 0;
  uint64_t meshId_ = 0;
  std::unique_ptr<CrowdRegions> regions_;
  bool split_ = false;
  std::vector<NavMeshAgent*> agents_;
  int sharedObjects_ = 0;
  bool sharedWriteBack_ = false;  // pairs of registered agents on one object
  std::vector<CrowdRegions::Written> written_;  // by registry slot
  mutable std::vector<unsigned> pathPolys_;
  mutable std::vector<float> straight_;
};

}  // namespace nox
