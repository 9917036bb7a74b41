/*
 * Runs the game's own scenes headlessly and checks them as a player would meet them. Pointer input
 * is scripted against future frame numbers, then frames are run so that the engine consumes it,
 * and the tests read the result from scene objects, the browser's requests and the error log. One
 * test only parses assets. The others start from the boot scene and differ in whether consent is
 * already stored, which decides whether the consent window or the level comes up.
 */
#include <filesystem>
#include <string>
#include <vector>

#include "engine/assets/AssetDatabase.h"
#include "engine/runtime/EngineRuntime.h"
#include "engine/scenes/SceneManager.h"
#include "engine/services/WebBrowser.h"
#include "engine/settings/StoredSettings.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "game/combat/HealthController.h"
#include "game/player/PlayerController.h"
#include "support/Files.h"
#include "support/GameTest.h"

namespace nox::test {
namespace {

namespace fs = std::filesystem;

// The game's own asset folder on the engine runtime the game runs on, with
// stored settings in a scratch folder.
class ShippedScenesTest : public GameTest {
 protected:
  ShippedScenesTest() {
    RuntimeOptions options;
    options.dataDirectory = data;
    InstallEngineRuntime(engine, options);
    engine.input().SetSource(&script);
  }
  ~ShippedScenesTest() override {
    // This body runs before the members are destroyed, so the scratch folder still exists when the
    // settings are written.
    StoredSettings::Of(engine).Save();
  }
  SceneManager& Scenes() { return SceneManager::Of(engine); }
  PlayerController* Player() const { return engine.FindObjectOfType<PlayerController>(); }
  // A tap on a UI element, at its rectangle's centre.
  void Tap(const char* name) {
    SceneObject* o = engine.FindObject(name);
    // A fatal assertion leaves only Tap, not the calling test, so the test goes on after a missing
    // element.
    ASSERT_NE(o, nullptr) << name;
    Vector3 corners[4];
    o->GetComponent<RectTransform>()->GetWorldCorners(corners);
    // Corners 0 and 2 are opposite, so their mean is the centre: (100, 40) and (300, 100) give
    // (200, 70).
    Vector2 centre{(corners[0].x + corners[2].x) * 0.5f, (corners[0].y + corners[2].y) * 0.5f};
    uint64_t f = engine.time().frameCount;
    // Press and release fall on the next two frames, and both are run below, so the tap is
    // complete when Tap returns.
    script.PointerDown(f + 1, centre).PointerUp(f + 2, centre);
    Frames(2);
  }
  std::string ErrorText() const {
    std::string all;
    for (const LogEntry& e : const_cast<Engine&>(engine).log().entries())
      if (e.level == LogLevel::Error) all += e.message + "\n";
    // Comparing this text with an empty string, rather than counting errors, puts the messages
    // themselves into the failure output.
    return all;
  }

