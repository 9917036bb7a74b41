/*
 * Places copies of a template file inside a scene and checks what can be changed on them and what
 * is refused. The fixture writes the soldier template into the asset folder first, and the tests
 * then use scene text whose entries name that file. One test follows two copies through naming,
 * placing, overriding and linking. The parameterised one feeds in broken entries and matches the
 * reported path and reason, and the last sends a bad override through the asset check.
 */
#include <gmock/gmock.h>

#include <sstream>

#include "engine/assets/AssetChecker.h"
#include "engine/assets/AssetFixture.h"

namespace nox::test {
namespace {

// A soldier whose root gun points at its own arm and health, with a second
// gun further down that points back at the root.
constexpr const char* kSoldier = R"({"objects": [
  {"id": 1, "name": "Soldier", "position": [0, 0, 5],
   "components": [{"type": "Health", "id": 10}, {"type": "Gun", "fields": {"muzzle": 2, "health": 10, "owner": 1}}]},
  {"id": 2, "name": "Arm", "parent": 1},
  {"id": 3, "name": "Muzzle", "parent": 2, "position": [0, 1, 0],
   "components": [{"type": "Gun", "fields": {"ammo": 3, "owner": 1, "onShot": [{"target": 2, "method": "SetActive", "arg": true}]}}]}]})";

class TemplateInstanceTest : public AssetTest {
 protected:
  TemplateInstanceTest() { Write("templates/Soldier.json", kSoldier); }
  // Searches the given roots only, not their children, and returns null when no name matches. The
  // caller asserts on the result before using it.
  SceneObject* Find(const std::vector<SceneObject*>& roots, const std::string& name) {
    for (SceneObject* o : roots)
      if (o->name == name) return o;
    return nullptr;
  }
};

TEST_F(TemplateInstanceTest, InstancesArePlacedWithTheirOverridesAndNamedByTheirIds) {
  // Id 5 is copy "A" with a pose and overrides of its own; id 6 is a bare copy placed under
  // Holder. Watcher refers to both from outside.
  std::vector<SceneObject*> roots = Build(R"({"objects": [
    {"id": 1, "name": "Holder", "position": [10, 0, 0]},
    {"id": 5, "name": "A", "template": "templates/Soldier.json", "position": [1, 0, 0], "rotation": [0, 90, 0],
     "overrides": [{"type": "Health", "fields": {"MaxHealth": 7}},
                   {"object": "Arm/Muzzle", "type": "Gun", "fields": {"ammo": 9, "burst": [4]}}]},
    {"id": 6, "template": "templates/Soldier.json", "parent": 1},
    {"id": 7, "name": "Watcher", "components": [{"type": "Gun", "fields": {
       "owner": 5, "health": 6, "muzzle": 5, "onShot": [{"target": 6, "method": "SetActive", "arg": false}]}}]}]})");
  // Four entries give three roots, because the copy with id 6 hangs below Holder.
  ASSERT_EQ(roots.size(), 3u) << testing::PrintToString(Messages());
  SceneObject* a = Find(roots, "A");
  SceneObject* holder = Find(roots, "Holder");
  SceneObject* watcher = Find(roots, "Watcher");
  ASSERT_TRUE(a && holder && watcher);
  // Guards the GetChild(0) below, which needs the child to exist.
  ASSERT_EQ(holder->transform().childCount(), 1);
  SceneObject& b = holder->transform().GetChild(0).sceneObject();

  // The entry's name and pose replace the template root's; without them it keeps its own.
  EXPECT_NEAR(Vector3::Distance(a->transform().position(), {1, 0, 0}), 0.0f, 1e-5f);
  EXPECT_NEAR(a->transform().eulerAngles().y, 90.0f, 1e-3f);
  EXPECT_EQ(b.name, "Soldier");
  // The template's own (0, 0, 5) acts as a local position under Holder at (10, 0, 0), which gives
  // (10, 0, 5).
  EXPECT_NEAR(Vector3::Distance(b.transform().position(), {10, 0, 5}), 0.0f, 1e-5f);

  // Overrides change only the instance they belong to and only the fields they name.
  EXPECT_EQ(a->GetComponent<Health>()->MaxHealth, 7);
  // The template writes no MaxHealth, so 100 is the component's default.
  EXPECT_EQ(b.GetComponent<Health>()->MaxHealth, 100);
  // Walks root, Arm, Muzzle, the same route that the override spells as "Arm/Muzzle".
  SceneObject& aMuzzle = a->transform().GetChild(0).GetChild(0).sceneObject();
  SceneObject& bMuzzle = b.transform().GetChild(0).GetChild(0).sceneObject();
  EXPECT_EQ(aMuzzle.GetComponent<Gun>()->ammo, 9);
  EXPECT_EQ(aMuzzle.GetComponent<Gun>()->burst, std::vector<int>{4});
  // 3 is what the template writes for this gun, while {1, 2} is the component's default, since the
  // template leaves burst out.
  EXPECT_EQ(bMuzzle.GetComponent<Gun>()->ammo, 3);
  EXPECT_EQ(bMuzzle.GetComponent<Gun>()->burst, (std::vector<int>{1, 2}));

  // References inside each copy point at that copy, overridden components included.
  for (SceneObject* s : {a, &b}) {
    auto* gun = s->GetComponent<Gun>();
    EXPECT_EQ(gun->muzzle.get(), &s->transform().GetChild(0));
    EXPECT_EQ(gun->health.get(), s->GetComponent<Health>());
    EXPECT_TRUE(gun->sawMuzzleInAwake);
  }
  // Id 1 is Holder in the scene but the root in the template. A reference written in the template
  // must follow the template's ids, so it ends at the copy's root and not at Holder.
  EXPECT_EQ(aMuzzle.GetComponent<Gun>()->owner.get(), a);
  EXPECT_EQ(bMuzzle.GetComponent<Gun>()->owner.get(), &b);

  // The rest of the scene reaches an instance's root object, transform and components by its id.
  auto* gun = watcher->GetComponent<Gun>();
  // The same id 5 serves as an object here and as a transform in the next check; the type of the
  // field decides which part of the copy it gets. In the same way id 6 yields the Health of the
  // other copy.
  EXPECT_EQ(gun->owner.get(), a);
  EXPECT_EQ(gun->muzzle.get(), &a->transform());
  EXPECT_EQ(gun->health.get(), b.GetComponent<Health>());
  // The event targets id 6, so it has to switch off the copy under Holder.
  gun->onShot.Invoke();
  EXPECT_FALSE(b.activeSelf());
}

