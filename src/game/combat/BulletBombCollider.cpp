/*
 * Carries a dropped bomb from its start to its burst. Start leaves it disarmed, a routine arms it
 * after the delay, and the collision handler reads that one flag to decide whether a contact
 * counts. Contact, height and age each end the bomb by destroying its object, but only a contact
 * spawns the effect.
 */
#include "game/combat/BulletBombCollider.h"

#include "engine/assets/Template.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/ConstantForce.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

using nox::Vector3;

namespace {
constexpr float kLifeSeconds = 10.0f;
constexpr float kLowestHeight = -20.0f;
}  // namespace

Vector3 BulletBombCollider::Velocity() const { return m_PhysicsBody->velocity(); }
void BulletBombCollider::SetVelocity(Vector3 v) { m_PhysicsBody->SetVelocity(v); }

void BulletBombCollider::Normalize() {
  const Vector3 heading = m_PhysicsBody->velocity().normalized();
  // A body at rest has no direction to face, so a near-zero heading leaves the rotation as it was.
  if (heading.sqrMagnitude() >= 1e-10f) transform().SetForward(heading);
}

void BulletBombCollider::Start() {
  canBlow = false;
  // Arming and the removal come first, so a bomb without its body still ends.
  StartRoutine(Arming());
  engine().Destroy(sceneObject(), kLifeSeconds);
  if (GravityMod != 1.0f) {
    const auto* physics = engine().GetSystem<nox::PhysicsWorld>();
    const Vector3 gravity = physics ? physics->gravity() : Vector3{};
    nox::Rigidbody& body = *m_PhysicsBody;
    // The body's own gravity goes off so that it does not add to the constant force. Force is mass
    // times acceleration: a mass of 2 and a GravityMod of 0.5 under a gravity of -10 give -10,
    // which accelerates the bomb at -5. The mass is read once, here.
    body.SetUseGravity(false);
    sceneObject().AddComponent<nox::ConstantForce>().force = gravity * (GravityMod * body.mass());
  }
}

nox::Routine BulletBombCollider::Arming() {
  co_await nox::WaitForSeconds{startDropDelay};
  canBlow = true;
}

void BulletBombCollider::Update() {
  if (transform().position().y < kLowestHeight) engine().Destroy(sceneObject());
}

void BulletBombCollider::OnCollisionEnter(const nox::Collision& collision) {
  // A contact that begins while the bomb is unarmed is dropped, not remembered for the moment of
  // arming.
  if (!canBlow || !collision.collider) return;
  const auto* physics = engine().GetSystem<nox::PhysicsWorld>();
  // Without a physics world the layer stays -1 and no collider is exempted.
  const int bullet = physics ? physics->NameToLayer("Bullet") : -1;
  if (bullet >= 0 && collision.collider->sceneObject().layer == bullet) return;
  // Spent: a second contact in the same step makes no second burst.
  canBlow = false;
  if (fxToSpawn) {
    const Vector3 at = collision.contactCount() > 0 ? collision.GetContact(0).point : transform().position();
    fxToSpawn->Instantiate(engine(), at, nox::Quaternion::identity());
  }
  engine().Destroy(sceneObject());
}

void BulletBombCollider::VisitFields(nox::FieldVisitor& v) {
  v.Field("fxToSpawn", fxToSpawn);
  v.Field("m_PhysicsBody", m_PhysicsBody, nox::kFieldRequired);
  v.Field("GravityMod", GravityMod);
  v.Field("startDropDelay", startDropDelay);
}
