/*
 * Checks that the HUD's mode switch leaves one animator trigger raised, the one for the mode asked
 * for last. The fixture builds an animator with both mode triggers and hands it to the component
 * by field name. The remaining tests cover a duplicate component, which removes itself, and a
 * switch with no animator assigned, which throws.
 */
#include <memory>

#include "engine/animation/Animator.h"
#include "game/flow/UI_LevelManager.h"
#include "support/GameTest.h"

namespace nox::test {
namespace {

std::shared_ptr<AnimatorController> ModesController() {
  auto c = std::make_shared<AnimatorController>();
  c->parameters = {{"victim_mode", AnimatorParameterType::Trigger, 0}, {"free_mode", AnimatorParameterType::Trigger, 0}};
  c->states = {{"free", {}, 1.0f}};
  return c;
}

class UI_LevelManagerTest : public GameTest {
 protected:
  UI_LevelManager& Hud() {
    SceneObject& o = Make("hud");
    animator = &o.AddComponent<Animator>();
    animator->SetRuntimeAnimatorController(ModesController());
    auto& m = o.AddComponent<UI_LevelManager>();
    DesignValues::SetRef(m, "modesAnimator", animator);
    return m;
  }
  Animator* animator = nullptr;
};

TEST_F(UI_LevelManagerTest, LastSwitchOfTheFrameIsTheOnlyTriggerLeft) {
  UI_LevelManager& hud = Hud();
  EXPECT_EQ(UI_LevelManager::Instance(), &hud);
  // No frame runs between the calls, so the animator cannot consume a trigger; one that goes down
  // was reset by the opposite switch.
  hud.ActivateVictimMode();
  EXPECT_TRUE(animator->GetBool("victim_mode"));
  hud.ActivateFreeMode();
  EXPECT_TRUE(animator->GetBool("free_mode"));
  EXPECT_FALSE(animator->GetBool("victim_mode"));
  hud.ActivateVictimMode();
  EXPECT_FALSE(animator->GetBool("free_mode"));
  EXPECT_TRUE(animator->GetBool("victim_mode"));
}

TEST_F(UI_LevelManagerTest, SecondSwitchRemovesItself) {
  UI_LevelManager& first = Hud();
  Ref<UI_LevelManager> second = &Make("other hud").AddComponent<UI_LevelManager>();
  Frame();
  EXPECT_FALSE(second);
  EXPECT_EQ(UI_LevelManager::Instance(), &first);
}

TEST_F(UI_LevelManagerTest, MissingControllerFailsOnlyTheCallingCallback) {
  // Built without the fixture's helper, so modesAnimator stays unset and the call throws
  // MissingReferenceError.
  auto& hud = Make("hud").AddComponent<UI_LevelManager>();
  EXPECT_THROW(hud.ActivateFreeMode(), MissingReferenceError);
}

}  // namespace
}  // namespace nox::test
