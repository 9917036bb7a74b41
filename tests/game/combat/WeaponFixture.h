#pragma once
// Fighters, guns and bolts for the weapon tests. Bolt templates are read
// from JSON text the way the asset files give them, so their private design
// values are set as a level designer sets them.
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/Template.h"
#include "engine/audio/AudioComponents.h"
#include "engine/core/Transform.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/RenderAssets.h"
#include "engine/render/RenderComponents.h"
#include "game/combat/Bolt.h"
#include "game/combat/HealthController.h"
#include "support/GameTest.h"

namespace nox::test {

class WeaponTest : public GameTest {
 protected:
  WeaponTest() {
    RegisterPhysicsComponents(engine.components());
    RegisterRenderComponents(engine.components());
    RegisterAudioComponents(engine.components());
    db = &AssetDatabase::Install(engine, "assets");
    RegisterAudioAssets(*db);   // the shipped bolt is heard
    RegisterRenderAssets(*db);  // the shipped bolt's glow material
  }

  // Physics with no gravity and the project's layers (bolts on "Bullet" meet no other bolt).
  PhysicsWorld& AddPhysics() {
    auto& physics = engine.AddSystem(std::make_unique<PhysicsWorld>(engine));
    physics.SetGravity(Vector3::zero());
    EXPECT_TRUE(physics.LoadLayerSettings());
    return physics;
  }

  // A one-object template of a bolt with these design values (a JSON object's
  // inside, e.g. R"("speed": 10)"), a trigger sphere of radius 0.1 on "Bullet".
  std::shared_ptr<Template> BoltTemplate(const std::string& fields) {
    const std::string text = R"({"objects": [{"id": 1, "name": "Bolt", "layer": 9, "components": [
        {"type": "SphereCollider", "fields": {"isTrigger": true, "radius": 0.1}},
        {"type": "Bolt", "fields": {)" + fields + "}}]}]}";
    AssetErrors errors;
    auto tree = db->ParseTreeText(text, "test bolt", true, errors);
    EXPECT_TRUE(errors.empty()) << JoinErrors(errors);
    return tree ? std::make_shared<Template>(std::move(*tree)) : nullptr;
  }

  // A fighter standing at `feet`: a solid capsule 2 high, radius 0.4, and
  // full health 100. Started by the next frame.
  HealthController& Fighter(int team, Vector3 feet, std::string name = "fighter", Transform* parent = nullptr) {
    SceneObject& o = Make(std::move(name), parent);
    o.transform().SetPosition(feet);
    auto& capsule = o.AddComponent<CapsuleCollider>();
    capsule.SetRadius(0.4f);
    capsule.SetCenter({0, 1, 0});
    auto& h = o.AddComponent<HealthController>();
    h.MaxHealth = 100;
    h.Team = team;
    return h;
  }

  // A weapon on a child of `owner`'s object, its muzzle 0.5 ahead at chest
  // height and its aim point 10 ahead.
  template <class G>
  G& Arm(HealthController& owner, float shootCooldown, std::shared_ptr<Template> bolt) {
    SceneObject& weapon = Make("Weapon", &owner.transform());
    weapon.transform().SetLocalPosition({0, 0, 0});
    SceneObject& muzzle = Make("Muzzle", &weapon.transform());
    muzzle.transform().SetLocalPosition({0, 1, 0.5f});
    SceneObject& aim = Make("Aim", &weapon.transform());
    aim.transform().SetLocalPosition({0, 1, 10});
    G& gun = weapon.AddComponent<G>();
    gun.owner = &owner;
    DesignValues::SetRef(gun, "muzzlePoint", &muzzle.transform());
    DesignValues::SetRef(gun, "aimPoint", &aim.transform());
    DesignValues::Set(gun, "shootCooldown", shootCooldown);
    DesignValues::SetAsset(gun, "boltTemplate", std::move(bolt));
    return gun;
  }

  std::vector<Bolt*> Bolts() const { return engine.FindObjectsOfType<Bolt>(); }

  AssetDatabase* db = nullptr;
};

}  // namespace nox::test
