#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Vector3.h"
#include "engine/navigation/NavMeshPath.h"

class dtCrowd;
struct dtCrowdAgent;

namespace nox {

class NavigationSystem;

// How hard an agent works to steer around the others: more samples look
// smoother and cost more. None keeps only the separation push.
enum class AvoidanceQuality { None = 0, Low = 1, Medium = 2, High = 3 };

// An agent of the crowd. While enabled on an active object it walks its
// scene object over the navigation mesh toward its destination: the crowd
// owns the position, and a position set on the transform from outside is
// taken as a warp.
class NavMeshAgent final : public Component {
 public:
  // Design values.
  float speed = 3.5f;            // units per second
  float angularSpeed = 120.0f;   // degrees per second the object turns toward its heading
  float acceleration = 8.0f;     // units per second squared
  float stoppingDistance = 0.0f; // stops this close to the destination
  float radius = 0.5f;
  float height = 2.0f;
  float baseOffset = 0.0f;       // object origin above the mesh surface
  AvoidanceQuality avoidance = AvoidanceQuality::High;
  bool updatePosition = true;
  bool updateRotation = true;

  void VisitFields(FieldVisitor& v) override;
  bool Call(std::string_view method, const CallArg& arg) override;
  std::string TypeName() const override { return "NavMeshAgent"; }
  // "Name (NavMeshAgent)".
  std::string ToString() const;

  // Walks to the point nearest `target` on the mesh. False when the agent
  // is not on the mesh yet (the target is kept for when it joins) or no mesh
  // lies near `target` (refused: destination() and the walk stay as they were).
  bool SetDestination(Vector3 target);
  Vector3 destination() const { return destination_; }
  // A stopped agent brakes at its acceleration and keeps its destination;
  // clearing the flag walks on toward it.
  bool isStopped() const { return stopped_; }
  void SetStopped(bool stopped);
  // Places the agent at the mesh point nearest `position` without walking.
  bool Warp(Vector3 position);
  // For an agent whose object something else moves (updatePosition off):
  // takes the object's position as the agent's, walked there along the mesh
  // so the path and the velocity go on. A position that walk does not reach
  // within the agent's radius (a teleport, a wall) warps the agent instead.
  void SetNextPosition(Vector3 position);
  // Forgets the destination; the agent brakes to a stand.
  void ResetPath();
  Vector3 velocity() const;
  // Overrides the current velocity; the crowd steers on from it.
  void SetVelocity(Vector3 v);
  // Path from the agent's position, without walking it.
  bool CalculatePath(Vector3 target, NavMeshPath& path) const;

  bool isOnNavMesh() const { return crowdIndex_ >= 0; }
  bool hasPath() const;
  bool pathPending() const;
  bool isPathPartial() const;
  // Along the current corners to the end of the reachable path; 0 without a path.
  float remainingDistance() const;
  // Where the crowd has the agent (the mesh surface under it).
  Vector3 nextPosition() const;

  // Called by NavigationSystem.
  void Place(NavigationSystem& nav);
  void Unplace() { MoveTo(nullptr, -1, -1); }
  // Hands the agent to another crowd (its state already copied there).
  void MoveTo(dtCrowd* crowd, int index, int region);
  void BeforeCrowdUpdate();
  // What a region step left for the write-back: the pose written (Written,
  // Told when it had been told to the transform's watcher), or Left for
  // AfterCrowdUpdate to do.
  enum class RegionWrite : unsigned char { Left, Written, ToTell };
  // Right after the agent's own crowd stepped: checks for arrival and, for
  // an agent on a root object (a child's turn reads its parents' world
  // poses), works out the turn that AfterCrowdUpdate then writes. Both come
  // out exactly as AfterCrowdUpdate would work them out, and touch only this
  // agent and its crowd entry, so the region crowds call this on their
  // worker threads. The turn only with `planTurn`: while no other agent
  // shares the object, whose write would come first on one thread. With
  // `mayWrite` too (no transform below a root is watched, every agent is on
  // a root) a root's pose is written here, all but the watcher's call,
  // which the caller makes in agent order.
  RegionWrite AfterRegionStep(float dt, bool planTurn, bool mayWrite);
  void AfterCrowdUpdate(float dt);
  dtCrowd* crowd() const { return crowd_; }
  // The agent's entry in its crowd; null while not placed.
  const dtCrowdAgent* crowdEntry() const { return agent_; }
  int crowdIndex() const { return crowdIndex_; }
  // The region crowd the agent walks in; -1 in the single crowd.
  int crowdRegion() const { return crowdRegion_; }
  int registrySlot = -1;

  void OnEnable() override;
  void OnDisable() override;

 private:
  struct Applied {
    float speed, acceleration, radius, height;
    AvoidanceQuality avoidance;
    bool operator==(const Applied&) const = default;
  };
  Applied Wanted() const { return {speed, acceleration, radius, height, avoidance}; }
  void ApplyParameters();
  bool RequestTarget();
  bool RequestTarget(unsigned ref, Vector3 onMesh);
  // The mesh's nearest polygon and point to `point`, as the navigation
  // system's FindNearest gives them.
  bool FindNearest(Vector3 point, unsigned& ref, Vector3& onMesh);
  void WritePose(Vector3 meshPoint, float dt, bool turnPlanned = false);
  // WritePose of a root with its turn planned, leaving its watcher untold;
  // true when the watcher is to be told.
  bool WriteRootPoseUntold();
  // The turn toward the heading, or false when the agent stands.
  bool TurnFor(Quaternion from, float dt, Quaternion& turned) const;
  void TurnAlongVelocity(Transform& t, bool root, float dt);
  void CheckArrival(float dt);
  dtCrowdAgent* crowdAgent() const;

  NavigationSystem* nav_ = nullptr;
  dtCrowd* crowd_ = nullptr;
  dtCrowdAgent* agent_ = nullptr;  // crowd_'s entry at crowdIndex_
  int crowdIndex_ = -1;
  int crowdRegion_ = -1;
  Applied applied_{};
  // The last point FindNearest looked up and what the mesh gave for it
  // (ref 0: nothing near). AI sets the same destination again and again (a
  // target that stands still), and the same point on the same mesh always
  // gives the same answer.
  struct Nearest {
    Vector3 point{}, onMesh{};
    unsigned ref = 0;
    uint64_t mesh = 0;  // NavigationSystem::meshId when looked up; 0: none
  };
  Nearest nearest_;
  Vector3 destination_{};
  Vector3 written_{};
  uint64_t writtenVersion_ = ~uint64_t{0};  // the transform's version after the last write
  Quaternion plannedTurn_{};
  bool turnPlanned_ = false;     // AfterRegionStep worked out this step's turn
  bool plannedTurnMoves_ = false;
  bool arrivalChecked_ = false;  // AfterRegionStep checked this step's arrival
  bool hasDestination_ = false;
  bool stopped_ = false;
  bool arrived_ = false;
  bool arrivedPartial_ = false;
  float closest_ = 0.0f;      // nearest the agent has come to the path's end
  float sinceCloser_ = 0.0f;  // seconds since it last came closer
};

}  // namespace nox
