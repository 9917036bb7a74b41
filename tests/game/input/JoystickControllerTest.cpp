/*
 * Drives the on-screen joystick with scripted pointer events and checks its knob, its look arrow
 * and the creature it steers. SetUp builds the canvas, wires the references and runs a frame, so
 * tests begin with the joystick at rest. Down, Move and Up each schedule an event for the next
 * frame and run that frame, so the result can be read right after the call. Positions are in
 * screen pixels while sizes are in canvas units, which are twice as large here.
 */
#include <cmath>

#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/input/JoystickController.h"
#include "support/Creature.h"

namespace nox::test {
namespace {

// A screen canvas at scale 2 with a base circle 200 units high at the
// screen's centre, the knob 100 units high inside it, and a look arrow.
class JoystickTest : public CreatureTest {
 protected:
  void SetUp() override {
    c = MakeCreature();
    Make("Camera").AddComponent<Camera>();

    SceneObject& canvas = Make("Canvas");
    canvas.AddComponent<RectTransform>();
    canvas.AddComponent<Canvas>().scaleFactor = 2.0f;
    circle = &Rect(canvas.transform(), "Circle", 200);
    knob = &Rect(circle->transform(), "Knob", 100);
    knob->sceneObject().AddComponent<Image>();
    auto& button = knob->sceneObject().AddComponent<Button>();
    look = &Rect(circle->transform(), "Look", 50).sceneObject();
    joystick = &knob->sceneObject().AddComponent<JoystickController>();
    joystick->button_Joystick = &button;
    DesignValues::SetRef(*joystick, "rect_Joystick", knob);
    DesignValues::SetRef(*joystick, "rect_JoystickCircle", circle);
    DesignValues::SetRef(*joystick, "imageLook", look);
    // The first frame runs with the circle still at the centre, the place a release must return it
    // to even if a test moves it later.
    Frame();
  }
  RectTransform& Rect(Transform& parent, const char* name, float size) {
    auto& r = Make(name, &parent).AddComponent<RectTransform>();
    r.sizeDelta = {size, size};
    return r;
  }
  Vector2 Centre() const { return {540, 960}; }
  Vector3 KnobAt() const { return knob->transform().position(); }
  void Down(Vector2 p) { script.PointerDown(engine.time().frameCount + 1, p); Frame(); }
  void Move(Vector2 p) { script.PointerMove(engine.time().frameCount + 1, p); Frame(); }
  void Up(Vector2 p) { script.PointerUp(engine.time().frameCount + 1, p); Frame(); }

  Creature c;
  RectTransform* circle = nullptr;
  RectTransform* knob = nullptr;
  SceneObject* look = nullptr;
  JoystickController* joystick = nullptr;
};

TEST_F(JoystickTest, RadiusIsTheCircleLessTheKnobPlusMarginInScreenPixels) {
  // Half the circle less half the knob plus 45 is 95 units, or 190 pixels at scale 2.
  EXPECT_FLOAT_EQ(joystick->Radius(), (100 - 50 + 45) * 2.0f);
  EXPECT_FALSE(look->activeSelf());
}

TEST_F(JoystickTest, KnobFollowsThePointerWithinTheRadiusAndRestsOnRelease) {
  Down(Centre());
  Move(Centre() + Vector2(300, 0));
  EXPECT_TRUE(c.pc->active_joystick);
  EXPECT_TRUE(look->activeSelf());
  // 300 pixels is past the radius, so the knob stops at 190; the 50 below stays as it is.
  EXPECT_EQ(KnobAt(), Vector3(540 + 190, 960, 0));
  Move(Centre() + Vector2(0, 50));
  EXPECT_EQ(KnobAt(), Vector3(540, 1010, 0));
  EXPECT_EQ(circle->transform().position(), Vector3(540, 960, 0));

  // Set by hand, so that the check after the release proves the release clears it.
  c.legs->SetBool("movement", true);
  Up(Centre() + Vector2(0, 50));
  EXPECT_FALSE(c.pc->active_joystick);
  EXPECT_FALSE(look->activeSelf());
  EXPECT_EQ(KnobAt(), Vector3(540, 960, 0));
  EXPECT_FALSE(c.legs->GetBool("movement"));
  EXPECT_EQ(c.pc->targetForward, c.object().transform().forward());
}

TEST_F(JoystickTest, DragTurnsTheCreatureCameraRelativeAndTheLookArrowAlongIt) {
  Down(Centre());
  Move(Centre() + Vector2(100, 0));
  EXPECT_EQ(c.object().transform().forward(), Vector3::right());
  // A drag to the right is a turn of -90 degrees, which the transform reads back as 270.
  EXPECT_NEAR(look->transform().eulerAngles().z, 270.0f, 1e-3f);
  Move(Centre() + Vector2(0, -100));
  EXPECT_NEAR(look->transform().eulerAngles().z, 180.0f, 1e-3f);
  Move(Centre() + Vector2(-100, 0));
  EXPECT_NEAR(look->transform().eulerAngles().z, 90.0f, 1e-3f);
}

TEST_F(JoystickTest, BaseCircleMovedDuringPlayIsPutBackOnRelease) {
  // A touch panel may move the whole joystick under the finger.
  circle->transform().SetPosition({300, 400, 0});
  Down({300, 400});
  Move({350, 400});
  Up({350, 400});
  EXPECT_EQ(circle->transform().position(), Vector3(540, 960, 0));
}

}  // namespace
}  // namespace nox::test
