/*
 * Loads a small level from JSON text and checks that target finders work when their references
 * come from the file and not from code. The fixture registers the component types and installs an
 * asset database, Load turns the text into live objects, and physics steps then let the range
 * triggers meet the fighters. A second test removes the references from the same text and expects
 * the load errors to name each missing field.
 */
#include <string>
#include <vector>

#include "Fighters.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/physics/PhysicsComponents.h"
#include "game/combat/AimTargetFinder.h"
#include "game/combat/TargetFinder.h"
#include "game/combat/Weapon_Base.h"

namespace nox::test {
namespace {

// The finders as a level file gives them: components and design values by
// name, the volumes as sphere triggers on children of their fighters.
class FinderAssetsTest : public FightersTest {
 protected:
  // Registration has to come before Load, because the level names its components by type string.
  FinderAssetsTest() {
    RegisterPhysicsComponents(engine.components());
    engine.components().Register<Weapon_Base>("Weapon_Base");  // the base stands in for a real weapon
    AssetDatabase::Install(engine, "/nonexistent");
  }
  // Gives the root objects in the order of the text, or an empty vector when parsing fails, with
  // the reasons left in errors.
  std::vector<SceneObject*> Load(const std::string& text, AssetErrors& errors) {
    auto tree = AssetDatabase::Of(engine).ParseTreeText(text, "scenes/Test.json", false, errors);
    if (!tree) return {};
    return tree->Instantiate(engine);
  }
};

// References are ids within this text: ownHealthController 2 is the creature's health and weapon
// 12 is the enemy's. The fighters stand 4 units apart, inside both the creature's volume of radius
// 6 and the enemy's of radius 8, so each is in the other's range.
constexpr const char* kLevel = R"({"objects": [
  {"id": 1, "name": "Creature", "components": [
    {"type": "HealthController", "id": 2, "fields": {"Team": 0, "MaxHealth": 10}},
    {"type": "Rigidbody", "fields": {"isKinematic": true, "useGravity": false}},
    {"type": "SphereCollider", "fields": {"radius": 0.4}}
  ]},
  {"id": 3, "name": "AimRoot", "parent": 1},
  {"id": 4, "name": "AimVolume", "parent": 1, "components": [
    {"type": "SphereCollider", "fields": {"radius": 6, "isTrigger": true}},
    {"type": "AimTargetFinder", "fields": {"ownHealthController": 2, "aimRoot": 3}}
  ]},
  {"id": 10, "name": "Enemy", "position": [4, 0, 0], "components": [
    {"type": "HealthController", "id": 11, "fields": {"Team": 1, "MaxHealth": 10}},
    {"type": "Rigidbody", "fields": {"isKinematic": true, "useGravity": false}},
    {"type": "SphereCollider", "fields": {"radius": 0.4}},
    {"type": "Weapon_Base", "id": 12, "fields": {"owner": 11}}
  ]},
  {"id": 13, "name": "WeaponRange", "parent": 10, "components": [
    {"type": "SphereCollider", "fields": {"radius": 8, "isTrigger": true}},
    {"type": "TargetFinder", "fields": {"ownerHC": 11, "weapon": 12}}
  ]}
]})";

TEST_F(FinderAssetsTest, ALevelsCreatureAimsAtTheEnemyAndTheEnemysWeaponAtTheCreature) {
  AssetErrors errors;
  std::vector<SceneObject*> roots = Load(kLevel, errors);
  EXPECT_TRUE(errors.empty()) << JoinErrors(errors);
  // Five objects are loaded, but three have a parent; the roots are the creature, then the enemy.
  ASSERT_EQ(roots.size(), 2u);
  // Sixteen steps of 0.02 s leave 0.32 s for the triggers to report and the finders to choose.
  Steps(16);
  const auto* weapon = roots[1]->GetComponent<Weapon_Base>();
  EXPECT_EQ(weapon->currentTarget.get(), roots[0]->GetComponent<HealthController>());
  const Transform* aimRoot = roots[0]->transform().Find("AimRoot");
  // The enemy is 4 units along x from the creature, which makes the unit direction (1, 0, 0).
  EXPECT_EQ(aimRoot->forward(), Vector3(1, 0, 0));
  EXPECT_EQ(Errors(), 0u);
}

TEST_F(FinderAssetsTest, MissingRequiredReferencesAreLoadErrorsNamingThem) {
  std::string text = kLevel;
  // Cutting out the whole pair leaves an empty fields object, so the text is still valid JSON and
  // the errors concern the absent references, not the syntax.
  for (const char* field : {R"("ownHealthController": 2, "aimRoot": 3)", R"("ownerHC": 11, "weapon": 12)"})
    text.replace(text.find(field), std::string(field).size(), "");
  AssetErrors errors;
  Load(text, errors);
  const std::string all = JoinErrors(errors);
  for (const char* field : {"ownHealthController", "aimRoot", "ownerHC", "weapon"})
    EXPECT_NE(all.find(field), std::string::npos) << field << " in:\n" << all;
}

}  // namespace
}  // namespace nox::test
