/*
 * Turns scene text into live objects, writes objects back to text, and checks the messages for
 * faulty files. The good scene shows which values are set and which stay at their defaults, and
 * the round trip compares objects made in code with their copies. A table of broken texts fixes
 * the exact path and reason of each error, together with the rule that a faulty file adds no
 * objects. The remaining tests cover several errors in one file, event lists, and reading a scene
 * file again after it was edited.
 */
#include <gmock/gmock.h>

#include <ostream>

#include "engine/assets/SceneWriter.h"
#include "engine/assets/AssetFixture.h"

namespace nox::test {
namespace {

// Leaves out some fields on purpose, such as Team, ammo and offset, and fills others only in part,
// so that defaults can be told from written values. The muzzle is listed after the gun that refers
// to it, so the reference points forward in the file.
constexpr const char* kScene = R"({
  "objects": [
    {"id": 1, "name": "Soldier", "layer": 3, "position": [1, 2, 3], "rotation": [0, 90, 0],
     "components": [
       {"type": "Health", "id": 10, "fields": {"MaxHealth": 40}},
       {"type": "Gun", "id": 11, "fields": {
          "shootCooldown": 0.25, "label": "rifle", "mode": 1, "tint": [1, 0, 0],
          "muzzle": 2, "owner": 1, "health": 10, "burst": [3, 4, 5],
          "slots": [{"bone": "spine"}, {"weight": 0.5}], "grip": {"weight": 2}}}]},
    {"id": 2, "name": "Muzzle", "parent": 1, "position": [0, 0, 1], "active": false}
  ]
})";

TEST_F(AssetTest, WrittenValuesAreSetAndTheRestKeepTheirDefaults) {
  std::vector<SceneObject*> roots = Build(kScene);
  // The second object names the first as its parent, so only one root comes back. The messages are
  // printed because a failed build returns no roots.
  ASSERT_EQ(roots.size(), 1u) << testing::PrintToString(Messages());
  SceneObject& soldier = *roots[0];
  EXPECT_EQ(soldier.name, "Soldier");
  EXPECT_EQ(soldier.layer, 3);
  EXPECT_NEAR(soldier.transform().eulerAngles().y, 90.0f, 1e-3f);
  auto* gun = soldier.GetComponent<Gun>();
  auto* health = soldier.GetComponent<Health>();
  ASSERT_TRUE(gun && health);
  EXPECT_EQ(health->MaxHealth, 40);
  EXPECT_EQ(health->Team, 1);  // not written: constructor default
  EXPECT_FLOAT_EQ(gun->shootCooldown, 0.25f);
  EXPECT_EQ(gun->ammo, 10);
  EXPECT_EQ(gun->label, "rifle");
  // The file gives the mode as the number 1, which has to arrive as the enum value Burst.
  EXPECT_EQ(gun->mode, FireMode::Burst);
  // The file gives three numbers for the tint, and alpha stays at 1.
  EXPECT_FLOAT_EQ(gun->tint.a, 1.0f);
  EXPECT_FLOAT_EQ(gun->offset.y, 1.0f);
  EXPECT_EQ(gun->burst, (std::vector<int>{3, 4, 5}));
  ASSERT_EQ(gun->slots.size(), 2u);
  // Each list element starts from its own defaults. The first names only the bone and keeps weight
  // 1, the second gives only the weight and keeps the bone "hand".
  EXPECT_EQ(gun->slots[0].bone, "spine");
  EXPECT_FLOAT_EQ(gun->slots[0].weight, 1.0f);
  EXPECT_EQ(gun->slots[1].bone, "hand");
  EXPECT_FLOAT_EQ(gun->slots[1].weight, 0.5f);
  // A nested struct works the same way: only weight is written, so the bone stays at its default.
  EXPECT_EQ(gun->grip.bone, "hand");
  EXPECT_FLOAT_EQ(gun->grip.weight, 2.0f);

  ASSERT_EQ(soldier.transform().childCount(), 1);
  Transform& muzzle = soldier.transform().GetChild(0);
  EXPECT_EQ(gun->muzzle.get(), &muzzle);
  EXPECT_EQ(gun->owner.get(), &soldier);
  EXPECT_EQ(gun->health.get(), health);
  // References must be filled in before Awake runs, since components may use them there.
  EXPECT_TRUE(gun->sawMuzzleInAwake);
  // An object written as inactive is still created and can still be referred to, as the gun's
  // muzzle shows.
  EXPECT_FALSE(muzzle.sceneObject().activeSelf());
  EXPECT_NEAR(muzzle.position().x, 2.0f, 1e-4f);  // (0,0,1) turned 90 degrees about Y, plus (1,2,3)
}

