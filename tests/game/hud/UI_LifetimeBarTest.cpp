/*
 * Checks that the lifetime bar shows the creature's remaining air time on a slider, a fill image,
 * a label and a pulse animator. SetUp gives a 4 second clock and a label; each test adds the other
 * parts it needs before its first frame, then advances time in fixed steps and reads the widgets.
 */
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/Slider.h"
#include "game/hud/UI_LifetimeBar.h"
#include "support/Creature.h"

namespace nox::test {
namespace {

class LifetimeBarTest : public CreatureTest {
 protected:
  void SetUp() override {
    c = MakeCreature();
    DesignValues::Set(*c.pc, "maxTimeInAir", 4.0f);
    SceneObject& hud = Make("Bar");
    seconds = &Make("Seconds", &hud.transform()).AddComponent<Label>();
    bar = &hud.AddComponent<UI_LifetimeBar>();
    DesignValues::SetRef(*bar, "secondsTMP", seconds);
  }
  void WithSlider() {
    slider = &Make("Slider").AddComponent<Slider>();
    DesignValues::SetRef(*bar, "slider", slider);
  }
  void WithFill() {
    fill = &Make("Fill").AddComponent<Image>();
    DesignValues::SetRef(*bar, "fillImage", fill);
  }
  void WithPulse() {
    pulse = &AnimatorOn(Make("Pulse"));
    DesignValues::SetRef(*bar, "animator", pulse);
  }

  Creature c;
  Label* seconds = nullptr;
  UI_LifetimeBar* bar = nullptr;
  Slider* slider = nullptr;
  Image* fill = nullptr;
  Animator* pulse = nullptr;
};

TEST_F(LifetimeBarTest, BarSecondsAndPulseFollowTheClock) {
  WithSlider();
  WithFill();
  WithPulse();
  Frames(2, 0.25f);  // 3.5 of 4 s left
  EXPECT_FLOAT_EQ(slider->value(), 0.875f);
  EXPECT_FLOAT_EQ(fill->fillAmount(), 0.875f);
  // 3.5 + 0.9 is 4.4, cut to 4.
  EXPECT_EQ(seconds->text(), "4s");
  EXPECT_FALSE(pulse->GetBool("pulse"));
  EXPECT_FLOAT_EQ(pulse->speed, 1.0f);

  Frames(6, 0.25f);  // 2 s left: half the clock
  EXPECT_TRUE(pulse->GetBool("pulse"));
  // A share of exactly 0.5 already pulses; at a quarter left the speed doubles to 1.
  EXPECT_FLOAT_EQ(pulse->speed, 0.5f);
  Frames(4, 0.25f);  // 1 s left
  EXPECT_FLOAT_EQ(pulse->speed, 1.0f);
  EXPECT_EQ(seconds->text(), "1s");
}

TEST_F(LifetimeBarTest, EmptyClockAfterDeathStopsThePulse) {
  WithPulse();
  Frames(18, 0.25f);  // 4 s down to 0, below zero, then death sets it to 0
  ASSERT_FALSE(c.pc->isAlive());
  // One more frame lets the bar read the clock as death left it, whichever of the two was updated
  // first.
  Frame(0.25f);
  EXPECT_EQ(seconds->text(), "0s");
  EXPECT_FALSE(pulse->GetBool("pulse"));
  EXPECT_FLOAT_EQ(pulse->speed, 1.0f);
}

TEST_F(LifetimeBarTest, EitherBarAloneIsEnough) {
  WithFill();
  // No slider or animator is set here, and their absence must raise no error.
  Frame(1.0f / 4.0f);
  EXPECT_FLOAT_EQ(fill->fillAmount(), 3.75f / 4.0f);
  EXPECT_EQ(Errors(), 0u);
}

}  // namespace
}  // namespace nox::test
