// Shipped folders with one value broken that loading alone would let through
// or report late (at the click, at the load): check-assets names each, with
// its file, place and field.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <ostream>
#include <sstream>

#include "ScratchAssets.h"
#include "app/AppOptions.h"
#include "app/AppRunner.h"

namespace nox::test {
namespace {

using OJson = nlohmann::ordered_json;

// The fields object of the first component of `type` in a scene text.
OJson& FieldsOf(OJson& scene, const std::string& type) {
  // Components of the type that have no fields are passed over. The result refers into the scene,
  // so assigning through it edits the document itself, and a missing type throws instead of
  // leaving the scene unbroken.
  for (OJson& o : scene["objects"])
    if (o.contains("components"))
      for (OJson& c : o["components"])
        if (c["type"] == type && c.contains("fields")) return c["fields"];
  throw std::logic_error("no " + type + " in the scene");
}

// Recognises an event by shape, not by field name: a non-empty array whose first element is an
// object with a "method" key. The reference points into the scene, so the caller can rename the
// call in place.
OJson& FirstEventCall(OJson& scene) {
  for (OJson& o : scene["objects"])
    if (o.contains("components"))
      for (OJson& c : o["components"])
        if (c.contains("fields"))
          for (auto& [name, value] : c["fields"].items())
            if (value.is_array() && !value.empty() && value[0].is_object() && value[0].contains("method"))
              return value[0];
  throw std::logic_error("no event call in the scene");
}

// One deliberate fault. The edit is a plain function pointer, so the lambdas in the table cannot
// capture anything, and the message is a piece of the expected output, not the whole of it.
struct Broken {
  const char* what;
  const char* file;
  void (*edit)(OJson& scene);
  const char* message;
};

// Printed by what is broken, so the test list reads as the cases.
void PrintTo(const Broken& b, std::ostream* os) { *os << b.what; }

// Several messages spell out "/objects/0 (Level, id 1)", so they hold only while the first object
// of Level 1 keeps that name and id. The misspelt field is added beside the correct "size", which
// leaves the component complete, with the unknown name as its one fault.
const Broken kCases[] = {
    {"huge mass", "scenes/Level 1.json", [](OJson& s) { FieldsOf(s, "Rigidbody")["mass"] = 1e38; },
     "(Rigidbody).mass: 1e+38 is outside the sound range 0.001 to 100000"},
    {"negative box", "scenes/Level 1.json", [](OJson& s) { FieldsOf(s, "BoxCollider")["size"] = {4, -1, 4}; },
     "(BoxCollider).size: -1 is outside the sound range"},
    {"zero sphere", "scenes/Level 1.json", [](OJson& s) { FieldsOf(s, "SphereCollider")["radius"] = 0; },
     "(SphereCollider).radius: 0 is outside the sound range"},
    {"zero scale", "scenes/Level 1.json", [](OJson& s) { s["objects"][0]["scale"] = {1, 0, 1}; },
     "scenes/Level 1.json: /objects/0 (Level, id 1)/scale: 0 is outside the sound range"},
    {"far position", "scenes/Level 1.json", [](OJson& s) { s["objects"][0]["position"] = {0, 0, 3e38}; },
     "scenes/Level 1.json: /objects/0 (Level, id 1)/position: 3e+38 is outside the sound range"},
    {"misspelt field", "scenes/Level 1.json",
     [](OJson& s) { FieldsOf(s, "BoxCollider")["szie"] = FieldsOf(s, "BoxCollider")["size"]; },
     "(BoxCollider).szie: unknown field \"szie\" (did you mean \"size\"?)"},
    {"misspelt component", "scenes/Level 1.json", [](OJson& s) { s["objects"][0]["components"][0]["type"] = "LevelManger"; },
     "scenes/Level 1.json: /objects/0 (Level, id 1)/components/0/type: unknown component type 'LevelManger' (did you mean "
     "\"LevelManager\"?)"},
    {"unknown main scene", "scenes/Boot.json", [](OJson& s) { FieldsOf(s, "ScenesLoader")["mainScene"] = "Level 9"; },
     "(ScenesLoader).mainScene: scene 'Level 9' is not in the build list"},
    {"misspelt call", "scenes/Boot.json", [](OJson& s) { FirstEventCall(s)["method"] = "OnPrivacyPolicyy"; },
     "event call 'OnPrivacyPolicyy': no component of"},
};

class BrokenAssetCheckTest : public ::testing::TestWithParam<Broken> {
 protected:
  // Runs the command in-process through the same option parsing and runner types as the
  // application, and returns its exit code. Both streams are joined, so a test need not know which
  // one carries a message. The parse check is an EXPECT because ASSERT cannot be used in a
  // function that returns a value.
  int Check(std::string& out) {
    app::AppOptions options;
    std::string error;
    EXPECT_TRUE(app::ParseOptions({"check-assets", "--assets", assets.root().string()}, options, error)) << error;
    std::ostringstream o, e;
    int rc = app::AppRunner(options, o, e).Run();
    out = o.str() + e.str();
    return rc;
  }
  ScratchAssets assets;
};

// The edit is applied to the shipped text and written to the scratch copy only, so the cases do
// not affect one another.
TEST_P(BrokenAssetCheckTest, CheckNamesTheValue) {
  OJson scene = OJson::parse(ScratchAssets::Shipped(GetParam().file));
  GetParam().edit(scene);
  assets.Write(GetParam().file, scene.dump(1));
  std::string out;
  EXPECT_EQ(Check(out), 1);
  EXPECT_NE(out.find(GetParam().message), std::string::npos) << out;
  EXPECT_NE(out.find("1 asset error(s)"), std::string::npos) << out;
}

// Turns "zero sphere" into zero_sphere, since test names may not contain spaces.
INSTANTIATE_TEST_SUITE_P(Cases, BrokenAssetCheckTest, ::testing::ValuesIn(kCases), [](const auto& info) {
  std::string n = info.param.what;
  for (char& c : n) c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  return n;
});

// Level 2 is a sound scene that the build list does not name, and Level 3 is not readable at all.
// Both must be reported in the same run.
TEST(BrokenAssetCheck, ASceneLeftOutOfTheBuildIsNamedAsSuch) {
  ScratchAssets assets;
  assets.Write("scenes/Level 2.json", ScratchAssets::Shipped("scenes/Level 1.json"));
  std::string text = ScratchAssets::Shipped("scenes/Level 1.json");
  // Edited as text because 1e999 is beyond the range of a double and could not be written out from
  // a parsed document. The 13 characters replaced are the key, colon, space and bracket. If that
  // spelling is not found, replace throws.
  text.replace(text.find("\"position\": ["), 13, "\"position\": [1e999, ");
  assets.Write("scenes/Level 3.json", text);
  app::AppOptions options;
  std::string error;
  ASSERT_TRUE(app::ParseOptions({"check-assets", "--assets", assets.root().string()}, options, error)) << error;
  std::ostringstream out, err;
  EXPECT_EQ(app::AppRunner(options, out, err).Run(), 1);
  EXPECT_NE(out.str().find("scenes/Level 2.json: scene 'Level 2' is not in the build list (build.json)"),
            std::string::npos)
      << out.str();
  EXPECT_NE(out.str().find("scenes/Level 3.json: not valid JSON: number overflow parsing '1e999'"), std::string::npos)
      << out.str();
  // The stray scenes must be described as scenes, so the word "template" anywhere in the output
  // fails the test.
  EXPECT_EQ(out.str().find("template"), std::string::npos) << out.str();
}

}  // namespace
}  // namespace nox::test
