/*
 * Loads template files through the asset database and makes copies of them in the engine. The
 * fixture writes and loads one soldier template, which the tests then instantiate, refer to from
 * other files or put where another kind of asset belongs. They cover the links inside a copy, the
 * ways of placing it, sharing of loaded assets, errors in template files, and loaders added for
 * further file types.
 */
#include <gmock/gmock.h>

#include "engine/assets/AssetFixture.h"

namespace nox::test {
namespace {

// A soldier whose gun points at its own child and its own health.
constexpr const char* kSoldier = R"({"objects": [
  {"id": 1, "name": "Soldier", "position": [0, 0, 5], "rotation": [0, 180, 0],
   "components": [{"type": "Health", "id": 10}, {"type": "Gun", "fields": {"muzzle": 2, "health": 10, "owner": 1}}]},
  {"id": 2, "name": "Muzzle", "parent": 1, "position": [0, 1, 0]}]})";

class TemplateTest : public AssetTest {
 protected:
  // The file has to be written before it is loaded. A template that fails to load throws here, so
  // no test body runs with a null soldier.
  TemplateTest() {
    Write("templates/Soldier.json", kSoldier);
    soldier = db->LoadOrThrow<Template>("templates/Soldier.json");
  }
  std::shared_ptr<Template> soldier;
};

TEST_F(TemplateTest, EachCopyPointsAtItsOwnParts) {
  SceneObject& a = soldier->Instantiate(engine);
  SceneObject& b = soldier->Instantiate(engine);
  ASSERT_NE(&a, &b);
  for (SceneObject* s : {&a, &b}) {
    auto* gun = s->GetComponent<Gun>();
    // Both copies come from the same ids in the file, so a link that leads into the other copy, or
    // back to the template, fails here.
    EXPECT_EQ(gun->muzzle.get(), &s->transform().GetChild(0));
    EXPECT_EQ(gun->health.get(), s->GetComponent<Health>());
    EXPECT_EQ(gun->owner.get(), s);
    EXPECT_TRUE(gun->sawMuzzleInAwake);
  }
  // The copies are independent: changing one leaves the other and later copies alone.
  a.GetComponent<Gun>()->ammo = 1;
  // 10 is the component's default, as the template doesn't write ammo. The third copy is made
  // after the change to show that the template wasn't touched by it.
  EXPECT_EQ(b.GetComponent<Gun>()->ammo, 10);
  EXPECT_EQ(soldier->Instantiate(engine).GetComponent<Gun>()->ammo, 10);
}

TEST_F(TemplateTest, PlacedAtItsOwnPoseAGivenPoseOrUnderAParent) {
  SceneObject& own = soldier->Instantiate(engine);
  EXPECT_NEAR(Vector3::Distance(own.transform().position(), {0, 0, 5}), 0.0f, 1e-5f);
  EXPECT_NEAR(own.transform().eulerAngles().y, 180.0f, 1e-3f);

  // A given pose replaces the template's (0, 0, 5) and its half turn instead of adding to them.
  SceneObject& posed = soldier->Instantiate(engine, {3, 0, 0}, Quaternion::Euler(0, 90, 0));
  EXPECT_NEAR(Vector3::Distance(posed.transform().position(), {3, 0, 0}), 0.0f, 1e-5f);
  EXPECT_NEAR(posed.transform().eulerAngles().y, 90.0f, 1e-3f);
  // The muzzle sits at (0, 1, 0) below the root. A turn about Y leaves that offset alone, so it
  // ends at (3, 0, 0) + (0, 1, 0).
  EXPECT_NEAR(Vector3::Distance(posed.transform().GetChild(0).position(), {3, 1, 0}), 0.0f, 1e-5f);

  SceneObject& holder = Make("Holder");
  holder.transform().SetPosition({10, 0, 0});
  // Without a pose the template's position counts as local to the parent: (10, 0, 0) + (0, 0, 5).
  SceneObject& child = soldier->Instantiate(engine, holder.transform());
  EXPECT_EQ(child.transform().parent(), &holder.transform());
  EXPECT_NEAR(Vector3::Distance(child.transform().position(), {10, 0, 5}), 0.0f, 1e-5f);

  // With both a pose and a parent the pose is in world space. The copy ends at (1, 2, 3), not at
  // (11, 2, 3).
  SceneObject& childPosed = soldier->Instantiate(engine, {1, 2, 3}, Quaternion::identity(), holder.transform());
  EXPECT_EQ(childPosed.transform().parent(), &holder.transform());
  EXPECT_NEAR(Vector3::Distance(childPosed.transform().position(), {1, 2, 3}), 0.0f, 1e-5f);
}

