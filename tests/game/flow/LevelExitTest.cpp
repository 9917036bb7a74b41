/*
 * Runs the end of a level through real scene loading. The fixture writes a boot scene and a
 * one-exit level to a scratch folder, boots the engine from them, and records the name of each
 * scene loaded afterwards. Completing the exit must show its banner, wait out the restart delay
 * and load the level again exactly once, with the new exit back in its starting state.
 */
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/assets/AssetDatabase.h"
#include "engine/scenes/SceneManager.h"
#include "engine/settings/StoredSettings.h"
#include "game/flow/LevelExit.h"
#include "game/flow/ScenesLoader.h"
#include "support/Files.h"
#include "support/GameTest.h"

namespace nox::test {
namespace {

namespace fs = std::filesystem;

constexpr const char* kBoot = R"({"objects": [
  {"id": 1, "name": "Game", "components": [
    {"type": "GameManager"},
    {"type": "ScenesLoader", "fields": {"privacyWindow": 3, "loadingScreen": 2}}]},
  {"id": 2, "name": "Loading", "parent": 1, "active": false},
  {"id": 3, "name": "Consent", "active": false}
]})";

// A level holding only the exit and the exit's banner.
constexpr const char* kLevel = R"({"objects": [
  {"id": 2, "name": "Exit", "components": [{"type": "LevelExit", "fields": {"banner": 3, "restartDelay": 2}}]},
  {"id": 3, "name": "Banner"}
]})";

class LevelExitTest : public GameTest {
 protected:
  LevelExitTest() {
    Write("build.json", R"({"scenes": ["Boot", "Level 1"]})");
    Write("scenes/Boot.json", kBoot);
    Write("scenes/Level 1.json", kLevel);
    AssetDatabase::Install(engine, root / "assets");
    SceneManager::Install(engine).sceneLoaded += [this](Scene& s, LoadSceneMode) { loads.push_back(s.name()); };
    // Stored before the boot scene loads, because that scene's loader is configured with a privacy
    // window and the test has nobody to answer it.
    StoredSettings::Install(engine, root / "data").SetInt("agree_privacy_policy", 1);
    EXPECT_TRUE(SceneManager::Of(engine).LoadBootScene());
    Frames(3);
    // Booting has already loaded scenes; clearing the list leaves it to count reloads alone.
    loads.clear();
  }
  void Write(const std::string& path, const std::string& text) {
    fs::create_directories((root / "assets" / path).parent_path());
    std::ofstream(root / "assets" / path) << text;
  }
  LevelExit* Exit() {
    SceneObject* o = engine.FindObject("Exit");
    return o ? o->GetComponent<LevelExit>() : nullptr;
  }
  // False both when the banner is inactive and when no such object is found.
  bool BannerShown() const {
    SceneObject* o = engine.FindObject("Banner");
    return o && o->activeInHierarchy();
  }

  // Must stay declared above root, which is initialised from its path; members are built in
  // declaration order.
  ScratchDir scratch{"level_exit"};
  fs::path root = scratch.path();
  std::vector<std::string> loads;
};

TEST_F(LevelExitTest, CompleteShowsTheBannerThenReloadsTheLevelOnceAfterTheDelay) {
  ASSERT_NE(Exit(), nullptr);
  EXPECT_FALSE(BannerShown()) << "the banner waits for the level's end";
  // A Ref turns false once its component is destroyed, so it can be tested after the reload, when
  // a plain pointer would dangle.
  Ref<LevelExit> exit = Exit();
  // An event list reaches it by name; a second call (another zone, a
  // repeated event) must not park a second reload.
  EXPECT_TRUE(exit->Call("Complete", CallArg{}));
  exit->Complete();
  EXPECT_TRUE(exit->completed());
  EXPECT_TRUE(BannerShown());
  // The level sets restartDelay to 2, so nothing may load at 1.9 s; the further 0.5 s below takes
  // the clock past it.
  engine.RunSeconds(1.9f, 0.1f);
  EXPECT_TRUE(loads.empty());
  EXPECT_TRUE(exit);
  engine.RunSeconds(0.5f, 0.1f);
  EXPECT_EQ(loads, (std::vector<std::string>{"Level 1"}));
  EXPECT_FALSE(exit) << "the completed level was replaced";
  ASSERT_NE(Exit(), nullptr);
  EXPECT_FALSE(Exit()->completed());
  EXPECT_FALSE(BannerShown()) << "the fresh level hides its banner again";
  // Longer than another full delay, so a second parked reload, or a fresh exit completing by
  // itself, would show up as an extra load.
  engine.RunSeconds(3, 0.1f);
  EXPECT_EQ(loads.size(), 1u);
  EXPECT_EQ(Errors(), 0u);
}

}  // namespace
}  // namespace nox::test
