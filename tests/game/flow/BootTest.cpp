/*
 * Runs the start of the game from small scene files: the consent window, the stored answer, and
 * the load of the main scene behind a loading screen. The fixture writes the files to a scratch
 * folder, installs the systems on the engine and records the name of each scene loaded. Tests that
 * need an earlier answer store it before calling Boot, then step frame by frame and look at which
 * objects are shown. The remaining tests build the consent window alone or parse a faulty scene
 * text.
 */
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "engine/assets/AssetDatabase.h"
#include "engine/scenes/SceneManager.h"
#include "engine/services/WebBrowser.h"
#include "engine/settings/StoredSettings.h"
#include "engine/ui/Label.h"
#include "game/flow/PrivacyPolicy.h"
#include "game/flow/ScenesLoader.h"
#include "support/Files.h"
#include "support/GameTest.h"

namespace nox::test {
namespace {

namespace fs = std::filesystem;

// The numbers in privacyWindow and loadingScreen are ids of objects in this same text: 3 is
// Consent and 2 is Loading, which starts inactive.
constexpr const char* kBoot = R"({"objects": [
  {"id": 1, "name": "Game", "components": [
    {"type": "GameManager"},
    {"type": "ScenesLoader", "fields": {"privacyWindow": 3, "loadingScreen": 2}}]},
  {"id": 2, "name": "Loading", "parent": 1, "active": false},
  {"id": 3, "name": "Consent", "components": [
    {"type": "PrivacyPolicy", "fields": {"privacy_policy_url": "https://example.com/privacy",
                                         "terms_of_use_url": "https://example.com/terms"}}]}
]})";

// A boot scene and a one-object main scene in a scratch asset folder, with
// stored settings in a scratch data folder.
class BootTest : public GameTest {
 protected:
  BootTest() {
    Write("build.json", R"({"scenes": ["Boot", "Level 1"]})");
    Write("scenes/Boot.json", kBoot);
    Write("scenes/Level 1.json", R"({"objects": [{"name": "Ground"}]})");
    AssetDatabase::Install(engine, root / "assets");
    SceneManager::Install(engine).sceneLoaded += [this](Scene& s, LoadSceneMode) { loads.push_back(s.name()); };
    WebBrowser::Install(engine);
  }
  // The scratch folder is a member of this class and the engine belongs to the base, so the folder
  // object is destroyed first.
  ~BootTest() override {
    // Written now, so the store has nothing left to write when the engine goes.
    if (auto* settings = engine.GetSystem<StoredSettings>()) settings->Save();
  }
  void Write(const std::string& path, const std::string& text) {
    fs::create_directories((root / "assets" / path).parent_path());
    // The stream is a temporary, so the file is closed and complete when the statement ends.
    std::ofstream(root / "assets" / path) << text;
  }
  // Tests call this repeatedly, before and after Boot, and expect the same values to be there.
  StoredSettings& Settings() { return StoredSettings::Install(engine, root / "data"); }
  void Boot() {
    Settings();
    // A failed assertion here leaves only this helper; the calling test goes on.
    ASSERT_TRUE(SceneManager::Of(engine).LoadBootScene());
    // The boot scene's own load is dropped, so loads holds just what the loader starts afterwards.
    loads.clear();
  }
  // False both for an object that is hidden, by itself or through a parent, and for one that
  // cannot be found.
  bool Shown(const char* name) const {
    SceneObject* o = engine.FindObject(name);
    return o && o->activeInHierarchy();
  }
  bool LevelLoaded() const { return engine.FindObject("Ground") != nullptr; }

  // Declared before root, which is initialized from its path.
  ScratchDir scratch{"boot"};
  fs::path root = scratch.path();
  std::vector<std::string> loads;
};

TEST_F(BootTest, FirstRunWaitsForAgreementThenLoadsBehindTheLoadingScreen) {
  Boot();
  Frame();
  EXPECT_EQ(engine.application().targetFrameRate, 60);
  EXPECT_TRUE(Shown("Consent"));
  Frames(10);
  EXPECT_FALSE(LevelLoaded());
  EXPECT_TRUE(loads.empty());

  auto* policy = engine.FindObject("Consent")->GetComponent<PrivacyPolicy>();
  EXPECT_TRUE(policy->Call("OnPrivacyPolicy", {}));
  EXPECT_TRUE(policy->Call("OnTermsOfUse", {}));
  EXPECT_EQ(WebBrowser::Of(engine).requests(),
            (std::vector<std::string>{"https://example.com/privacy", "https://example.com/terms"}));
  // Opening the two pages must not count as agreement, so the window stays and nothing loads.
  Frame();
  EXPECT_TRUE(Shown("Consent"));
  EXPECT_FALSE(LevelLoaded());

  EXPECT_TRUE(policy->Call("AgreeClick", {}));
  // The answer is stored by the click itself, before the frame in which the loader notices it.
  EXPECT_EQ(Settings().GetInt("agree_privacy_policy"), 1);
  EXPECT_FALSE(Shown("Consent"));
  Frame();  // the poll at the end of this frame starts the load
  EXPECT_TRUE(Shown("Loading"));
  Frames(2);
  EXPECT_TRUE(LevelLoaded());
  EXPECT_FALSE(Shown("Loading"));
  EXPECT_EQ(loads, std::vector<std::string>{"Level 1"});
  EXPECT_EQ(Errors(), 0u);
}

// An absent key and a stored 0 are separate cases, though both mean that consent has not been
// given.
struct StoredConsent {
  bool stored;
  int value;
  bool agreed;
};

