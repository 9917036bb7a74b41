#include "game/combat/Bolt.h"

#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/LayerTable.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RaycastHit.h"
#include "game/combat/HealthController.h"

namespace {

constexpr float kMuzzleRayLength = 1.0f;
// How far past a shooter's collider the muzzle ray goes on, and how many of
// the shooter's colliders it looks through before it gives up.
constexpr float kPastShooter = 1e-3f;
constexpr int kMaxShooterColliders = 8;

HealthController* FighterOf(const nox::Collider& c) { return c.sceneObject().GetComponent<HealthController>(); }

}  // namespace

void Bolt::Awake() {
  nox::PhysicsWorld* physics = engine().GetSystem<nox::PhysicsWorld>();
  wallLayer_ = physics ? physics->NameToLayer("Wall") : nox::LayerTable::kMissing;
}

void Bolt::Start() { StartRoutine(MuzzleRoutine()); }

void Bolt::Update() {
  const float dt = engine().time().deltaTime;
  nox::Transform& t = transform();
  t.Translate(t.forward() * (speed * dt));
  lifeTime -= dt;
  if (lifeTime < 0.0f) Remove();
}

void Bolt::OnTriggerEnter(nox::Collider& other) {
  if (spent_ || IsShooters(other)) return;
  // A fighter on the wall layer still takes the hit that stops the bolt.
  if (other.sceneObject().layer == wallLayer_) Remove();
  HealthController* fighter = FighterOf(other);
  const bool isMuzzleFighter = fighter && muzzleFighter_ == fighter;
  if (isMuzzleFighter && muzzleFighterHit_) return;
  if (!TryDamage(fighter)) return;
  if (isMuzzleFighter) muzzleFighterHit_ = true;
  SpendPierce();
}

// Catches what stands right in front of the muzzle before the bolt's first
// move. The hit is applied at the end of the frame, after this frame's
// physics steps, and costs a pierce whatever it was (a wall, an ally, a body).
nox::Routine Bolt::MuzzleRoutine() {
  nox::RaycastHit hit;
  if (!MuzzleRay(hit)) co_return;
  const nox::Ref<nox::Collider> collider = hit.collider;
  muzzleFighter_ = FighterOf(*collider);
  co_await nox::WaitForEndOfFrame{};
  if (spent_) co_return;
  HealthController* fighter = collider ? FighterOf(*collider) : nullptr;
  const bool isMuzzleFighter = fighter && muzzleFighter_ == fighter;
  // The trigger volume already met this fighter and counted the contact.
  if (isMuzzleFighter && muzzleFighterHit_) co_return;
  TryDamage(fighter);
  if (isMuzzleFighter) muzzleFighterHit_ = true;
  SpendPierce();
}

// Solid colliders only: trigger volumes (range and capture volumes of the
// fighters around) stand everywhere near a muzzle and must not spend bolts;
// the bodies they belong to are solid and are what the ray is for. The
// shooter's own colliders are looked through: the muzzle sits in or next to
// its capsule, and an aim turned toward a target behind it crosses its body.
bool Bolt::MuzzleRay(nox::RaycastHit& hit) const {
  const nox::PhysicsWorld* physics = engine().GetSystem<nox::PhysicsWorld>();
  if (!physics) return false;
  const nox::Vector3 dir = transform().forward();
  nox::Vector3 origin = transform().position();
  float left = kMuzzleRayLength;
  for (int i = 0; i < kMaxShooterColliders && left > 0.0f; ++i) {
    if (!physics->Raycast(origin, dir, left, nox::LayerMask::kDefaultRaycastLayers, hit, nox::QueryTriggers::Ignore))
      return false;
    if (!IsShooters(*hit.collider)) return true;
    // A ray that starts inside a collider does not hit it.
    const float step = hit.distance + kPastShooter;
    origin = origin + dir * step;
    left -= step;
  }
  return false;
}

// Decided by the scene graph rather than by layers: fighters of every team
// share the layers a level gives them, so no layer pair could leave out the
// shooter alone without leaving out the others; this way every other
// collider, and every other query and report, stays as it was.
bool Bolt::IsShooters(const nox::Collider& c) const {
  const nox::SceneObject* s = shooter.get();
  return s && c.transform().IsChildOf(s->transform());
}

bool Bolt::TryDamage(HealthController* target) {
  if (!target || !target->Alive || target->Team == team) return false;
  target->TakeDamage(damage, transform().position());
  return true;
}

void Bolt::SpendPierce() {
  --pierceCount;
  if (pierceCount < 0) Remove();
}

void Bolt::Remove() {
  if (spent_) return;
  spent_ = true;
  engine().Destroy(sceneObject());
}

void Bolt::VisitFields(nox::FieldVisitor& v) {
  v.Field("damage", damage);
  v.Field("speed", speed);
  v.Field("pierceCount", pierceCount);
  v.Field("lifeTime", lifeTime);
  v.Field("team", team);
}
