#pragma once
// Fixture for game components that live in a physics world: the game test
// fixture plus physics (one step per 0.02 s frame), the physics component
// names for templates, an asset database for templates written inline, a
// level manager for delayed actions, and builders for ground, walls and fighters.
#include <memory>
#include <string>

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/Template.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/PlaneCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "game/combat/HealthController.h"
#include "game/flow/LevelManager.h"
#include "support/GameTest.h"

namespace nox::test {

inline constexpr float kPhysicsFrame = 0.02f;

class ArenaTest : public GameTest {
 protected:
  ArenaTest() : physics(engine.AddSystem(std::make_unique<PhysicsWorld>(engine))) {
    RegisterPhysicsComponents(engine.components());
    AssetDatabase::Install(engine, "/nonexistent");
    level = &Make("Level").AddComponent<LevelManager>();
  }

  // A template from inline JSON, added to the asset database under `path`
  // so other templates can name it.
  std::shared_ptr<Template> TemplateOf(const std::string& path, const std::string& json) {
    AssetErrors errors;
    auto tree = AssetDatabase::Of(engine).ParseTreeText(json, path, true, errors);
    EXPECT_TRUE(errors.empty()) << JoinErrors(errors);
    if (!tree) return nullptr;
    auto t = std::make_shared<Template>(std::move(*tree));
    AssetDatabase::Of(engine).Add(path, t);
    return t;
  }

  SceneObject& At(std::string name, Vector3 position) {
    SceneObject& o = Make(std::move(name));
    o.transform().SetPosition(position);
    return o;
  }
  // Static level ground: an endless plane at height 0.
  SceneObject& Ground(int layer = 0) {
    SceneObject& g = At("Ground", {});
    g.isStatic = true;
    g.layer = layer;
    g.AddComponent<PlaneCollider>();
    return g;
  }
  SceneObject& Wall(Vector3 position, Vector3 size) {
    SceneObject& w = At("Wall", position);
    w.isStatic = true;
    w.layer = physics.NameToLayer("Wall");
    w.AddComponent<BoxCollider>().SetSize(size);
    return w;
  }
  // A fighter with a unit-sphere collider and a kinematic body, started.
  HealthController& Fighter(std::string name, Vector3 position, int team, float health = 10.0f) {
    SceneObject& o = At(std::move(name), position);
    auto& h = o.AddComponent<HealthController>();
    h.Team = team;
    h.MaxHealth = health;
    o.AddComponent<SphereCollider>().SetRadius(0.5f);
    o.AddComponent<Rigidbody>().SetIsKinematic(true);
    return h;
  }

  PhysicsWorld& physics;
  LevelManager* level = nullptr;
};

}  // namespace nox::test