TEST_F(TemplateTest, AssetFieldsLoadTemplatesByPathOnce) {
  // The path in boltTemplate names the file that the fixture has already loaded.
  Write("templates/Shooter.json", R"({"objects": [{"components": [
    {"type": "Gun", "fields": {"boltTemplate": "templates/Soldier.json"}}]}]})");
  auto shooter = db->LoadOrThrow<Template>("templates/Shooter.json");
  SceneObject& s = shooter->Instantiate(engine);
  EXPECT_EQ(s.GetComponent<Gun>()->boltTemplate.get(), soldier.get());  // shared, not parsed again
  EXPECT_EQ(s.GetComponent<Gun>()->boltTemplate.path(), "templates/Soldier.json");
}

TEST_F(TemplateTest, TemplateFilesAreCheckedLikeScenes) {
  Write("templates/Two.json", R"({"objects": [{"name": "a"}, {"name": "b"}]})");
  // This template's gun names the template's own file, so loading it would never come to an end
  // without a check.
  Write("templates/Loop.json", R"({"objects": [{"components": [{"type": "Gun", "fields": {"boltTemplate": "templates/Loop.json"}}]}]})");
  // One list gathers the errors of all three loads, so the checks below search it and don't rely
  // on positions.
  AssetErrors errs;
  EXPECT_EQ(db->Load("templates/Two.json", errs), nullptr);
  EXPECT_EQ(db->Load("templates/Loop.json", errs), nullptr);
  EXPECT_EQ(db->Load("templates/Missing.json", errs), nullptr);
  std::vector<std::string> text;
  for (const AssetError& e : errs) text.push_back(e.ToString());
  const std::string r = root.generic_string();
  EXPECT_THAT(text, testing::Contains(r + "/templates/Two.json: /objects: a template holds exactly one root object, found 2"));
  EXPECT_THAT(text, testing::Contains(r + "/templates/Loop.json: refers back to itself through its own assets"));
  EXPECT_THAT(text, testing::Contains(r + "/templates/Missing.json: cannot be read (missing or not permitted)"));
  // A failed load must not leave an entry behind that later passes for a loaded asset.
  EXPECT_FALSE(db->IsLoaded("templates/Two.json"));
}

struct Material : Asset {
  std::string text;
};

struct Painter : Behaviour {
  AssetRef<Material> material;
  void VisitFields(FieldVisitor& v) override { v.Field("material", material, kFieldRequired); }
};

TEST_F(TemplateTest, OtherModulesRegisterLoadersBySuffix) {
  int loads = 0;
  // Nox.mat.json also ends in .json like the template files, so the longer suffix has to win. The
  // lambda holds loads by reference and may therefore run only while this test body does.
  db->RegisterLoader(".mat.json", "material", [&loads](AssetLoadContext& ctx) -> std::shared_ptr<Asset> {
    ++loads;
    std::optional<std::string> text = ctx.ReadText();
    // Unreadable text gives null instead of an empty Material.
    if (!text) return nullptr;
    auto m = std::make_shared<Material>();
    m->text = *text;
    return m;
  });
  engine.components().Register<Painter>("Painter");
  Write("materials/Nox.mat.json", "dark");
  Write("templates/Painted.json", R"({"objects": [{"components": [{"type": "Painter", "fields": {"material": "materials/Nox.mat.json"}}]}]})");
  // The path is good and the file loads, but it holds a template where the field wants a Material.
  Write("templates/Wrong.json", R"({"objects": [{"components": [{"type": "Painter", "fields": {"material": "templates/Soldier.json"}}]}]})");

  auto painted = db->LoadOrThrow<Template>("templates/Painted.json");
  EXPECT_EQ(painted->Instantiate(engine).GetComponent<Painter>()->material->text, "dark");
  EXPECT_EQ(db->KindOf("materials/Nox.mat.json"), "material");
  // The material is now asked for directly, after the painted template has already brought it in.
  // The count of 1 shows that both requests share a single load.
  db->LoadOrThrow<Material>("materials/Nox.mat.json");
  EXPECT_EQ(loads, 1);

  try {
    db->LoadOrThrow<Template>("templates/Wrong.json");
    // Reached only when nothing was thrown, which would otherwise let the test pass unnoticed.
    FAIL() << "a template where a material belongs must not load";
  } catch (const AssetLoadError& e) {
    EXPECT_THAT(e.what(), testing::HasSubstr("(Painter).material: expected a Material asset, 'templates/Soldier.json' is a template"));
  }

  // No file is written for "generated/flat", so Load can succeed only by returning the very object
  // that was added.
  auto made = std::make_shared<Material>();
  db->Add("generated/flat", made);
  AssetErrors errs;
  EXPECT_EQ(db->Load("generated/flat", errs), made);
}

}  // namespace
}  // namespace nox::test
