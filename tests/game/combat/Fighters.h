#pragma once
// Fighters and range volumes for the target finder tests: real physics with
// one physics step per frame and no gravity. A fighter is a solid sphere on
// a kinematic body with its health component on the same object; a range
// volume is a sphere trigger on a child of its fighter.
#include <memory>
#include <string>

#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "game/combat/HealthController.h"
#include "support/GameTest.h"

namespace nox::test {

inline constexpr float kPhysicsStep = 0.02f;

class FightersTest : public GameTest {
 protected:
  FightersTest() : physics(engine.AddSystem(std::make_unique<PhysicsWorld>(engine))) {
    physics.SetGravity(Vector3::zero());
  }

  // Frames of exactly one physics step each.
  void Steps(int count) { Frames(count, kPhysicsStep); }

  HealthController& Fighter(std::string name, int32_t team, Vector3 at) {
    SceneObject& o = Make(std::move(name));
    o.transform().SetPosition(at);
    o.AddComponent<SphereCollider>().SetRadius(0.5f);
    auto& body = o.AddComponent<Rigidbody>();
    body.SetIsKinematic(true);
    body.SetUseGravity(false);
    auto& health = o.AddComponent<HealthController>();
    health.MaxHealth = 10;
    health.Team = team;
    return health;
  }
  // A sphere trigger of `radius` on a new child of `owner`.
  SceneObject& Volume(HealthController& owner, float radius, std::string name = "range") {
    SceneObject& o = Make(std::move(name), &owner.transform());
    auto& sphere = o.AddComponent<SphereCollider>();
    sphere.SetRadius(radius);
    sphere.SetIsTrigger(true);
    return o;
  }
  static void Place(HealthController& fighter, Vector3 at) { fighter.transform().SetPosition(at); }
  static void Kill(HealthController& fighter) { fighter.TakeDamage(fighter.Health + 1, {}); }

  PhysicsWorld& physics;
};

}  // namespace nox::test
