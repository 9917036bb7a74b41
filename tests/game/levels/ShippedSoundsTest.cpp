#include <algorithm>
#include <string>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/RecordingAudioSink.h"
#include "engine/runtime/EngineRuntime.h"
#include "engine/scenes/SceneManager.h"
#include "engine/settings/StoredSettings.h"
#include "engine/ui/RectTransform.h"
#include "game/actors/EnemyController.h"
#include "game/flow/UI_LevelManager.h"
#include "support/Files.h"
#include "support/GameTest.h"

namespace nox::test {
namespace {

// The shipped scenes' sounds as the silent sink records them: what a
// player hears on the way from the consent window to the creature's death.
class ShippedSoundsTest : public GameTest {
 protected:
  ShippedSoundsTest() {
    RuntimeOptions options;
    options.dataDirectory = scratch.path();
    InstallEngineRuntime(engine, options);
    engine.input().SetSource(&script);
  }
  ~ShippedSoundsTest() override { StoredSettings::Of(engine).Save(); }

  void Tap(const char* name) {
    SceneObject* o = engine.FindObject(name);
    ASSERT_NE(o, nullptr) << name;
    Vector3 corners[4];
    o->GetComponent<RectTransform>()->GetWorldCorners(corners);
    Vector2 centre{(corners[0].x + corners[2].x) * 0.5f, (corners[0].y + corners[2].y) * 0.5f};
    uint64_t f = engine.time().frameCount;
    script.PointerDown(f + 1, centre).PointerUp(f + 2, centre);
    Frames(2);
  }
  std::vector<std::string> Heard() const {
    std::vector<std::string> paths;
    for (const auto& p : AudioSystem::Of(const_cast<Engine&>(engine)).recording()->starts())
      paths.push_back(p.clip->path);
    return paths;
  }
  long Count(const std::string& path) const {
    std::vector<std::string> heard = Heard();
    return std::count(heard.begin(), heard.end(), path);
  }

  ScratchDir scratch{"sounds"};
  ScriptedInput script;
};

TEST_F(ShippedSoundsTest, ConsentTapsThenTheClocksTicksThenTheCreaturesDeath) {
  ASSERT_TRUE(SceneManager::Of(engine).LoadBootScene());
  Frames(3);
  Tap("PrivacyPolicyButton");
  Tap("TermsOfUseButton");
  Tap("AgreeButton");
  EXPECT_EQ(Heard(), (std::vector<std::string>(3, "audio/tap.wav")));

  Frames(3);
  ASSERT_EQ(engine.activeScene().name(), "Level 1");
  // The clock, not the soldiers' bolts, is what ends this creature.
  for (EnemyController* soldier : engine.FindObjectsOfType<EnemyController>()) soldier->sceneObject().SetActive(false);
  engine.RunSeconds(2.4f, kFrame);
  EXPECT_EQ(Count("audio/tick.wav"), 0) << "the pulse starts at half the 5 s clock";
  engine.RunSeconds(2.8f, kFrame);  // the clock runs out: the creature dies
  const long ticks = Count("audio/tick.wav");
  EXPECT_GE(ticks, 3) << "a tick each beat, faster as the clock empties";
  EXPECT_EQ(Count("audio/death.wav"), 1);
  EXPECT_EQ(Count("audio/explosion.wav"), 1);
  EXPECT_EQ(Heard().back(), "audio/death.wav");
  EXPECT_EQ(Count("audio/release.wav") + Count("audio/capture.wav"), 0);
  engine.RunSeconds(1.0f, kFrame);
  EXPECT_EQ(Count("audio/tick.wav"), ticks) << "a dead creature's clock is silent";
  // Every clip event found its source: the animators warned of none.
  for (const LogEntry& e : engine.log().entries()) ADD_FAILURE() << e.message;
}

// The capture is heard through the HUD's possession mode, the release
// through the Nox body's jump down; the HUD's free mode itself is silent, so
// a level does not start with a release.
TEST_F(ShippedSoundsTest, VictimModeSoundsTheCaptureAndTheNoxJumpDownTheRelease) {
  StoredSettings::Of(engine).SetInt("agree_privacy_policy", 1);
  ASSERT_TRUE(SceneManager::Of(engine).LoadSceneAsync("Level 1"));
  Frames(10);
  EXPECT_TRUE(Heard().empty());
  UI_LevelManager::Instance()->ActivateVictimMode();
  Frames(10);
  EXPECT_EQ(Heard(), std::vector<std::string>{"audio/capture.wav"});
  // A release while alive sets "jump_down" on the shown tier's Nox body.
  SceneObject* nox = engine.FindObject("Nox");
  ASSERT_NE(nox, nullptr);
  nox->GetComponent<Animator>()->SetTrigger("jump_down");
  UI_LevelManager::Instance()->ActivateFreeMode();
  Frames(30);
  EXPECT_EQ(Heard(), (std::vector<std::string>{"audio/capture.wav", "audio/release.wav"}));
  for (const LogEntry& e : engine.log().entries()) ADD_FAILURE() << e.message;
}

}  // namespace
}  // namespace nox::test
