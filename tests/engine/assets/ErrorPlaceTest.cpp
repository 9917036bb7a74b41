// Errors name the object they are about by its name and id, offer the
// nearest known name for a misspelt one, and name both places of an id
// used twice.
#include <gmock/gmock.h>

#include <ostream>
#include <sstream>

#include "engine/assets/AssetChecker.h"
#include "engine/assets/AssetFixture.h"
#include "engine/assets/NearestName.h"

namespace nox::test {
namespace {

// Supplies a field whose value is written as a key name, which the shared test components lack.
struct Binding : Behaviour {
  KeyCode key = KeyCode::Q;
  void VisitFields(FieldVisitor& v) override { v.Field("key", key); }
};

// Muzzle is the third object, /objects/2, and is reached from the root as Arm/Muzzle. Soldier's
// Gun is its second component, /components/1. The expected messages below rely on these positions
// and on the ids.
constexpr const char* kSoldier = R"({"objects": [
  {"id": 1, "name": "Soldier", "components": [{"type": "Health", "id": 10}, {"type": "Gun", "fields": {"health": 10}}]},
  {"id": 2, "name": "Arm", "parent": 1},
  {"id": 3, "name": "Muzzle", "parent": 2, "components": [{"type": "Gun"}]}]})";

// Adds the soldier template to the asset root before each test, so that scene texts can place
// copies of it and override their fields.
class ErrorPlaceTest : public AssetTest {
 protected:
  ErrorPlaceTest() {
    engine.components().Register<Binding>("Binding");
    Write("templates/Soldier.json", kSoldier);
  }
};

// One broken scene and the message it must produce. The text in what also becomes the test's name,
// so it has to differ between faults even after its punctuation is replaced.
struct Fault {
  const char* what;
  std::string objects;  // the scene's "objects" array, without brackets
  std::string error;
};

// GoogleTest finds this by argument lookup and prints the short name instead of the raw bytes of
// the struct.
void PrintTo(const Fault& f, std::ostream* os) { *os << f.what; }

class FaultTest : public ErrorPlaceTest, public testing::WithParamInterface<Fault> {};

TEST_P(FaultTest, ErrorNamesTheObjectAndTheNearestName) {
  // Build returns no objects when the text has an error, so a fault must stop the whole scene and
  // not just the faulty object.
  EXPECT_TRUE(Build(R"({"objects": [)" + GetParam().objects + "]}").empty());
  // Other errors may accompany the expected one; the message itself has to match in full.
  EXPECT_THAT(Messages(), testing::Contains(GetParam().error));
}

// Wraps components in one object whose name and id give the place /objects/0 (Crate, id 19) in the
// messages.
std::string Crate(const std::string& components) {
  return R"({"id": 19, "name": "Crate", "components": [)" + components + "]}";
}

// Wraps overrides in an instance of the soldier template. An override without an object path
// applies to the template's root.
std::string Guard(const std::string& overrides) {
  return R"({"id": 5, "name": "Guard", "template": "templates/Soldier.json", "overrides": [)" + overrides + "]}";
}