// Writing a scene made in code and reading it back gives the same objects.
TEST_F(AssetTest, SceneSurvivesWriteAndRead) {
  // The values set from here on differ from the defaults where they are checked later, because a
  // value equal to its default would come back even if it was never written.
  SceneObject& a = Make("A");
  a.transform().SetLocalPosition({4, 5, 6});
  a.transform().SetLocalEulerAngles({10, 20, 30});
  a.layer = 7;
  SceneObject& b = Make("B", &a.transform());
  b.isStatic = true;
  b.SetActive(false);
  auto& health = b.AddComponent<Health>();
  health.Team = 0;
  auto& gun = a.AddComponent<Gun>();
  gun.shootCooldown = 1.5f;
  gun.aim = Quaternion::Euler(0, 45, 0);
  // These three links lead to a child's transform, to the gun's own object and to a component on
  // the child, so the written text needs ids for each of these kinds.
  gun.muzzle = &b.transform();
  gun.owner = &a;
  gun.health = &health;
  gun.slots = {{"head", 0.3f}};
  gun.SetEnabled(false);

  // Only the root is passed in; its child and the components have to be written along with it.
  std::string text = WriteSceneObjects(engine.components(), {&a});
  // The originals stay alive while the copy is built. A reference that wrongly led back to them
  // would be valid, so the checks below compare addresses with the parts of the copy.
  std::vector<SceneObject*> roots = Build(text);
  ASSERT_EQ(roots.size(), 1u) << testing::PrintToString(Messages());
  SceneObject& a2 = *roots[0];
  ASSERT_NE(&a2, &a);
  SceneObject& b2 = a2.transform().GetChild(0).sceneObject();
  auto* gun2 = a2.GetComponent<Gun>();
  ASSERT_NE(gun2, nullptr);
  EXPECT_EQ(a2.layer, 7);
  EXPECT_TRUE(b2.isStatic);
  EXPECT_FALSE(b2.activeSelf());
  EXPECT_FALSE(gun2->enabled());
  EXPECT_FLOAT_EQ(gun2->shootCooldown, 1.5f);
  // Rotations are compared by the angle between them, which allows for rounding on the way through
  // Euler angles or text.
  EXPECT_NEAR(Quaternion::Angle(gun2->aim, gun.aim), 0.0f, 1e-3f);
  EXPECT_NEAR(Quaternion::Angle(a2.transform().rotation(), a.transform().rotation()), 0.0f, 1e-3f);
  EXPECT_EQ(gun2->muzzle.get(), &b2.transform());
  EXPECT_EQ(gun2->owner.get(), &a2);
  EXPECT_EQ(gun2->health.get(), b2.GetComponent<Health>());
  // Team defaults to 1, so a 0 here proves that the value went through the text.
  EXPECT_EQ(b2.GetComponent<Health>()->Team, 0);
  ASSERT_EQ(gun2->slots.size(), 1u);
  EXPECT_EQ(gun2->slots[0].bone, "head");
  // And writing the copy gives the same text.
  EXPECT_EQ(WriteSceneObjects(engine.components(), {&a2}), text);
}

// A broken text with the whole message expected for it; the first member also names the test.
struct BadFile {
  const char* what;
  std::string text;
  std::string error;
};

// Wraps a fields object in a scene whose gun is the second component of object 1. That is why the
// messages for these cases start with "/objects/0 (id 1)/components/1 (Gun)". The Health with id 2
// is there for reference cases to point at.
std::string GunFile(const std::string& fields) {
  return R"({"objects": [{"id": 1, "components": [{"type": "Health", "id": 2}, {"type": "Gun", "fields": )" + fields +
         "}]}]}";
}

// Printed by what is wrong, so the test list reads as the cases.
void PrintTo(const BadFile& b, std::ostream* os) { *os << b.what; }

class BadFileTest : public AssetTest, public testing::WithParamInterface<BadFile> {};

TEST_P(BadFileTest, NamesFilePathComponentAndField) {
  // Taken before the build so that the comparison holds whatever the scene already contains.
  const size_t before = engine.activeScene().objectCount();
  EXPECT_TRUE(Build(GetParam().text).empty());
  EXPECT_EQ(engine.activeScene().objectCount(), before);  // nothing half-built
  // Looks for the one message among possibly several, because a single fault may lead to others.
  EXPECT_THAT(Messages(), testing::Contains(GetParam().error));
}

