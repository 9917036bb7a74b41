#pragma once
#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/core/EngineSystem.h"
#include "engine/core/Mathf.h"
#include "engine/core/Vector3.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/LayerTable.h"
#include "engine/physics/RaycastHit.h"

namespace nox {

class Collider;
class ConstantForce;
class Engine;
class Rigidbody;

struct PhysicsSettings {
  Vector3 gravity{0.0f, -9.81f, 0.0f};
  // Trigger pairs of spheres, capsules, boxes and planes are decided by
  // closed-form tests after the broadphase; off, Bullet's convex tests decide
  // every pair (slower; kept to check one against the other).
  bool analyticTriggerTests = true;
  // Measure the phases of each step into PhysicsStats (two clock reads per phase).
  bool profile = false;
  // A step shares work out on the engine's workers only from this many
  // colliders (sync and read-back) or trigger pairs up: below, the threads'
  // wake-up and the data's trip between cores cost more than they save.
  size_t sharedColliders = 4096;
  size_t sharedPairs = 32768;
  // A ray batch shares its rays out from this many up.
  size_t sharedRays = 64;
};

// One ray of a batch: Raycast's arguments.
struct RaycastCommand {
  Vector3 origin;
  Vector3 direction;
  float maxDistance = Mathf::Infinity;
  int layerMask = LayerMask::kDefaultRaycastLayers;
  QueryTriggers triggers = QueryTriggers::Ignore;
};

// Raycast's answer to one ray of a batch.
struct RaycastResult {
  bool hit = false;
  RaycastHit info;  // when `hit`
};

// What the last step did; the timings only with PhysicsSettings::profile.
struct PhysicsStats {
  size_t colliders = 0;
  size_t broadphasePairs = 0;    // Bullet's pairs (solid colliders only)
  size_t triggerCandidates = 0;  // pairs with a trigger whose padded bounds meet
  size_t triggerPairs = 0;   // trigger overlaps after the step
  size_t contactPairs = 0;   // solid pairs touching after the step
  size_t reports = 0;        // trigger and collision reports dispatched (each to both sides)
  double syncSeconds = 0;      // transforms and forces into Bullet
  double bulletSeconds = 0;    // Bullet's own step
  double readbackSeconds = 0;  // bodies into transforms, followers after them
  double pairSeconds = 0;      // trigger tests, contact reading, sorting and diffing
  double dispatchSeconds = 0;  // calls into behaviours
};

// The physics system: one Bullet world (single precision) stepped once per
// engine physics step, with trigger and collision reports after it.
// Add it to the engine before creating colliders:
//   auto& physics = engine.AddSystem(std::make_unique<PhysicsWorld>(engine));
// Components find it through engine().GetSystem<PhysicsWorld>().
//
// A physics step (PhysicsStep, called by the frame loop after FixedUpdate):
//   1. pushes into Bullet what the game moved since the last step: kinematic
//      bodies (their MovePosition targets), colliders without a body whose
//      transform changed, teleported dynamic bodies, layer changes; applies
//      constant forces, added forces and dynamic bodies' MovePosition;
//   2. steps Bullet once by dt (no sub-steps);
//   3. writes dynamic bodies back into their transforms and moves the
//      colliders that follow them, so the reports describe the poses at the
//      end of this step, not at its start;
//   4. finds the trigger overlaps (closed-form tests on the pairs whose
//      bounds meet, kept from step to step outside Bullet)
//      and the solid pairs in contact, sorted by the colliders' creation order,
//      and diffs them against the previous step;
//   5. reports, in that order: leaves caused by colliders removed since the
//      last step, then per pair enter / stay / leave, then collision enters.
// Each report goes to every Behaviour on the collider's scene object, enabled
// or not, and, when the collider moves with a rigid body on another object
// (volumes on the children of a compound body), to every Behaviour on that
// body's object too: each once, each call guarded so one throwing callback
// does not stop the rest.
//
// Queries (Raycast, OverlapSphere) ignore trigger colliders unless the caller
// passes QueryTriggers::Collide: a sight line or a ground probe should not
// stop at a pickup's volume, while a search for volumes asks for them.
// Colliders switched off during the reports produce their leaves in the same
// step; colliders destroyed outside a step report their leaves as they go
// (scene unloads and the engine's own teardown included, so behaviours that
// write to state outside the engine must keep it alive until then).
//
// Queries see the world as of the last step, plus colliders added since.
// Called from the main thread only. A step shares out the per-collider parts
// of the sync, the read-back and the trigger tests on the engine's workers
// and applies their results in order, so it does the same with any count.
class PhysicsWorld final : public EngineSystem {
 public:
  explicit PhysicsWorld(Engine& engine, PhysicsSettings settings = {});
  ~PhysicsWorld() override;
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  void PhysicsStep(float dt) override;

  Engine& engine() const { return engine_; }
  Vector3 gravity() const;
  void SetGravity(Vector3 value);

  // Layer names and the layer collision matrix. Matrix changes take effect at
  // the next step.
  LayerTable& layers() { return layers_; }
  const LayerTable& layers() const { return layers_; }
  int NameToLayer(std::string_view name) const { return layers_.NameToLayer(name); }
  void IgnoreLayerCollision(int a, int b, bool ignore = true) { layers_.SetCollision(a, b, !ignore); }
  // Reads the project's layer settings (see LayerTable::LoadJson); errors go to the engine log.
  bool LoadLayerSettings(const std::string& path = "assets/settings/layers.json");

  // The closest collider on a layer of `layerMask` that the ray from `origin`
  // along `direction` meets within `maxDistance`. A ray starting inside a
  // collider does not hit that collider.
  bool Raycast(Vector3 origin, Vector3 direction, float maxDistance, int layerMask, RaycastHit& hit,
               QueryTriggers triggers = QueryTriggers::Ignore) const;
  bool Raycast(Vector3 origin, Vector3 direction, float maxDistance = Mathf::Infinity,
               int layerMask = LayerMask::kDefaultRaycastLayers, QueryTriggers triggers = QueryTriggers::Ignore) const;
  // Every collider on a layer of `layerMask` that overlaps the sphere, in the
  // colliders' creation order. `out` is cleared first; its pointers are valid
  // until the end of the frame. Returns the count.
  size_t OverlapSphere(Vector3 center, float radius, int layerMask, std::vector<Collider*>& out,
                       QueryTriggers triggers = QueryTriggers::Ignore) const;
  // Answers every ray of `rays` as Raycast would now, each into the same
  // index of `results` (at least as long). From PhysicsSettings::sharedRays
  // rays up they are shared out on the engine's workers; the answers are the
  // same with any thread count.
  void RaycastBatch(std::span<const RaycastCommand> rays, std::span<RaycastResult> results) const;

  const PhysicsSettings& settings() const { return settings_; }
  const PhysicsStats& stats() const { return stats_; }

  // ---- used by the physics components ----
  void AddCollider(Collider& c);
  void RemoveCollider(Collider& c);
  void ColliderChanged(Collider& c);
  void ColliderDestroyed(Collider& c);
  void AddRigidbody(Rigidbody& body);
  void RemoveRigidbody(Rigidbody& body);
  void RigidbodyChanged(Rigidbody& body);
  void AddConstantForce(ConstantForce& f);
  void RemoveConstantForce(ConstantForce& f);

  struct Impl;  // Bullet lives here, out of the public headers

 private:
  Engine& engine_;
  PhysicsSettings settings_;
  PhysicsStats stats_;
  LayerTable layers_;
  std::unique_ptr<Impl> impl_;
};

}  // namespace nox