// Names too far from a known one get no suggestion. Objects and components share one set of ids,
// so a component with id 7 clashes with an object with id 7, and the error stands at the later
// use. In a place, a line break in a name becomes a question mark and a long name is cut after 40
// characters, which keeps each message on one readable line. The empty object path in an
// override's error means the template's root.
INSTANTIATE_TEST_SUITE_P(
    Faults, FaultTest,
    testing::Values(
        Fault{"misspelt field", Crate(R"({"type": "Gun", "fields": {"shootColdown": 1}})"),
              "test.json: /objects/0 (Crate, id 19)/components/0 (Gun).shootColdown: unknown field \"shootColdown\" "
              "(did you mean \"shootCooldown\"?)"},
        Fault{"field differing in case", Crate(R"({"type": "Health", "fields": {"maxHealth": 1}})"),
              "test.json: /objects/0 (Crate, id 19)/components/0 (Health).maxHealth: unknown field \"maxHealth\" "
              "(did you mean \"MaxHealth\"?)"},
        Fault{"wild field name", Crate(R"({"type": "Gun", "fields": {"banana": 1}})"),
              "test.json: /objects/0 (Crate, id 19)/components/0 (Gun).banana: unknown field \"banana\""},
        Fault{"misspelt field in a struct", Crate(R"({"type": "Gun", "fields": {"grip": {"bnoe": "arm"}}})"),
              "test.json: /objects/0 (Crate, id 19)/components/0 (Gun).grip.bnoe: unknown field \"bnoe\" "
              "(did you mean \"bone\"?)"},
        Fault{"misspelt component", Crate(R"({"type": "Gnu"})"),
              "test.json: /objects/0 (Crate, id 19)/components/0/type: unknown component type 'Gnu' (did you mean \"Gun\"?)"},
        Fault{"wild component", Crate(R"({"type": "Laser"})"),
              "test.json: /objects/0 (Crate, id 19)/components/0/type: unknown component type 'Laser'"},
        Fault{"misspelt key name", Crate(R"({"type": "Binding", "fields": {"key": "Spcae"}})"),
              "test.json: /objects/0 (Crate, id 19)/components/0 (Binding).key: unknown key name \"Spcae\" "
              "(did you mean \"Space\"?)"},
        Fault{"misspelt object key", R"({"id": 3, "nmae": "Crate"})",
              "test.json: /objects/0 (id 3)/nmae: unknown key \"nmae\" (did you mean \"name\"?)"},
        Fault{"misspelt component key", Crate(R"({"type": "Gun", "feilds": {}})"),
              "test.json: /objects/0 (Crate, id 19)/components/0 (Gun)/feilds: unknown key \"feilds\" (did you mean \"fields\"?)"},
        Fault{"misspelt event call key", Crate(R"({"type": "Gun", "fields": {"onShot": [{"target": 19, "methd": "Fire"}]}})"),
              "test.json: /objects/0 (Crate, id 19)/components/0 (Gun).onShot: unknown key 'methd' in an event call "
              "(did you mean \"method\"?)"},
        Fault{"id of an object used twice",
              R"({"id": 1, "name": "A", "components": [{"type": "Health", "id": 7}]}, {"id": 7, "name": "B"})",
              "test.json: /objects/1 (B, id 7)/id: local id 7 is used twice in this file, first at "
              "/objects/0 (A, id 1)/components/0 (Health)"},
        Fault{"id of a component used twice",
              R"({"id": 1, "name": "A"}, {"id": 2, "name": "B", "components": [{"type": "Gun", "id": 1}]})",
              "test.json: /objects/1 (B, id 2)/components/0 (Gun)/id: local id 1 is used twice in this file, first at "
              "/objects/0 (A, id 1)"},
        Fault{"wrong type inside a named object", Crate(R"({"type": "Gun", "fields": {"slots": [{}, {"weight": "heavy"}]}})"),
              "test.json: /objects/0 (Crate, id 19)/components/0 (Gun).slots[1].weight: expected a number, got a string"},
        Fault{"fields not an object", Crate(R"({"type": "Gun", "fields": []})"),
              "test.json: /objects/0 (Crate, id 19)/components/0 (Gun)/fields: expected an object of design values, got an "
              "array of 0"},
        Fault{"name with a line break", R"({"name": "Top\nShelf", "layer": 40})",
              "test.json: /objects/0 (Top?Shelf)/layer: expected a layer from 0 to 31, got 40"},
        Fault{"long name", R"({"name": "A crate that somebody named at great length, twice", "layer": 40})",
              "test.json: /objects/0 (A crate that somebody named at great len...)/layer: expected a layer from 0 to 31, "
              "got 40"},
        Fault{"wrong value in an override", Guard(R"({"type": "Health", "fields": {"MaxHealth": "lots"}})"),
              "test.json: /objects/0 (Guard, id 5)/overrides/0 (Health).MaxHealth: expected an integer, got a string"},
        Fault{"misspelt field in an override", Guard(R"({"object": "Arm/Muzzle", "type": "Gun", "fields": {"amo": 1}})"),
              "test.json: /objects/0 (Guard, id 5)/overrides/0 (Gun).amo: unknown field \"amo\" (did you mean \"ammo\"?)"},
        Fault{"misspelt object in an override", Guard(R"({"object": "Arm/Muzle", "type": "Gun", "fields": {}})"),
              "test.json: /objects/0 (Guard, id 5)/overrides/0/object: no object \"Arm/Muzle\" below the root of "
              "templates/Soldier.json (did you mean \"Arm/Muzzle\"?)"},
        Fault{"misspelt component in an override", Guard(R"({"type": "Helth", "fields": {}})"),
              "test.json: /objects/0 (Guard, id 5)/overrides/0/type: the object \"\" of templates/Soldier.json has no Helth "
              "(did you mean \"Health\"?)"},
        Fault{"misspelt override key", Guard(R"({"type": "Gun", "fileds": {}})"),
              "test.json: /objects/0 (Guard, id 5)/overrides/0/fileds: unknown key \"fileds\" (did you mean \"fields\"?)"}),
    [](const auto& info) {
      // Test names may hold only letters, digits and underscores, so misspelt field becomes
      // misspelt_field.
      std::string n = info.param.what;
      // The cast is needed because isalnum is undefined for negative values, which a plain char
      // can have.
      for (char& c : n) c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
      return n;
    });

