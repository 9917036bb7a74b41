/*
 * Runs CheckAssets over whole asset folders and compares the number it returns with the text it
 * prints. Most folders are written file by file into the fixture's temporary root, and the
 * component types they mention are registered on the engine before the check. Expected texts are
 * compared in full where possible, so the order of the errors and their not being repeated are
 * tested too.
 */
#include <gmock/gmock.h>

#include <sstream>
#include <stdexcept>

#include "engine/assets/AssetChecker.h"
#include "engine/assets/AssetFixture.h"

namespace nox::test {
namespace {

// Uses its own engine because the fixture's engine already has a database on the temporary root.
// That new engine knows no test components, so the ones the example files use are registered
// again.
TEST_F(AssetTest, ExampleAssetsPassTheCheck) {
  Engine fresh;
  AssetDatabase::Install(fresh, "tests/data/assets");
  fresh.components().Register<Health>("Health");
  fresh.components().Register<Gun>("Gun");
  std::ostringstream out;
  EXPECT_EQ(CheckAssets(fresh, out), 0) << out.str();
}

TEST_F(AssetTest, CheckPrintsEveryErrorOnceAndCountsThem) {
  // The entry ../x stands at index 2, which gives the place /scenes/2 in the expected message.
  Write("build.json", R"({"scenes": ["Boot", "Gone", "../x"]})");
  Write("scenes/Boot.json", R"({"objects": [{"components": [{"type": "Gun", "fields": {"ammo": "many", "boltTemplate": "templates/Bad.json"}}]}]})");
  Write("templates/Bad.json", R"({"objects": [{"components": [{"type": "Nope"}]}]})");
  Write("templates/Good.json", R"({"objects": [{}]})");
  Write("notes.txt", "no loader, not checked");
  std::ostringstream out;
  const int count = CheckAssets(engine, out);
  const std::string r = root.generic_string();
  // With the build list broken, the scene files are still checked (as templates).
  EXPECT_EQ(count, 4) << out.str();
  EXPECT_EQ(out.str().substr(0, out.str().find('\n')),
            r + "/build.json: /scenes/2: expected a scene name without '/', got \"../x\"");

  // Replaces the first build list. The bad entry is gone, but now the missing Gone scene is
  // reported, so the total is 4 again.
  Write("build.json", R"({"scenes": ["Boot", "Gone"]})");
  // Drops the text of the first run, since the full output is compared next.
  out.str("");
  EXPECT_EQ(CheckAssets(engine, out), 4) << out.str();
  // Bad.json is reached both through the gun's boltTemplate and as a template in its own right,
  // yet its unknown type is printed once. That error comes before the one for the field that
  // refers to the file.
  EXPECT_EQ(out.str(), r + "/scenes/Boot.json: /objects/0/components/0 (Gun).ammo: expected an integer, got a string\n" +
                           r + "/templates/Bad.json: /objects/0/components/0/type: unknown component type 'Nope'\n" +
                           r + "/scenes/Boot.json: /objects/0/components/0 (Gun).boltTemplate: cannot load asset 'templates/Bad.json'\n" +
                           r + "/scenes/Gone.json: cannot be read (missing or not permitted)\n");
}

// A door of a game: leads to a scene, and opens by name. Its operation needs
// a system the checker's probe never has, as many game operations do.
struct Door : Behaviour {
  std::string scene;
  int opened = 0;
  void VisitFields(FieldVisitor& v) override {
    v.Field("scene", scene, kFieldSceneName);
    v.Field("onOpen", onOpen);
  }
  bool Call(std::string_view method, const CallArg&) override {
    // A throw is not the same as a missing operation: Open recognises the name and then fails, and
    // the check must count it as answered.
    if (method == "Open") {
      ++opened;
      throw std::logic_error("no door system is installed");
    }
    // False tells the caller that no such operation exists here, which is what the check reports.
    return method == "Knock";
  }
  EventList onOpen;
};

TEST_F(AssetTest, CheckFindsCallsNobodyAnswersAndScenesOutsideTheBuild) {
  engine.components().Register<Door>("Door");
  Write("build.json", R"({"scenes": ["Boot"]})");
  // Of the seven calls two are wrong. A call to an object id may be answered by one of its
  // components, so Press on 1 reaches the Button, and SetActive is accepted on the object although
  // neither component answers it. A call to a component id must be answered by that component:
  // Press on 3 fails because Health has no such operation, even though the Button beside it does.
  Write("scenes/Boot.json", R"({"objects": [
    {"id": 1, "name": "Window", "components": [{"type": "Button", "id": 2}, {"type": "Health", "id": 3}]},
    {"id": 4, "name": "Exit", "components": [{"type": "Door", "id": 5, "fields": {"scene": "Boot", "onOpen": [
      {"target": 1, "method": "Press"}, {"target": 2, "method": "Press", "arg": "x"}, {"target": 1, "method": "SetActive", "arg": false},
      {"target": 5, "method": "Open"}, {"target": 4, "method": "Knock"},
      {"target": 1, "method": "Pres"}, {"target": 3, "method": "Press"}]}}]}]})");
  // Gives two errors: the file itself is not in the build list, and neither is the scene its door
  // leads to.
  Write("scenes/Extra.json", R"({"objects": [{"name": "A"}, {"name": "B", "components": [{"type": "Door", "fields": {"scene": "Level 9"}}]}]})");
  // The object has no name, so the place shows just its id and the message uses Object.
  Write("templates/Trap.json", R"({"objects": [{"id": 1, "components": [{"type": "Door", "fields": {"onOpen": [{"target": 1, "method": "Spring"}]}}]}]})");
  std::ostringstream out;
  const int count = CheckAssets(engine, out);
  const std::string r = root.generic_string();
  EXPECT_EQ(count, 5) << out.str();
  EXPECT_EQ(out.str(),
            r + "/scenes/Boot.json: /objects/1 (Exit, id 4)/components/0 (Door).onOpen: event call 'Pres': no component of 'Window' (id 1) answers it\n" +
            r + "/scenes/Boot.json: /objects/1 (Exit, id 4)/components/0 (Door).onOpen: event call 'Press': Health on 'Window' (id 1) does not answer it\n" +
            r + "/scenes/Extra.json: scene 'Extra' is not in the build list (build.json)\n" +
            r + "/scenes/Extra.json: /objects/1 (B)/components/0 (Door).scene: scene 'Level 9' is not in the build list\n" +
            r + "/templates/Trap.json: /objects/0 (id 1)/components/0 (Door).onOpen: event call 'Spring': no component of 'Object' (id 1) answers it\n");
  // The exception thrown by Open during the check must not end up as an error in the engine's log.
  EXPECT_EQ(engine.log().Count(LogLevel::Error), 0u);
}

}  // namespace
}  // namespace nox::test
