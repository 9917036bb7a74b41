// Damaged versions of every kind of asset file a user can edit, read through
// the loader the game uses for it. Each must fail with errors naming the
// file, or load cleanly; nothing may crash, hang or pass off broken text.
#include <gtest/gtest.h>

#include <ostream>

#include <nlohmann/json.hpp>

#include "Mutations.h"
#include "ScratchAssets.h"
#include "engine/animation/AnimationAssets.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/assets/BuildList.h"
#include "engine/audio/AudioComponents.h"
#include "engine/render/RenderAssets.h"
#include "engine/runtime/EngineRuntime.h"
#include "engine/runtime/LayerSettingsLoader.h"
#include "support/GameTest.h"

namespace nox::test {
namespace {

// A template made of one shipped object, and a material, since the
// shipped folder holds neither as a file of its own.
constexpr const char* kTemplate = "templates/Probe.json";
constexpr const char* kMaterial = "materials/Probe.mat.json";
constexpr const char* kMaterialText = R"({"shader": "standard", "color": [0.2, 0.4, 0.6, 1], "floats": {"gloss": 0.5}})";

// Takes the first parentless object in Level 1 that has more than one component and wraps it as
// the sole entry of an "objects" list. The ids of the object and its components are dropped. A
// level without such an object throws, which fails the test instead of leaving an empty probe.
std::string TemplateText() {
  auto scene = nlohmann::ordered_json::parse(ScratchAssets::Shipped("scenes/Level 1.json"));
  for (auto& o : scene["objects"])
    if (!o.contains("parent") && o.contains("components") && o["components"].size() > 1) {
      o.erase("id");
      for (auto& c : o["components"]) c.erase("id");
      return nlohmann::ordered_json{{"objects", {o}}}.dump(1);
    }
  throw std::runtime_error("no object with components in Level 1");
}

enum class Reader { Scene, Asset, Build };

struct Case {
  const char* path;
  Reader reader;
};

// GoogleTest finds this by argument lookup and prints the path where it would otherwise dump the
// raw bytes of the struct.
void PrintTo(const Case& c, std::ostream* os) { *os << c.path; }

class AssetFileRobustnessTest : public GameTest, public ::testing::WithParamInterface<Case> {
 protected:
  // Both folders must exist before the writes, because an output stream does not create missing
  // directories and Write would throw.
  AssetFileRobustnessTest() {
    RuntimeOptions options;
    options.assetRoot = scratch.root();
    options.dataDirectory = scratch.data();
    InstallEngineRuntime(engine, options);
    std::filesystem::create_directories(scratch.root() / "templates");
    std::filesystem::create_directories(scratch.root() / "materials");
    scratch.Write(kTemplate, TemplateText());
    scratch.Write(kMaterial, kMaterialText);
  }

  // The undamaged text that mutants are made from. The two probe files have no shipped
  // counterpart, so asking Shipped for them would throw.
  std::string Valid(const std::string& path) const {
    if (path == kTemplate) return TemplateText();
    if (path == kMaterial) return kMaterialText;
    return ScratchAssets::Shipped(path);
  }

  // Reads the file with a database of its own, so nothing a previous case
  // loaded is served from a cache. True when it loaded.
  bool Read(const Case& c, AssetErrors& errors) {
    AssetDatabase db(engine, scratch.root());
    RegisterRenderAssets(db);
    RegisterAnimationAssets(db);
    RegisterLayerSettingsLoader(db);
    RegisterAudioAssets(db);
    // Three entry points with different result types are reduced to one loaded-or-not answer, so
    // Check can hold them all to the same rules.
    switch (c.reader) {
      case Reader::Scene: return db.ParseTree(c.path, false, errors).has_value();
      case Reader::Build: return BuildList::Read(db, c.path, errors).has_value();
      case Reader::Asset: return db.Load(c.path, errors) != nullptr;
    }
    return false;
  }

