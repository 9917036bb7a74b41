#pragma once
#include <cstddef>
#include <vector>

#include "engine/core/Transform.h"
#include "engine/navigation/NavMeshBuildSettings.h"

class dtCrowd;
class dtNavMesh;
struct dtCrowdAgent;
struct dtCrowdAgentParams;

namespace nox {

class NavMeshAgent;
class WorkerPool;

// The avoidance sample patterns every crowd of the navigation system uses.
void SetCrowdAvoidance(dtCrowd& crowd);

// Moves a crowd agent to another crowd keeping its corridor, target,
// velocities and state; only its wall segments are gathered anew. Returns
// the index in `to`, or -1 when `to` is full (the agent then stays).
int MoveCrowdAgent(dtCrowd& from, int index, dtCrowd& to);

// A large crowd split into square regions of the mesh, each a dtCrowd of
// its own, so they can step at once. Which region owns an agent depends
// only on where the agent stands, never on the thread count, so a step
// gives the same result on any number of threads.
//
// An agent stays with its region until it walks a little past the border
// (so one walking along it does not flip between crowds), then moves over
// with its whole state. Agents near a border are copied into the region
// across it as still obstacles (Detour's agent state "invalid": seen by the
// others' avoidance, separation and collisions, never stepped), written
// with the owner's position and velocities before each step. Across a
// border, then, an agent sees its neighbour where the neighbour stood at
// the start of the step, with the desired velocity of the step before.
class CrowdRegions {
 public:
  CrowdRegions(dtNavMesh& mesh, const NavMeshBuildSettings& settings);
  ~CrowdRegions();
  CrowdRegions(const CrowdRegions&) = delete;
  CrowdRegions& operator=(const CrowdRegions&) = delete;

  // Adds an agent to the region owning `pos`, growing its crowd when full.
  // False when no room could be made.
  bool Add(const float* pos, const dtCrowdAgentParams& params, dtCrowd*& crowd, int& index, int& region);
  // Moves a placed agent here from another crowd (the single one).
  bool Adopt(NavMeshAgent& agent);
  // Moves an agent of a region back to `single`.
  static bool Release(NavMeshAgent& agent, dtCrowd& single);
  // A step is BeginStep, then Note for each agent in registry order, then
  // Step with the same agents. Note moves an agent that crossed a border
  // and counts it with its region, so the caller's walk over its agents
  // before the step does it too, right after the agent's own parameters
  // and warps. A move changes no other agent's copies: it may only grow the
  // crowd it joins, whose agents keep their state (and their later
  // parameters and warps come out the same in the new crowd), or make a
  // new region, which may take copies of agents noted before it was there.
  // With `copiesInWalk` (one thread: each agent's entry is at hand in the
  // walk) Note also notes where the agent is copied, and Step notes them
  // all again after such a new region; otherwise each region's task takes
  // the copies of its own agents once every agent has been noted.
  void BeginStep(bool copiesInWalk);
  void Note(NavMeshAgent& agent);
  // What a region's task left to the write-back for one agent, by registry
  // slot: its pose written, with the watcher of its root to tell (null:
  // none to tell), or the agent's own write-back still to do.
  struct Written {
    Transform::Watcher* watcher;
    int tag;
    bool written;
  };
  // Refreshes the border copies and steps every region, shared out over
  // `pool`. With workers the tasks check their agents' arrivals and, with
  // `planTurns`, work out their turns; with `written` too (the write-back
  // may be shared, as NavMeshAgent::AfterRegionStep says) they write their
  // agents' poses and note each agent there.
  void Step(const std::vector<NavMeshAgent*>& agents, WorkerPool& pool, float dt, bool planTurns, Written* written);

  int regionCount() const { return static_cast<int>(regions_.size()); }
  int ghostCount() const;

 private:
  static constexpr int kFarBucket = 25;
  // What a border copy takes from its owner, read before any region steps.
  struct Ghost {
    float pos[3], vel[3], dvel[3];
    float radius, height;
    int order;  // the owner's registry slot: a region's copies go in registry order
  };
  // A copy of one of a region's agents for the region `to`, kept in the
  // bucket of `to`'s place from the region's cell (two cells each way at
  // most), or the far bucket.
  struct Outgoing {
    int to;
    Ghost ghost;
  };
  // A crowd slot kept for border copies; its entry stays put for the crowd's life.
  struct GhostSlot {
    int index;
    dtCrowdAgent* entry;
  };
  struct Region {
    int cell = 0;
    float minX = 0, minZ = 0, maxX = 0, maxZ = 0;
    dtCrowd* crowd = nullptr;
    int capacity = 0;
    int owned = 0;
    std::vector<GhostSlot> ghostSlots;
    std::vector<Ghost> ghosts;  // this step's, in registry order
    std::vector<Outgoing> outgoing[kFarBucket + 1];  // this step's copies of its agents for others
  };

  int CellAt(float x, float z) const;
  int RegionOfCell(int cell);
  bool Grow(Region& region, int need);
  void MoveAcross(NavMeshAgent& agent);
  static Ghost CopyOf(const dtCrowdAgent& agent, int order);
  void ClearGhosts();
  // Calls `copyInto(region)` for each region that copies an agent of the
  // region `own` standing at `p`.
  template <class F>
  void ForEachCopy(const float* p, int own, F&& copyInto) const;
  // Counts a placed agent with its region and notes its copies straight
  // into the regions that take them.
  void GatherGhosts(const NavMeshAgent& agent);
  int BucketFor(const Region& from, const Region& to) const;
  // The copies of a region's own agents that other regions take this step.
  // Each region's task makes its own before any region steps.
  void ExportGhosts(int region);
  // A region's copies of the others' agents, from the exports of the
  // regions near it, and with `fromFar` from every far bucket.
  void ImportGhosts(int region, bool fromFar);
  void MakeRoom(Region& region);
  static void StepRegion(Region& region, float dt, bool finishAgents, bool planTurns, Written* written);
  static void WriteGhosts(Region& region);
  static void ShowSpareGhosts(Region& region, bool shown);

  dtNavMesh& mesh_;
  NavMeshBuildSettings settings_;
  float originX_ = 0, originZ_ = 0;
  int columns_ = 1, rows_ = 1;
  std::vector<int> regionOfCell_;  // -1 where no region was made yet
  std::vector<Region> regions_;
  std::vector<int> order_;  // regions by owned agents, largest first
  bool copiesInWalk_ = false;
  std::size_t regionsAtBegin_ = 0;
};

}  // namespace nox
