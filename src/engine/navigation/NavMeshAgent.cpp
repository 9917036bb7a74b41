#include "engine/navigation/NavMeshAgent.h"

#include <recastnavigation/DetourCommon.h>
#include <recastnavigation/DetourCrowd.h>

#include <cmath>
#include <cstring>

#include "engine/core/Engine.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/Mathf.h"
#include "engine/navigation/NavigationSystem.h"

namespace nox {

namespace {

// Below this distance the crowd's own slow-down has done its work and the
// agent is treated as arrived.
constexpr float kArriveEpsilon = 0.05f;
constexpr float kStuckSeconds = 0.25f;

Vector3 ToVector(const float* v) { return {v[0], v[1], v[2]}; }

bool SameBits(Vector3 a, Vector3 b) { return std::memcmp(&a, &b, sizeof a) == 0; }

bool IsPending(unsigned char state) {
  return state == DT_CROWDAGENT_TARGET_REQUESTING || state == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
         state == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
}

}  // namespace

void NavMeshAgent::VisitFields(FieldVisitor& v) {
  v.Field("speed", speed);
  v.Field("angularSpeed", angularSpeed);
  v.Field("acceleration", acceleration);
  v.Field("stoppingDistance", stoppingDistance);
  v.Field("radius", radius);
  v.Field("height", height);
  v.Field("baseOffset", baseOffset);
  v.Field("avoidance", avoidance);
  v.Field("updatePosition", updatePosition);
  v.Field("updateRotation", updateRotation);
}

bool NavMeshAgent::Call(std::string_view method, const CallArg&) {
  if (method == "ResetPath") ResetPath();
  else if (method == "Stop") SetStopped(true);
  else if (method == "Resume") SetStopped(false);
  else return false;
  return true;
}

std::string NavMeshAgent::ToString() const { return sceneObject().name + " (NavMeshAgent)"; }

void NavMeshAgent::OnEnable() {
  nav_ = &NavigationSystem::Of(engine());
  nav_->Register(*this);
}

void NavMeshAgent::OnDisable() {
  // A disabled agent leaves the crowd and forgets its path, as a new one would have none.
  if (nav_) nav_->Unregister(*this);
  hasDestination_ = false;
  arrived_ = false;
}

dtCrowdAgent* NavMeshAgent::crowdAgent() const { return agent_; }

void NavMeshAgent::MoveTo(dtCrowd* crowd, int index, int region) {
  crowd_ = crowd;
  crowdIndex_ = index;
  crowdRegion_ = region;
  // A crowd's entries stay where they are for its whole life.
  agent_ = crowd && index >= 0 ? crowd->getEditableAgent(index) : nullptr;
}

static dtCrowdAgentParams MakeParams(const NavMeshAgent& a, void* user) {
  dtCrowdAgentParams p{};
  p.radius = a.radius;
  p.height = a.height;
  p.maxAcceleration = a.acceleration;
  p.maxSpeed = a.speed;
  p.collisionQueryRange = a.radius * 12.0f;
  p.pathOptimizationRange = a.radius * 30.0f;
  p.separationWeight = 2.0f;
  p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO | DT_CROWD_SEPARATION;
  if (a.avoidance != AvoidanceQuality::None) p.updateFlags |= DT_CROWD_OBSTACLE_AVOIDANCE;
  p.obstacleAvoidanceType = static_cast<unsigned char>(Mathf::Clamp(static_cast<int>(a.avoidance), 0, 3));
  p.userData = user;
  return p;
}

void NavMeshAgent::Place(NavigationSystem& nav) {
  nav_ = &nav;
  Unplace();
  unsigned ref = 0;
  Vector3 onMesh;
  if (!nav.FindNearest(transform().position() - Vector3(0, baseOffset, 0), ref, onMesh)) {
    engine().log().Warning("navigation: '" + sceneObject().name + "' is too far from the navigation mesh to walk");
    return;
  }
  dtCrowdAgentParams params = MakeParams(*this, this);
  if (!nav.AddToCrowd(*this, onMesh, params)) {
    engine().log().Warning("navigation: the crowd is full (" + std::to_string(nav.settings().maxAgents) +
                           " agents); '" + sceneObject().name + "' does not walk");
    return;
  }
  applied_ = Wanted();
  WritePose(onMesh, 0.0f);
  if (hasDestination_ && !stopped_) RequestTarget();
}

void NavMeshAgent::ApplyParameters() {
  applied_ = Wanted();
  dtCrowdAgentParams params = MakeParams(*this, this);
  crowd_->updateAgentParameters(crowdIndex_, &params);
}

bool NavMeshAgent::FindNearest(Vector3 point, unsigned& ref, Vector3& onMesh) {
  const uint64_t mesh = nav_->meshId();
  if (mesh == 0 || nearest_.mesh != mesh || !SameBits(point, nearest_.point)) {
    nearest_.point = point;
    nearest_.mesh = mesh;
    nav_->FindNearest(point, nearest_.ref, nearest_.onMesh);
  }
  ref = nearest_.ref;
  if (ref) onMesh = nearest_.onMesh;
  return ref != 0;
}

bool NavMeshAgent::RequestTarget() {
  unsigned ref = 0;
  Vector3 onMesh;
  if (!FindNearest(destination_, ref, onMesh)) return false;
  return RequestTarget(ref, onMesh);
}

bool NavMeshAgent::RequestTarget(unsigned ref, Vector3 onMesh) {
  arrived_ = false;
  closest_ = Mathf::Infinity;
  sinceCloser_ = 0.0f;
  return crowd_->requestMoveTarget(crowdIndex_, ref, &onMesh.x);
}

bool NavMeshAgent::SetDestination(Vector3 target) {
  unsigned ref = 0;
  Vector3 onMesh;
  // A target off the mesh is refused and the agent walks on to the old one.
  if (crowdAgent() && !FindNearest(target, ref, onMesh)) return false;
  destination_ = target;
  hasDestination_ = true;
  arrived_ = false;
  if (!crowdAgent()) return false;  // kept for when the agent joins the mesh
  return stopped_ || RequestTarget(ref, onMesh);
}

void NavMeshAgent::SetStopped(bool stopped) {
  if (stopped == stopped_) return;
  stopped_ = stopped;
  if (!crowdAgent()) return;
  // The crowd forgets the target on a reset; destination_ keeps it for the resume.
  if (stopped) crowd_->resetMoveTarget(crowdIndex_);
  else if (hasDestination_) RequestTarget();
}

void NavMeshAgent::ResetPath() {
  hasDestination_ = false;
  arrived_ = false;
  if (crowdAgent()) crowd_->resetMoveTarget(crowdIndex_);
}

bool NavMeshAgent::Warp(Vector3 position) {
  if (!nav_) nav_ = &NavigationSystem::Of(engine());
  if (!nav_->hasNavMesh() || registrySlot < 0) return false;
  unsigned ref = 0;
  Vector3 onMesh;
  if (!nav_->FindNearest(position, ref, onMesh)) return false;
  if (crowdIndex_ < 0) {
    transform().SetPosition(onMesh + Vector3(0, baseOffset, 0));
    Place(*nav_);
    return crowdIndex_ >= 0;
  }
  // The crowd has no warp of its own: restart the corridor and the local
  // boundary at the new point and drop every velocity.
  dtCrowdAgent* ag = crowdAgent();
  ag->corridor.reset(ref, &onMesh.x);
  ag->boundary.reset();
  ag->partial = false;
  ag->state = DT_CROWDAGENT_STATE_WALKING;
  ag->topologyOptTime = 0.0f;
  ag->nneis = 0;
  ag->ncorners = 0;
  ag->desiredSpeed = 0.0f;
  dtVcopy(ag->npos, &onMesh.x);
  dtVset(ag->vel, 0, 0, 0);
  dtVset(ag->dvel, 0, 0, 0);
  dtVset(ag->nvel, 0, 0, 0);
  crowd_->resetMoveTarget(crowdIndex_);
  WritePose(onMesh, 0.0f);
  if (hasDestination_ && !stopped_) RequestTarget();
  return true;
}

void NavMeshAgent::SetNextPosition(Vector3 position) {
  dtCrowdAgent* ag = crowdAgent();
  if (!ag) return;
  Vector3 onMesh = position - Vector3(0, baseOffset, 0);
  ag->corridor.movePosition(&onMesh.x, nav_->query(), &nav_->filter());
  const float* reached = ag->corridor.getPos();
  float dx = reached[0] - onMesh.x, dz = reached[2] - onMesh.z;
  if (dx * dx + dz * dz > radius * radius) {
    Warp(onMesh);
    return;
  }
  dtVcopy(ag->npos, reached);
}

Vector3 NavMeshAgent::velocity() const {
  const dtCrowdAgent* ag = crowdAgent();
  return ag ? ToVector(ag->vel) : Vector3{};
}

void NavMeshAgent::SetVelocity(Vector3 v) {
  dtCrowdAgent* ag = crowdAgent();
  if (!ag) return;
  dtVcopy(ag->vel, &v.x);
  dtVcopy(ag->nvel, &v.x);
  dtVcopy(ag->dvel, &v.x);
}

Vector3 NavMeshAgent::nextPosition() const {
  const dtCrowdAgent* ag = crowdAgent();
  return ag ? ToVector(ag->npos) : transform().position();
}

bool NavMeshAgent::CalculatePath(Vector3 target, NavMeshPath& path) const {
  if (!nav_ || !nav_->hasNavMesh()) {
    path.Clear();
    return false;
  }
  return nav_->CalculatePath(nextPosition(), target, path);
}

bool NavMeshAgent::pathPending() const {
  const dtCrowdAgent* ag = crowdAgent();
  return ag && hasDestination_ && !stopped_ && IsPending(ag->targetState);
}

bool NavMeshAgent::hasPath() const {
  const dtCrowdAgent* ag = crowdAgent();
  if (!ag || !hasDestination_) return false;
  return arrived_ || stopped_ || ag->targetState == DT_CROWDAGENT_TARGET_VALID;
}

bool NavMeshAgent::isPathPartial() const {
  const dtCrowdAgent* ag = crowdAgent();
  return ag && hasDestination_ && (arrived_ ? arrivedPartial_ : ag->partial);
}

float NavMeshAgent::remainingDistance() const {
  const dtCrowdAgent* ag = crowdAgent();
  if (!ag || !hasDestination_ || arrived_) return 0.0f;
  if (ag->targetState != DT_CROWDAGENT_TARGET_VALID) return Mathf::Infinity;
  Vector3 from = ToVector(ag->npos);
  float total = 0.0f;
  for (int i = 0; i < ag->ncorners; ++i) {
    Vector3 c = ToVector(&ag->cornerVerts[i * 3]);
    total += Vector3::Distance(from, c);
    from = c;
  }
  // The crowd looks only a few corners ahead; the rest is at least the straight line.
  bool endSeen = ag->ncorners > 0 && (ag->cornerFlags[ag->ncorners - 1] & DT_STRAIGHTPATH_END);
  if (!endSeen) total += Vector3::Distance(from, ToVector(ag->corridor.getTarget()));
  return total;
}

void NavMeshAgent::CheckArrival(float dt) {
  if (!hasDestination_ || stopped_ || arrived_) return;
  const dtCrowdAgent* ag = crowdAgent();
  if (ag->targetState != DT_CROWDAGENT_TARGET_VALID || ag->ncorners == 0) return;
  // With a stopping distance the agent starts braking early enough to stand
  // at it; without one the crowd's own slow-down brings it in.
  float brake = stoppingDistance > kArriveEpsilon && acceleration > 0
                    ? dtVlenSqr(ag->vel) / (2 * acceleration)
                    : 0.0f;
  float reach = Mathf::Max(stoppingDistance + brake, kArriveEpsilon);
  // The path is never shorter than the straight line to its end: most
  // frames end here without walking the corners.
  float nearBy = Mathf::Max(reach, radius);
  if (dtVdistSqr(ag->npos, ag->corridor.getTarget()) > nearBy * nearBy) return;
  float remaining = remainingDistance();
  // Avoidance keeps an agent a radius off the mesh edge, so an end on the
  // edge (a partial path's above all) is reached only that close: an agent
  // that close which stops getting closer has arrived.
  if (remaining < closest_ - kArriveEpsilon * 0.2f) {
    closest_ = remaining;
    sinceCloser_ = 0.0f;
  } else {
    sinceCloser_ += dt;
  }
  bool stuck = remaining <= radius && (ag->partial || sinceCloser_ >= kStuckSeconds);
  if (remaining > reach && !stuck) return;
  // Arrived: let the crowd brake; destination_ stays for the path queries.
  arrived_ = true;
  arrivedPartial_ = ag->partial;
  crowd_->resetMoveTarget(crowdIndex_);
}

void NavMeshAgent::BeforeCrowdUpdate() {
  turnPlanned_ = arrivalChecked_ = false;
  if (crowdIndex_ < 0) return;
  if (!(Wanted() == applied_)) ApplyParameters();
  if (!updatePosition) return;
  const Transform& t = transform();
  // Untouched since the crowd wrote it (a re-parenting changes the version too).
  if (t.parent() == nullptr && t.version() == writtenVersion_) return;
  Vector3 now = t.position();
  if ((now - written_).sqrMagnitude() > 1e-8f) {
    Warp(now - Vector3(0, baseOffset, 0));
  }
}

NavMeshAgent::RegionWrite NavMeshAgent::AfterRegionStep(float dt, bool planTurn, bool mayWrite) {
  if (!agent_) return RegionWrite::Left;
  // An arrival only brakes the crowd entry (its desired velocity and
  // target), which neither the pose nor the turn reads: it may come first.
  CheckArrival(dt);
  arrivalChecked_ = true;
  if (!planTurn || !updatePosition || dt <= 0.0f) return RegionWrite::Left;
  const Transform& t = transform();
  if (t.parent() != nullptr) return RegionWrite::Left;
  if (updateRotation) {
    plannedTurnMoves_ = TurnFor(t.localRotation(), dt, plannedTurn_);
    turnPlanned_ = true;
  }
  if (!mayWrite) return RegionWrite::Left;
  return WriteRootPoseUntold() ? RegionWrite::ToTell : RegionWrite::Written;
}

bool NavMeshAgent::WriteRootPoseUntold() {
  Transform& t = transform();
  const Vector3 p = ToVector(agent_->npos) + Vector3(0, baseOffset, 0);
  const bool move = !SameBits(p, t.localPosition());
  const bool turn = turnPlanned_ && plannedTurnMoves_;
  // What SetRotation stores for a root.
  const Quaternion q = turn ? plannedTurn_.normalized() : Quaternion{};
  const bool tell = t.SetLocalPoseUntold(move ? &p : nullptr, turn ? &q : nullptr);
  written_ = p;
  writtenVersion_ = t.version();
  turnPlanned_ = arrivalChecked_ = false;
  return tell;
}

void NavMeshAgent::AfterCrowdUpdate(float dt) {
  const bool planned = turnPlanned_, checked = arrivalChecked_;
  turnPlanned_ = arrivalChecked_ = false;
  const dtCrowdAgent* ag = crowdAgent();
  if (!ag) return;
  WritePose(ToVector(ag->npos), dt, planned);
  if (!checked) CheckArrival(dt);
}

void NavMeshAgent::WritePose(Vector3 meshPoint, float dt, bool turnPlanned) {
  if (!updatePosition) return;
  Transform& t = transform();
  const Vector3 p = meshPoint + Vector3(0, baseOffset, 0);
  // A root's world values are its local ones: reading them back would only
  // recompute its matrix between the two writes. A standing agent's root
  // keeps its exact position unwritten, so its body's cached poses stay valid.
  const bool root = t.parent() == nullptr;
  if (!root || !SameBits(p, t.localPosition())) t.SetPosition(p);
  written_ = root ? p : t.position();
  if (turnPlanned && root) {
    if (plannedTurnMoves_) t.SetRotation(plannedTurn_);
  } else if (updateRotation && dt > 0.0f) {
    TurnAlongVelocity(t, root, dt);
  }
  writtenVersion_ = t.version();
}

bool NavMeshAgent::TurnFor(Quaternion from, float dt, Quaternion& turned) const {
  Vector3 v = velocity();
  Vector3 heading(v.x, 0.0f, v.z);
  if (heading.sqrMagnitude() < 1e-4f) return false;
  Quaternion goal = Quaternion::LookRotationLevel(heading.x, heading.z);
  turned = Quaternion::RotateTowards(from, goal, angularSpeed * dt);
  return true;
}

void NavMeshAgent::TurnAlongVelocity(Transform& t, bool root, float dt) {
  Quaternion turned;
  if (TurnFor(root ? t.localRotation() : t.rotation(), dt, turned)) t.SetRotation(turned);
}

}  // namespace nox