// One broken scene and the complete message expected for it.
struct BadInstance {
  const char* what;
  std::string entry;  // the first object of the scene
  std::string error;
};

// Deriving from the template fixture puts templates/Soldier.json in place for each case.
class BadInstanceTest : public TemplateInstanceTest, public testing::WithParamInterface<BadInstance> {};

TEST_P(BadInstanceTest, NamesTheEntryAndTheOverride) {
  // Compared with the count before the build, so the check doesn't depend on what the scene
  // already holds.
  const size_t before = engine.activeScene().objectCount();
  // The entry is pasted into the array as raw text, so it may hold more than one object, as "child
  // of an instance" does. The sound object "Other" after it must not be built either.
  EXPECT_TRUE(Build(R"({"objects": [)" + GetParam().entry + R"(, {"id": 9, "name": "Other"}]})").empty());
  EXPECT_EQ(engine.activeScene().objectCount(), before);
  EXPECT_THAT(Messages(), testing::Contains(GetParam().error));
}

// Takes raw JSON for the overrides, which lets the "not a list" case pass an object instead of an
// array. The fixed id 5 is why these messages say "(id 5)".
std::string Soldier(const std::string& overrides) {
  return R"({"id": 5, "template": "templates/Soldier.json", "overrides": )" + overrides + "}";
}

INSTANTIATE_TEST_SUITE_P(
    Errors, BadInstanceTest,
    testing::Values(
        BadInstance{"missing template", R"({"template": "templates/Gone.json"})",
                    "test.json: /objects/0/template: cannot load template 'templates/Gone.json'"},
        BadInstance{"template not a path", R"({"template": 3})",
                    "test.json: /objects/0/template: expected a template path (a string), got an integer"},
        BadInstance{"key of plain objects", R"({"template": "templates/Soldier.json", "components": []})",
                    "test.json: /objects/0/components: unknown key \"components\""},
        BadInstance{"no such object", Soldier(R"([{"object": "Arm/Leg", "type": "Gun", "fields": {}}])"),
                    "test.json: /objects/0 (id 5)/overrides/0/object: no object \"Arm/Leg\" below the root of templates/Soldier.json"},
        BadInstance{"no such component", Soldier(R"([{}, {"object": "Arm", "type": "Gun", "fields": {}}])"),
                    "test.json: /objects/0 (id 5)/overrides/1/type: the object \"Arm\" of templates/Soldier.json has no Gun"},
        BadInstance{"wrong value", Soldier(R"([{"type": "Gun", "fields": {}}, {"type": "Health", "fields": {"MaxHealth": "lots"}}])"),
                    "test.json: /objects/0 (id 5)/overrides/1 (Health).MaxHealth: expected an integer, got a string"},
        BadInstance{"unknown field", Soldier(R"([{"object": "Arm/Muzzle", "type": "Gun", "fields": {"amo": 1}}])"),
                    "test.json: /objects/0 (id 5)/overrides/0 (Gun).amo: unknown field \"amo\" (did you mean \"ammo\"?)"},
        BadInstance{"unknown override key", Soldier(R"([{"type": "Gun", "feilds": {}}])"),
                    "test.json: /objects/0 (id 5)/overrides/0/feilds: unknown key \"feilds\" (did you mean \"fields\"?)"},
        BadInstance{"not a list", Soldier(R"({"type": "Gun"})"),
                    "test.json: /objects/0 (id 5)/overrides: expected an array of overrides, got an object"},
        BadInstance{"child of an instance", R"({"id": 5, "template": "templates/Soldier.json"}, {"parent": 5})",
                    "test.json: /objects/1/parent: local id 5 names a template instance, which cannot be a parent"}),
    [](const auto& info) {
      // Test names may hold only letters, digits and underscores, so "not a list" becomes
      // "not_a_list". Names must stay unique after this change. The cast is needed because isalnum
      // is undefined for negative char values.
      std::string n = info.param.what;
      for (char& c : n) c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
      return n;
    });

TEST_F(TemplateInstanceTest, CheckAssetsReportsABrokenOverrideInTheScene) {
  // The build list names the scene "Level"; the fault is then expected under scenes/Level.json.
  Write("build.json", R"({"scenes": ["Level"]})");
  Write("scenes/Level.json", R"({"objects": [{"template": "templates/Soldier.json",
    "overrides": [{"type": "Health", "fields": {"Team": true}}]}]})");
  std::ostringstream out;
  // One fault gives a result of 1, and the exact comparison below allows no further output.
  EXPECT_EQ(CheckAssets(engine, out), 1) << out.str();
  EXPECT_EQ(out.str(), root.generic_string() +
                           "/scenes/Level.json: /objects/0/overrides/0 (Health).Team: expected an integer, got a boolean\n");
}

}  // namespace
}  // namespace nox::test