  ScratchDir scratch{"levels"};
  // Members are initialised in declaration order, so this must stay below scratch.
  fs::path data = scratch.path();
  ScriptedInput script;
};

TEST_F(ShippedScenesTest, TheBuildsScenesAndHudControllersLoadWithoutErrors) {
  AssetDatabase& db = AssetDatabase::Of(engine);
  const auto& names = Scenes().build().scenes();
  ASSERT_EQ(names, (std::vector<std::string>{"Boot", "Level 1", "Absorb Yard"}));
  for (const std::string& name : names) {
    AssetErrors errors;
    EXPECT_TRUE(db.ParseTree(BuildList::ScenePath(name), false, errors)) << name;
    for (const AssetError& e : errors) ADD_FAILURE() << e.ToString();
  }
  for (const char* path : {"animations/hud/modes.controller.json", "animations/hud/pulse.controller.json"}) {
    AssetErrors errors;
    EXPECT_TRUE(db.Load(path, errors)) << path;
    for (const AssetError& e : errors) ADD_FAILURE() << e.ToString();
  }
}

TEST_F(ShippedScenesTest, ConsentThenLevelThenDeathThenReload) {
  ASSERT_TRUE(Scenes().LoadBootScene());
  Frames(3);
  ASSERT_NE(engine.FindObject("ConsentWindow"), nullptr);
  EXPECT_EQ(Player(), nullptr);
  EXPECT_EQ(engine.application().targetFrameRate, 60);

  // The two documents open in the browser and leave the window up.
  Tap("PrivacyPolicyButton");
  Tap("TermsOfUseButton");
  EXPECT_EQ(WebBrowser::Of(engine).requests(),
            (std::vector<std::string>{"https://example.com/nox/privacy-policy", "https://example.com/nox/terms-of-use"}));
  ASSERT_NE(engine.FindObject("ConsentWindow"), nullptr);
  EXPECT_EQ(Player(), nullptr);

  Tap("AgreeButton");
  Frames(2);
  EXPECT_EQ(engine.activeScene().name(), "Level 1");
  EXPECT_EQ(engine.FindObject("LoadingScreen"), nullptr) << "hidden once the level has loaded";
  // A Ref turns false once its object is destroyed, which lets the checks below watch the old
  // creature go; a raw pointer would dangle after the reload.
  Ref<PlayerController> first = Player();
  ASSERT_TRUE(first);
  EXPECT_EQ(engine.FindObject("Seconds")->GetComponent<Label>()->text(), "5s");
  EXPECT_EQ(engine.FindObject("LevelMark")->GetComponent<Label>()->text(), "1 Lv");

  // Standing still, it dies of the first soldier's bolts or at the latest of its clock.
  for (int f = 0; f < 5.2f * 60 && first->isAlive(); ++f) Frame();
  // The loop above is capped at 312 frames (5.2 * 60), just past the 5 s clock, so a creature that
  // never dies fails here instead of hanging the test.
  EXPECT_FALSE(first->isAlive());
  // The two runs bracket the reload: 2.7 s after the death is too early, 3.2 s is past it.
  engine.RunSeconds(2.7f, kFrame);
  EXPECT_TRUE(first) << "the reload comes 3 s after the death";
  engine.RunSeconds(0.5f, kFrame);
  EXPECT_FALSE(first);
  ASSERT_NE(Player(), nullptr);
  EXPECT_TRUE(Player()->isAlive());
  EXPECT_EQ(ErrorText(), "");
}

TEST_F(ShippedScenesTest, JoystickDragWalksTheCreatureUntilAWallStopsIt) {
  // With consent already stored, booting leads to the level without a tap on the window.
  StoredSettings::Of(engine).SetInt("agree_privacy_policy", 1);
  ASSERT_TRUE(Scenes().LoadBootScene());
  Frames(3);
  PlayerController* pc = Player();
  ASSERT_NE(pc, nullptr);
  Vector3 start = pc->transform().position();

  SceneObject* knob = engine.FindObject("JoystickKnob");
  ASSERT_NE(knob, nullptr);
  Vector3 k = knob->transform().position();
  uint64_t f = engine.time().frameCount;
  // No release is scheduled, so the drag stays held through the runs below.
  script.PointerDown(f + 1, {k.x, k.y}).PointerMove(f + 2, {k.x + 100, k.y});
  Frames(2);
  EXPECT_TRUE(pc->active_joystick);
  engine.RunSeconds(1.0f, kFrame);
  Vector3 walked = pc->transform().position() - start;
  EXPECT_GT(walked.x, 2.0f) << "a drag to the right walks along +x under a camera looking along +z";
  EXPECT_NEAR(walked.z, 0.0f, 0.05f);

  engine.RunSeconds(3.5f, kFrame);  // far enough to meet the east wall
  EXPECT_LT(pc->transform().position().x, 20.0f);

  // The frame count has moved on since the press, so it is read again; the old value would put the
  // release in the past.
  f = engine.time().frameCount;
  script.PointerUp(f + 1, {k.x + 100, k.y});
  Frames(2);
  Vector3 rest = pc->transform().position();
  Frames(5);
  EXPECT_EQ(pc->transform().position(), rest);
  EXPECT_EQ(ErrorText(), "");
}

}  // namespace
}  // namespace nox::test