// Several cases differ only in the stage that refuses them. 1e300 fits a double but not a float,
// so the JSON parses and the field reports "out of range", while 1e999 overflows the double and
// fails in the JSON parser. The truncated text is 25 characters long, so its error is placed at
// column 26, just past the end. An "(id 1)" appears in a path only when the object carries that
// id. Changing the wording of a message means changing it here too.
INSTANTIATE_TEST_SUITE_P(
    Errors, BadFileTest,
    testing::Values(
        BadFile{"wrong type", GunFile(R"({"shootCooldown": "fast"})"),
                "test.json: /objects/0 (id 1)/components/1 (Gun).shootCooldown: expected a number, got a string"},
        BadFile{"number beyond float range", GunFile(R"({"shootCooldown": 1e300})"),
                "test.json: /objects/0 (id 1)/components/1 (Gun).shootCooldown: number out of range"},
        BadFile{"number outside its sound range", GunFile(R"({"weight": 1e38})"),
                "test.json: /objects/0 (id 1)/components/1 (Gun).weight: 1e+38 is outside the sound range 0.001 to 100000"},
        BadFile{"zero in a ranged vector", GunFile(R"({"bounds": [1, 0, 1]})"),
                "test.json: /objects/0 (id 1)/components/1 (Gun).bounds: 0 is outside the sound range 0.001 to 10000"},
        BadFile{"negative in a ranged vector", GunFile(R"({"bounds": [1, 1, -2]})"),
                "test.json: /objects/0 (id 1)/components/1 (Gun).bounds: -2 is outside the sound range 0.001 to 10000"},
        BadFile{"zero scale", R"({"objects": [{"scale": [1, 0, 1]}]})",
                "test.json: /objects/0/scale: 0 is outside the sound range 0.001 to 10000"},
        BadFile{"position far out", R"({"objects": [{"position": [0, 3e38, 0]}]})",
                "test.json: /objects/0/position: 3e+38 is outside the sound range -100000 to 100000"},
        BadFile{"position beyond any number", R"({"objects": [{"position": [1e999, 0, 0]}]})",
                "test.json: not valid JSON: number overflow parsing '1e999'"},
        BadFile{"fraction for an integer", GunFile(R"({"ammo": 1.5})"),
                "test.json: /objects/0 (id 1)/components/1 (Gun).ammo: expected an integer, got a number"},
        BadFile{"short vector", GunFile(R"({"offset": [1, 2]})"),
                "test.json: /objects/0 (id 1)/components/1 (Gun).offset: expected an array of 3 numbers, got an array of 2"},
        BadFile{"unknown field", GunFile(R"({"shootCoolDown": 1})"),
                "test.json: /objects/0 (id 1)/components/1 (Gun).shootCoolDown: unknown field \"shootCoolDown\" (did you mean \"shootCooldown\"?)"},
        BadFile{"unknown field in a struct", GunFile(R"({"grip": {"wieght": 1}})"),
                "test.json: /objects/0 (id 1)/components/1 (Gun).grip.wieght: unknown field \"wieght\" (did you mean \"weight\"?)"},
        BadFile{"bad list element", GunFile(R"({"slots": [{}, {"weight": true}]})"),
                "test.json: /objects/0 (id 1)/components/1 (Gun).slots[1].weight: expected a number, got a boolean"},
        BadFile{"dangling reference", GunFile(R"({"health": 99})"),
                "test.json: /objects/0 (id 1)/components/1 (Gun).health: local id 99 names nothing in this file"},
        BadFile{"reference of the wrong class", GunFile(R"({"health": 1, "muzzle": 2})"),
                "test.json: /objects/0 (id 1)/components/1 (Gun).muzzle: expected a reference to Transform, local id 2 names a Health"},
        BadFile{"unknown component type", R"({"objects": [{"components": [{"type": "Laser"}]}]})",
                "test.json: /objects/0/components/0/type: unknown component type 'Laser'"},
        BadFile{"required reference missing", R"({"objects": [{"components": [{"type": "Needy"}]}]})",
                "test.json: /objects/0/components/0 (Needy).health: required reference is missing"},
        BadFile{"required reference dangling", R"({"objects": [{"components": [{"type": "Needy", "fields": {"health": 5}}]}]})",
                "test.json: /objects/0/components/0 (Needy).health: local id 5 names nothing in this file"},
        BadFile{"unknown object key", R"({"objects": [{"nmae": "x"}]})", "test.json: /objects/0/nmae: unknown key \"nmae\" (did you mean \"name\"?)"},
        BadFile{"id used twice", R"({"objects": [{"id": 1}, {"id": 1}]})",
                "test.json: /objects/1 (id 1)/id: local id 1 is used twice in this file, first at /objects/0 (id 1)"},
        BadFile{"parent loop", R"({"objects": [{"id": 1, "parent": 2}, {"id": 2, "parent": 1}]})",
                "test.json: /objects/1 (id 2)/parent: the parent chain loops back to this object"},
        BadFile{"parent is a component", R"({"objects": [{"id": 1, "components": [{"type": "Health", "id": 2}]}, {"parent": 2}]})",
                "test.json: /objects/1/parent: local id 2 names a component, not an object"},
        BadFile{"bad asset path", GunFile(R"({"boltTemplate": "../../etc/passwd"})"),
                "test.json: /objects/0 (id 1)/components/1 (Gun).boltTemplate: cannot load asset '../../etc/passwd'"},
        BadFile{"truncated JSON", R"({"objects": [{"name": "a")",
                "test.json: not valid JSON: parse error at line 1, column 26: syntax error while parsing object - unexpected end of input; expected '}'"},
        BadFile{"not an object list", R"({"objects": 3})", "test.json: /objects: expected an array of objects, got an integer"}),
    [](const auto& info) {
      // Turns the description into a legal test name: "zero scale" becomes "zero_scale". Two
      // descriptions that differ only in punctuation would clash.
      std::string n = info.param.what;
      for (char& c : n) c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
      return n;
    });

