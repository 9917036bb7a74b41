/*
 * Checks the full-screen panel that brings the joystick to wherever the player touches. A touch on
 * the panel moves the base circle under the finger and starts the creature walking, moves beyond a
 * small distance are passed to the joystick, and release puts the circle back and stops the
 * creature. Down, Move and Up each run the frame in which their event is played, so state can be
 * read at once. A touch on the knob bypasses the panel.
 */
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/RectTransform.h"
#include "game/input/JoystickController.h"
#include "game/input/UI_JoystickTeleportPanel.h"
#include "support/Creature.h"

namespace nox::test {
namespace {

// A screen canvas at scale 1: a full-screen touch panel, and in front of it
// the joystick's base circle (200 high) at the centre with its knob (100
// high). The camera and the creature both look along +z.
class TeleportPanelTest : public CreatureTest {
 protected:
  void SetUp() override {
    c = MakeCreature();
    Make("Camera").AddComponent<Camera>();
    SceneObject& canvas = Make("Canvas");
    canvas.AddComponent<RectTransform>();
    canvas.AddComponent<Canvas>();

    // Anchors at the corners with a size of 0 stretch the panel over the whole canvas.
    RectTransform& area = Rect(canvas.transform(), "Panel", 0);
    area.anchorMin = {0, 0};
    area.anchorMax = {1, 1};
    area.sceneObject().AddComponent<Image>();
    panel = &area.sceneObject().AddComponent<UI_JoystickTeleportPanel>();

    // Made after the panel, so the knob lies in front and takes touches that land on it.
    circle = &Rect(canvas.transform(), "Circle", 200);
    knob = &Rect(circle->transform(), "Knob", 100);
    knob->sceneObject().AddComponent<Image>();
    joystick = &knob->sceneObject().AddComponent<JoystickController>();
    joystick->button_Joystick = &knob->sceneObject().AddComponent<Button>();
    DesignValues::SetRef(*joystick, "rect_Joystick", knob);
    DesignValues::SetRef(*joystick, "rect_JoystickCircle", circle);
    DesignValues::SetRef(*panel, "Joystick", &circle->sceneObject());
    DesignValues::SetRef(*panel, "joystickController", joystick);
    Frame();
  }
  RectTransform& Rect(Transform& parent, const char* name, float size) {
    auto& r = Make(name, &parent).AddComponent<RectTransform>();
    r.sizeDelta = {size, size};
    return r;
  }
  void Down(Vector2 p) { script.PointerDown(engine.time().frameCount + 1, p); Frame(); }
  void Move(Vector2 p) { script.PointerMove(engine.time().frameCount + 1, p); Frame(); }
  void Up(Vector2 p) { script.PointerUp(engine.time().frameCount + 1, p); Frame(); }
  Vector3 Heading() const { return c.object().transform().forward(); }

  Creature c;
  UI_JoystickTeleportPanel* panel = nullptr;
  RectTransform* circle = nullptr;
  RectTransform* knob = nullptr;
  JoystickController* joystick = nullptr;
};

TEST_F(TeleportPanelTest, TouchMovesTheJoystickUnderTheFingerAndSteersUntilRelease) {
  const Vector3 rest = circle->transform().position();
  Down({800, 1200});
  EXPECT_TRUE(panel->touched());
  EXPECT_EQ(circle->transform().position(), Vector3(800, 1200, 0));
  EXPECT_EQ(knob->transform().position(), Vector3(800, 1200, 0));
  EXPECT_TRUE(c.pc->active_joystick) << "walks along its heading without any drag";
  EXPECT_EQ(Heading(), Vector3::forward());

  // Set by hand to show that the release clears it.
  c.legs->SetBool("movement", true);
  Up({800, 1200});
  EXPECT_FALSE(panel->touched());
  EXPECT_FALSE(c.pc->active_joystick);
  EXPECT_FALSE(c.legs->GetBool("movement"));
  EXPECT_EQ(circle->transform().position(), rest);
}

TEST_F(TeleportPanelTest, MovesWithinFivePixelsOfTheTouchAreDropped) {
  Down({800, 1200});
  Move({804, 1200});
  EXPECT_EQ(Heading(), Vector3::forward());
  EXPECT_EQ(knob->transform().position(), Vector3(800, 1200, 0));
  // Only 2 pixels from the last move but 6 from the touch, which is what counts. The heading
  // depends on the direction of the drag, so 6 pixels turn the creature fully.
  Move({806, 1200});
  EXPECT_EQ(Heading(), Vector3::right());
  EXPECT_EQ(knob->transform().position(), Vector3(806, 1200, 0));
  // Back near the touch point the last heading stays.
  Move({803, 1203});
  // (3, 3) from the touch is about 4.2 pixels, so this move is dropped as well.
  EXPECT_EQ(Heading(), Vector3::right());
  Up({803, 1203});
}

TEST_F(TeleportPanelTest, DragsAreForwardedOnlyBetweenTouchAndRelease) {
  // The pointer is set and OnDrag called by hand, since no touch is under way; a drag that got
  // through could turn the creature from +z.
  engine.input().MovePointer({900, 1200});
  panel->OnDrag(PointerEventData{});
  EXPECT_EQ(Heading(), Vector3::forward());
  Down({800, 1200});
  Up({800, 1200});
  engine.input().MovePointer({900, 1200});
  panel->OnDrag(PointerEventData{});
  EXPECT_EQ(Heading(), Vector3::forward());
}

TEST_F(TeleportPanelTest, TouchOnTheKnobGoesToTheJoystickItself) {
  const Vector3 rest = circle->transform().position();
  Down({rest.x, rest.y});
  // The knob takes the press, so the circle must stay where it is and the drag steers from there.
  EXPECT_FALSE(panel->touched());
  Move({rest.x + 50, rest.y});
  EXPECT_EQ(circle->transform().position(), rest);
  EXPECT_EQ(Heading(), Vector3::right());
  Up({rest.x + 50, rest.y});
}

}  // namespace
}  // namespace nox::test
