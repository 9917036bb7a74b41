#pragma once
#include <string>

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/Template.h"
#include "engine/navigation/NavigationSystem.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/SphereCollider.h"
#include "engine/runtime/EngineRuntime.h"
#include "engine/runtime/NavMeshBaker.h"
#include "game/combat/HealthController.h"
#include "support/Files.h"
#include "support/GameTest.h"

namespace nox::test {

// The shipped soldier templates on the engine runtime the game runs on: a
// 40 x 40 floor with a wall across x = 4 (z from 2 to 10), its navigation
// mesh baked from the static colliders, sight blocked by the "Wall" layer.
class SoldierLevelTest : public GameTest {
 protected:
  SoldierLevelTest() {
    RuntimeOptions options;
    options.dataDirectory = scratch.path();
    InstallEngineRuntime(engine, options);
    Static("Ground", "Ground", {0, -0.5f, 0}, {40, 1, 40});
    Static("Wall", "Wall", {4, 1.5f, 6}, {0.5f, 3, 8});
    NavMeshGeometry geometry;
    PhysicsWorld& physics = *engine.GetSystem<PhysicsWorld>();
    NavMeshBaker::Collect(engine.activeScene(), physics.NameToLayer("Wall"), geometry);
    EXPECT_TRUE(NavigationSystem::Of(engine).Build(geometry).ok());
  }

  void Static(const char* name, const char* layer, Vector3 at, Vector3 size) {
    SceneObject& o = Make(name);
    o.layer = engine.GetSystem<PhysicsWorld>()->NameToLayer(layer);
    o.isStatic = true;
    o.transform().SetPosition(at);
    o.AddComponent<BoxCollider>().SetSize(size);
  }

  SceneObject& Soldier(const char* file, Vector3 at, Vector3 facing = Vector3::forward()) {
    auto t = AssetDatabase::Of(engine).LoadOrThrow<Template>(file);
    return t->Instantiate(engine, at, Quaternion::LookRotation(facing));
  }

  // A fighter like the creature: health on a team, a small sphere body.
  HealthController& Fighter(const char* name, int team, Vector3 at) {
    SceneObject& o = Make(name);
    o.transform().SetPosition(at);
    auto& h = o.AddComponent<HealthController>();
    h.Team = team;
    h.MaxHealth = 10;
    o.AddComponent<SphereCollider>();
    return h;
  }

  std::string ErrorText() {
    std::string all;
    for (const LogEntry& e : engine.log().entries())
      if (e.level == LogLevel::Error) all += e.message + "\n";
    return all;
  }

  static float Flat(Vector3 a, Vector3 b) { return Vector3::Distance({a.x, 0, a.z}, {b.x, 0, b.z}); }

  ScratchDir scratch{"soldiers"};
};

}  // namespace nox::test
