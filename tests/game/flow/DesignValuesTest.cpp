/*
 * Checks that scene text in JSON reaches the component fields it names. Scene text goes through
 * the asset database's parser, and the resulting tree is instantiated in the test engine, where
 * the tests read the fields back or fire the wired events. Three outcomes are covered: written
 * values arrive, unwritten ones keep their defaults, and a component whose required reference is
 * left out makes the parse yield no tree and report an error naming component and field.
 */
#include <string>
#include <vector>

#include "engine/assets/AssetDatabase.h"
#include "game/combat/HealthController.h"
#include "game/flow/LevelManager.h"
#include "game/player/AnimatorListener.h"
#include "game/player/MotionCapturer.h"
#include "support/GameTest.h"

namespace nox::test {
namespace {

// The asset names of the design values, read the way a level file gives them.
class DesignValuesTest : public GameTest {
 protected:
  // The folder does not exist, so these tests also show that parsing text held in memory needs no
  // asset folder.
  DesignValuesTest() { AssetDatabase::Install(engine, "/nonexistent"); }
  // Returns the root objects alone; children are reached through them. A failed parse is reported
  // as a test failure and gives an empty list, so callers assert the size before indexing.
  std::vector<SceneObject*> Load(const std::string& text) {
    AssetErrors errors;
    auto tree = AssetDatabase::Of(engine).ParseTreeText(text, "scenes/Test.json", false, errors);
    EXPECT_TRUE(errors.empty()) << JoinErrors(errors);
    if (!tree) return {};
    return tree->Instantiate(engine);
  }
};

TEST_F(DesignValuesTest, LevelFileSetsEveryNamedValue) {
  auto roots = Load(R"({"objects": [
    {"id": 1, "name": "Fighter", "components": [
      {"type": "HealthController", "fields": {"SpecialName": "boss", "Team": 2, "MaxHealth": 40, "Health": 7,
                                              "Alive": true, "invincTime": 1.5, "destroyOnDeath": true}},
      {"type": "MotionCapturer", "fields": {"targetRoot": 2, "autoSearch": false, "specTargets": [2, 3]}},
      {"type": "AnimatorListener", "fields": {"events": [
        {"eventName": "shot", "callback": [{"target": 4, "method": "SetActive", "arg": false}]}]}},
      {"type": "TransformStateTracker", "fields": {"OnDisableEvent": [{"target": 4, "method": "SetActive", "arg": false}]}},
      {"type": "RotateToCamera", "fields": {"invertForward": true}},
      {"type": "PrivacyPolicy", "fields": {"privacy_policy_url": "https://a.example/p", "terms_of_use_url": "https://a.example/t"}}
    ]},
    {"id": 2, "name": "Hips", "parent": 1},
    {"id": 3, "name": "Hand", "parent": 2},
    {"id": 4, "name": "Flash"}
  ]})");
  // Four objects are written, but 2 hangs under 1 and 3 under 2, which leaves Fighter as roots[0]
  // and Flash as roots[1].
  ASSERT_EQ(roots.size(), 2u);
  SceneObject& f = *roots[0];
  auto& h = *f.GetComponent<HealthController>();
  EXPECT_EQ(h.SpecialName, "boss");
  EXPECT_EQ(h.Team, 2);
  EXPECT_FLOAT_EQ(h.MaxHealth, 40);
  EXPECT_FLOAT_EQ(h.Health, 7);
  EXPECT_TRUE(h.Alive);
  EXPECT_FLOAT_EQ(h.invincTime, 1.5f);
  EXPECT_TRUE(h.destroyOnDeath);

  auto& mc = *f.GetComponent<MotionCapturer>();
  // The file gives the number 2; loading has to turn it into a reference to the object with that
  // id, Hips.
  EXPECT_EQ(mc.targetRoot->sceneObject().name, "Hips");
  EXPECT_FALSE(mc.autoSearch);
  ASSERT_EQ(mc.specTargets.size(), 2u);
  EXPECT_EQ(mc.specTargets[1]->sceneObject().name, "Hand");

  auto& listener = *f.GetComponent<AnimatorListener>();
  ASSERT_EQ(listener.events.size(), 1u);
  EXPECT_EQ(listener.events[0].eventName, "shot");
  // The callback's target is id 4, so firing "shot" must switch Flash off.
  listener.OnAnimationEvent("shot");
  EXPECT_FALSE(roots[1]->activeSelf());

  // Flash is still off from the "shot" event. It has to be on again, or the next check would pass
  // even if disabling the fighter fired nothing.
  roots[1]->SetActive(true);
  f.SetActive(false);
  EXPECT_FALSE(roots[1]->activeSelf());
}

TEST_F(DesignValuesTest, UnwrittenValuesKeepTheirDefaults) {
  auto roots = Load(R"({"objects": [
    {"id": 1, "name": "Level", "components": [
      {"type": "MotionCapturer"}, {"type": "AnimatorListener", "fields": {"events": [{}]}}]}
  ]})");
  ASSERT_EQ(roots.size(), 1u);
  EXPECT_TRUE(roots[0]->GetComponent<MotionCapturer>()->autoSearch);
  // An empty entry in the list still creates an event, which carries the default name.
  EXPECT_EQ(roots[0]->GetComponent<AnimatorListener>()->events.at(0).eventName, "event");
  EXPECT_TRUE(LevelManager().absorbVictim);
}

TEST_F(DesignValuesTest, EmptyRequiredReferencesAreNamedAtLoad) {
  struct Case {
    const char* component;
    const char* field;
  };
  for (Case c : {Case{"LevelManager", "player"}, Case{"UI_LevelManager", "modesAnimator"},
                 Case{"CameraController", "follow_point"}, Case{"IK_Controller", "anim"}}) {
    SCOPED_TRACE(c.component);
    AssetErrors errors;
    std::string text = std::string(R"({"objects": [{"name": "A", "components": [{"type": ")") + c.component +
                       R"("}]}]})";
    EXPECT_FALSE(AssetDatabase::Of(engine).ParseTreeText(text, "scenes/Level 1.json", false, errors));
    bool named = false;
    // Matches are accumulated because the parse may report other errors too; one that names both
    // component and field is enough.
    for (const AssetError& e : errors) named = named || (e.component == c.component && e.field == c.field);
    EXPECT_TRUE(named) << JoinErrors(errors);
  }
}

}  // namespace
}  // namespace nox::test