  // Puts one mutant in place of the file and judges the outcome. Each call overwrites the mutant
  // before it, so a single scratch folder serves the whole loop.
  void Check(const Case& c, const Mutant& m) {
    scratch.Write(c.path, m.text);
    AssetErrors errors;
    const bool loaded = Read(c, errors);
    const std::string file = (scratch.root() / c.path).string();
    // A verdict on the text alone, independent of the loader under test. It binds in one
    // direction: text that is not JSON must fail, while valid JSON may load or be refused for its
    // values.
    const bool json = nlohmann::ordered_json::accept(m.text);
    SCOPED_TRACE(std::string(c.path) + ", " + m.what);
    if (!json) {
      EXPECT_FALSE(loaded) << "text that is not JSON loaded";
    }
    if (loaded) {
      EXPECT_TRUE(errors.empty()) << errors.front().ToString();
      return;
    }
    // The assertion returns from Check when the list is empty, which keeps errors.front() below
    // from reading an empty list.
    ASSERT_FALSE(errors.empty()) << "failed without saying why";
    bool named = false;
    // One error carrying this path is enough; others may point elsewhere, but none may have an
    // empty message.
    for (const AssetError& e : errors) {
      EXPECT_FALSE(e.message.empty()) << e.ToString();
      named = named || e.file == file;
    }
    EXPECT_TRUE(named) << "no error names the file; first: " << errors.front().ToString();
  }

  ScratchAssets scratch;
};

// The baseline for the two tests below: a loader that refused everything with a named error would
// pass both of them.
TEST_P(AssetFileRobustnessTest, ValidFileLoads) {
  AssetErrors errors;
  EXPECT_TRUE(Read(GetParam(), errors));
  for (const AssetError& e : errors) ADD_FAILURE() << e.ToString();
}

// At most 135 mutants per file: 2 blank texts, 40 cuts, 40 bit flips, 25 lines each deleted and
// doubled, and 3 blocks of random bytes. The fixed seed repeats the same set on each run.
TEST_P(AssetFileRobustnessTest, BrokenTextFailsWithTheFileNamed) {
  Mutations mutations(2024);
  for (const Mutant& m : mutations.Text(Valid(GetParam().path), 40, 40, 25)) Check(GetParam(), m);
}

// Up to 30 positions times 16 wrong values gives 480 mutants, and the malformed-number and
// deep-nesting texts add 10 more.
TEST_P(AssetFileRobustnessTest, WrongValuesFailOrLoadCleanly) {
  Mutations mutations(7);
  for (const Mutant& m : mutations.Json(Valid(GetParam().path), 30)) Check(GetParam(), m);
}

// GoogleTest allows only letters, digits and underscores in these names, so "scenes/Level 1.json"
// becomes scenesLevel1json. Names must stay unique, so two paths differing only in punctuation
// would clash.
std::string CaseName(const ::testing::TestParamInfo<Case>& info) {
  std::string name;
  for (char c : std::string(info.param.path))
    if (std::isalnum(static_cast<unsigned char>(c))) name += c;
  return name;
}

INSTANTIATE_TEST_SUITE_P(
    Files, AssetFileRobustnessTest,
    ::testing::Values(Case{"scenes/Level 1.json", Reader::Scene}, Case{"scenes/Boot.json", Reader::Scene},
                      Case{kTemplate, Reader::Asset}, Case{"build.json", Reader::Build},
                      Case{"settings/layers.json", Reader::Asset},
                      Case{"animations/humanoid/humanoid.controller.json", Reader::Asset},
                      Case{"animations/nox/nox_body.controller.json", Reader::Asset},
                      Case{"animations/hud/modes.controller.json", Reader::Asset},
                      Case{"animations/humanoid/walk.anim.json", Reader::Asset},
                      Case{"animations/humanoid/death.anim.json", Reader::Asset},
                      Case{"rigs/humanoid.rig.json", Reader::Asset}, Case{kMaterial, Reader::Asset}),
    CaseName);

}  // namespace
}  // namespace nox::test
