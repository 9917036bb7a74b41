#include <gmock/gmock.h>

#include <sstream>

#include "engine/assets/AssetChecker.h"
#include "engine/assets/AssetFixture.h"

namespace nox::test {
namespace {

TEST_F(AssetTest, ExampleAssetsPassTheCheck) {
  Engine fresh;
  AssetDatabase::Install(fresh, "tests/data/assets");
  fresh.components().Register<Health>("Health");
  fresh.components().Register<Gun>("Gun");
  std::ostringstream out;
  EXPECT_EQ(CheckAssets(fresh, out), 0) << out.str();
}

TEST_F(AssetTest, CheckPrintsEveryErrorOnceAndCountsThem) {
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

  Write("build.json", R"({"scenes": ["Boot", "Gone"]})");
  out.str("");
  EXPECT_EQ(CheckAssets(engine, out), 4) << out.str();
  EXPECT_EQ(out.str(), r + "/scenes/Boot.json: /objects/0/components/0 (Gun).ammo: expected an integer, got a string\n" +
                           r + "/templates/Bad.json: /objects/0/components/0/type: unknown component type 'Nope'\n" +
                           r + "/scenes/Boot.json: /objects/0/components/0 (Gun).boltTemplate: cannot load asset 'templates/Bad.json'\n" +
                           r + "/scenes/Gone.json: cannot be read (missing or not permitted)\n");
}

}  // namespace
}  // namespace nox::test