// The limit grows with the length of the name. Four letters allow one edit, so szie finds size
// only because a swap of neighbours counts as one edit and not two. An empty name, or an empty
// list of known names, gives an empty result.
TEST(NearestName, OffersOnlyNamesWithinAThirdOfTheLength) {
  const std::vector<std::string_view> known = {"size", "center", "isTrigger", "shootCooldown"};
  EXPECT_EQ(NearestName("szie", known), "size");    // two letters swapped: one edit
  EXPECT_EQ(NearestName("SIZE", known), "size");    // case alone
  EXPECT_EQ(NearestName("centre", known), "center");
  EXPECT_EQ(NearestName("isTriger", known), "isTrigger");
  EXPECT_EQ(NearestName("shotCoolDwn", known), "shootCooldown");
  EXPECT_EQ(NearestName("sz", known), "");          // two edits from "size", too many for a short name
  EXPECT_EQ(NearestName("colour", known), "");
  EXPECT_EQ(NearestName("", known), "");
  EXPECT_EQ(NearestName("size", {}), "");
  // The hint starts with a space so that it can be added straight to a message, and it is empty
  // when nothing is near enough, so callers need no test of their own.
  EXPECT_EQ(DidYouMean("szie", known), " (did you mean \"size\"?)");
  EXPECT_EQ(DidYouMean("weight", known), "");
}

// The asset check names the objects of template files, and reports a call
// that an instance's override breaks at the entry that placed the copy,
// naming the place inside the template.
TEST_F(ErrorPlaceTest, CheckNamesTemplateObjectsAndInstanceEntries) {
  Write("build.json", R"({"scenes": ["Level"]})");
  // This fault lies in the template file itself, so it is reported there and not at an instance.
  Write("templates/Bolt.json", R"({"objects": [{"id": 1, "name": "Bolt", "components": [{"type": "Gun", "fields": {"amo": 1}}]}]})");
  // Targets in an override use the template's ids, so 2 is Arm and 3 is Muzzle, not objects of
  // this scene. Arm has no components and Muzzle has just a Gun, so neither call is answered. The
  // second override has no object path and therefore changes the Gun on the root.
  Write("scenes/Level.json", R"({"objects": [
    {"id": 5, "name": "Guard", "template": "templates/Soldier.json",
     "overrides": [{"object": "Arm/Muzzle", "type": "Gun", "fields": {"onShot": [{"target": 2, "method": "Fire"}]}},
                   {"type": "Gun", "fields": {"onShot": [{"target": 3, "method": "Press"}]}}]}]})");
  std::ostringstream out;
  const int count = CheckAssets(engine, out);
  const std::string r = root.generic_string();
  EXPECT_EQ(count, 3) << out.str();
  // The errors follow the order of objects in the template, not that of the overrides: the root's
  // Gun at /objects/0 comes before the one at /objects/2, although its override is written second.
  // Scene errors precede those of the template file.
  EXPECT_EQ(out.str(),
            r + "/scenes/Level.json: /objects/0 (Guard, id 5)/template: in templates/Soldier.json at /objects/0/components/1 "
                "(Gun).onShot: event call 'Press': no component of 'Muzzle' (id 3) answers it\n" +
            r + "/scenes/Level.json: /objects/0 (Guard, id 5)/template: in templates/Soldier.json at /objects/2 (Muzzle, id 3)"
                "/components/0 (Gun).onShot: event call 'Fire': no component of 'Arm' (id 2) answers it\n" +
            r + "/templates/Bolt.json: /objects/0 (Bolt, id 1)/components/0 (Gun).amo: unknown field \"amo\" (did you mean "
                "\"ammo\"?)\n");
}

}  // namespace
}  // namespace nox::test