TEST_F(AssetTest, EveryErrorOfAFileIsReported) {
  // Three separate faults: a string for an integer, a number for a string, and a field that
  // doesn't exist. Each must give one error, so neither a bad value nor an unknown name may stop
  // the check.
  Build(GunFile(R"({"ammo": "x", "label": 3, "nope": 1})"));
  EXPECT_EQ(errors.size(), 3u) << testing::PrintToString(Messages());
}

TEST_F(AssetTest, EventListsCallComponentsAndObjectsByName) {
  // Target 2 is the Button component and target 1 the object that holds it. A call that is
  // addressed to the object, like the second one, has to reach the Button as well.
  std::vector<SceneObject*> roots = Build(R"({"objects": [
    {"id": 1, "name": "Window", "components": [{"type": "Button", "id": 2}]},
    {"id": 3, "name": "Ok", "components": [{"type": "Gun", "fields": {"onShot": [
      {"target": 2, "method": "Press", "arg": "agree"},
      {"target": 1, "method": "Press", "arg": 5},
      {"target": 1, "method": "SetActive", "arg": false},
      {"target": 2, "method": "Missing"}]}}]}]})");
  // The unknown method "Missing" doesn't stop the scene from loading; it is reported only when the
  // event fires.
  ASSERT_EQ(roots.size(), 2u) << testing::PrintToString(Messages());
  auto* button = roots[0]->GetComponent<Button>();
  // Window is switched off by the third call, and the fourth must still be tried and logged.
  roots[1]->GetComponent<Gun>()->onShot.Invoke();
  // The list records the calls in the order of the file, with text and integer arguments both
  // shown after the colon.
  EXPECT_EQ(button->calls, (std::vector<std::string>{"Press:agree", "Press:5"}));
  EXPECT_FALSE(roots[0]->activeSelf());
  EXPECT_TRUE(engine.log().Contains(LogLevel::Error, "event call 'Missing' is not known on 'Window'"));
}


// A scene read again (a reload) gives the same objects; an edited file is
// read anew, and a broken one reports its fault every time it is asked for.
TEST_F(AssetTest, SceneFileReadAgainFollowsItsTextAndRepeatsItsErrors) {
  // Produces the same scene with a different object name, so a stale result shows up by its name.
  auto scene = [](const std::string& name) {
    return R"({"objects": [{"id": 1, "name": ")" + name + R"(", "components": [{"type": "Health"}]}]})";
  };
  // A failed parse yields an empty list, so it shows as a mismatch and the missing tree is never
  // dereferenced.
  auto names = [&](const std::optional<ObjectTree>& tree) {
    std::vector<std::string> out;
    if (tree)
      for (const ObjectDesc& o : tree->objects) out.push_back(o.name);
    return out;
  };
  Write("scenes/a.json", scene("First"));
  EXPECT_EQ(names(db->ParseTree("scenes/a.json", false, errors)), std::vector<std::string>{"First"});
  // The second read of the unchanged file must give the same objects as the first, whether or not
  // a result was kept.
  EXPECT_EQ(names(db->ParseTree("scenes/a.json", false, errors)), std::vector<std::string>{"First"});
  Write("scenes/a.json", scene("Second"));
  // Same path, new text: a result remembered for the path alone would still say "First".
  EXPECT_EQ(names(db->ParseTree("scenes/a.json", false, errors)), std::vector<std::string>{"Second"});
  // The reads so far share one error list, so this covers them all at once.
  EXPECT_TRUE(errors.empty());

  // "Helth" is no registered component type, which makes this one fault.
  Write("scenes/a.json", R"({"objects": [{"id": 1, "components": [{"type": "Helth"}]}]})");
  // The second round matters most: a failure that was remembered without its messages would give
  // no tree and no errors.
  for (int time = 0; time < 2; ++time) {
    // Makes the count below that of this round alone.
    errors.clear();
    EXPECT_FALSE(db->ParseTree("scenes/a.json", false, errors));
    EXPECT_EQ(errors.size(), 1u) << time;
  }
}

}  // namespace
}  // namespace nox::test