// The text becomes part of a test name, where only letters, digits and underscores are allowed; a
// negative value would need another spelling.
std::string NameOf(const StoredConsent& c) { return c.stored ? "stored" + std::to_string(c.value) : "absent"; }
// The test framework finds this by argument type and prints the name in place of the raw bytes.
void PrintTo(const StoredConsent& c, std::ostream* os) { *os << NameOf(c); }

class StoredConsentTest : public BootTest, public testing::WithParamInterface<StoredConsent> {};

TEST_P(StoredConsentTest, AnyNonZeroValueStartsLoadingInTheFirstFrame) {
  const StoredConsent c = GetParam();
  // This has to come before Boot, because the loader acts on the stored value in the very first
  // frame.
  if (c.stored) Settings().SetInt("agree_privacy_policy", c.value);
  Boot();
  Frame();
  EXPECT_EQ(Shown("Consent"), !c.agreed);
  EXPECT_EQ(Shown("Loading"), c.agreed);
  Frames(2);
  EXPECT_EQ(LevelLoaded(), c.agreed);
  EXPECT_FALSE(Shown("Loading"));
}

INSTANTIATE_TEST_SUITE_P(Values, StoredConsentTest,
                         testing::Values(StoredConsent{false, 0, false}, StoredConsent{true, 0, false},
                                         StoredConsent{true, 1, true}, StoredConsent{true, 5, true}),
                         [](const testing::TestParamInfo<StoredConsent>& info) { return NameOf(info.param); });

TEST_F(BootTest, ReloadShowsTheLoadingScreenUntilTheLevelIsBack) {
  Settings().SetInt("agree_privacy_policy", 1);
  Boot();
  // One frame starts the load and two more finish it, the same count as in the first-run test.
  Frames(3);
  ASSERT_TRUE(LevelLoaded());
  // The reference becomes empty when the old level goes, which proves that the Ground found
  // afterwards is a new object and not the one left over.
  Ref<SceneObject> oldGround = engine.FindObject("Ground");
  ScenesLoader::Instance()->LoadMainScene();
  // No frame has run since the call, so the loading screen must appear within it.
  EXPECT_TRUE(Shown("Loading"));
  Frames(2);
  EXPECT_FALSE(oldGround);
  EXPECT_TRUE(LevelLoaded());
  EXPECT_FALSE(Shown("Loading"));
  EXPECT_EQ(loads, (std::vector<std::string>{"Level 1", "Level 1"}));
}

TEST_F(BootTest, SecondLoaderNeverStartsASecondLoad) {
  Settings().SetInt("agree_privacy_policy", 1);
  Boot();
  SceneObject& extra = Make("Extra");
  auto& second = extra.AddComponent<ScenesLoader>();
  // Both references are filled in, so a missing screen cannot be the reason that this loader
  // starts nothing.
  DesignValues::SetRef(second, "privacyWindow", &Make("w"));
  DesignValues::SetRef(second, "loadingScreen", &Make("l"));
  Frames(4);
  EXPECT_EQ(loads, std::vector<std::string>{"Level 1"});
  EXPECT_EQ(ScenesLoader::Instance()->sceneObject().name, "Game");
}

TEST_F(BootTest, EmptyAddressOpensNothingAndSaysWhy) {
  Settings();
  auto& policy = Make("Consent").AddComponent<PrivacyPolicy>();
  DesignValues::Set(policy, "terms_of_use_url", std::string("https://example.com/terms"));
  policy.OnPrivacyPolicy();
  EXPECT_TRUE(WebBrowser::Of(engine).requests().empty());
  EXPECT_TRUE(engine.log().Contains(LogLevel::Warning, "privacy policy address is empty"));
  policy.OnTermsOfUse();
  // The list holds only the second address, so the refused call left no entry behind.
  EXPECT_EQ(WebBrowser::Of(engine).requests(), std::vector<std::string>{"https://example.com/terms"});
}

TEST_F(BootTest, ABrowserThatCannotOpenIsNamedOnTheWindowWithTheAddress) {
  Settings();
  auto& policy = Make("Consent").AddComponent<PrivacyPolicy>();
  auto& message = Make("Text", &policy.transform()).AddComponent<Label>();
  message.SetText("Please read and accept.");
  DesignValues::Set(policy, "privacy_policy_url", std::string("ftp://example.com/privacy"));
  DesignValues::SetRef(policy, "messageLabel", &message);
  // A frame passes before the click to show that the window leaves its text alone until an opening
  // fails.
  Frame();
  EXPECT_EQ(message.text(), "Please read and accept.");
  policy.OnPrivacyPolicy();
  Frame();
  EXPECT_EQ(message.text(), "The browser could not be opened. Please visit ftp://example.com/privacy");
  EXPECT_TRUE(Shown("Consent"));
}

TEST_F(BootTest, LoaderWithoutItsScreensIsRefusedWhenTheSceneIsRead) {
  AssetErrors errors;
  // The privacyWindow field points at the Game object itself, which exists, so the missing
  // loadingScreen is the single error expected.
  auto tree = AssetDatabase::Of(engine).ParseTreeText(
      R"({"objects": [{"id": 1, "name": "Game", "components": [{"type": "ScenesLoader", "fields": {"privacyWindow": 1}}]}]})",
      "scenes/Boot.json", false, errors);
  // One missing reference rejects the whole scene, and no partial tree is returned.
  EXPECT_FALSE(tree);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].file, "scenes/Boot.json");
  EXPECT_EQ(errors[0].component, "ScenesLoader");
  EXPECT_EQ(errors[0].field, "loadingScreen");
}

}  // namespace
}  // namespace nox::test
