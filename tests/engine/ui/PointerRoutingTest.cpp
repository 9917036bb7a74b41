/*
 * Plays scripted pointer input through the UI and checks which object hears which event, and in
 * what order. A press goes to the topmost image under the pointer, or to an ancestor with handlers
 * when the image's object has none, and that receiver keeps the drag until release. Probes write
 * the events they hear into one shared recorder, so the order between objects can be compared too.
 * Script steps are numbered by frame, and the count runs on through a test, so the frames run must
 * match the steps scripted.
 */
#include <gtest/gtest.h>

#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "support/EngineTest.h"

namespace nox {
namespace {

// Logs every pointer event it receives, tagged with its object's name.
class Probe : public Behaviour {
 public:
  // Has to be set before the first event arrives, since Note() uses it unchecked. Listen() does
  // this as it adds the probe.
  test::Recorder* log = nullptr;
  void OnPointerDown(const PointerEventData&) override { Note("down"); }
  void OnPointerUp(const PointerEventData&) override { Note("up"); }
  void OnBeginDrag(const PointerEventData&) override { Note("begin"); }
  // The x position is cut to a whole number, which makes the text of a drag event easy to compare
  // and tells successive moves apart.
  void OnDrag(const PointerEventData& e) override { Note("drag " + std::to_string(static_cast<int>(e.position.x))); }
  void OnEndDrag(const PointerEventData&) override { Note("end"); }

 private:
  void Note(const std::string& what) { (*log)(sceneObject().name + " " + what); }
};

class PointerRoutingTest : public test::EngineTest {
 protected:
  PointerRoutingTest() {
    engine.screen().width = 800;
    engine.screen().height = 600;
    // The script replaces the input source before any frame runs, so step 1 falls on a test's
    // first frame.
    engine.input().SetSource(&script);
    canvas = &Make("HUD").AddComponent<Canvas>();
  }

  // A square element of `size` pixels centred on `centre`, with an image that catches the pointer.
  SceneObject& Element(std::string name, Vector2 centre, float size, Transform* parent = nullptr) {
    SceneObject& o = Make(std::move(name), parent ? parent : &canvas->transform());
    RectTransform& r = o.AddComponent<RectTransform>();
    r.sizeDelta = Vector2(size, size);
    // The position is set in world space once the RectTransform exists, so `centre` means screen
    // pixels for nested elements too: a child given its parent's centre sits right on top of it.
    o.transform().SetPosition(Vector3(centre.x, centre.y, 0));
    o.AddComponent<Image>();
    return o;
  }
  Probe& Listen(SceneObject& o) {
    Probe& p = o.AddComponent<Probe>();
    p.log = &rec;
    return p;
  }

  ScriptedInput script;
  test::Recorder rec;
  Canvas* canvas = nullptr;
};

TEST_F(PointerRoutingTest, TopmostElementTakesThePressAndKeepsTheDragWhenThePointerLeaves) {
  SceneObject& panel = Element("Panel", {400, 300}, 400);
  SceneObject& knob = Element("Knob", {400, 300}, 100);  // later sibling: drawn on top
  Listen(panel);
  Listen(knob);
  // The knob covers x from 350 to 450 and the panel from 200 to 600. The first move both begins
  // the drag and reports it, the pointer at 700 is over neither element, and the release sends
  // "up" before "end".
  script.PointerDown(1, {410, 300})
      .PointerMove(2, {450, 300})
      .PointerMove(3, {700, 300})   // outside the knob, outside the panel
      .PointerMove(4, {700, 300})   // no move, no drag event
      .PointerUp(5, {700, 300});
  Frames(5);
  EXPECT_EQ(rec.events, (std::vector<std::string>{"Knob down", "Knob begin", "Knob drag 450", "Knob drag 700",
                                                  "Knob up", "Knob end"}));

  rec.Clear();
  // At x = 250 the pointer is left of the knob but still on the panel. A press and release without
  // a move produces no drag events.
  script.PointerDown(6, {250, 300}).PointerUp(7, {250, 300});  // only the panel is there
  Frames(2);
  EXPECT_EQ(rec.events, (std::vector<std::string>{"Panel down", "Panel up"}));
}

TEST_F(PointerRoutingTest, EventsBubbleToTheNearestHandlingAncestor) {
  SceneObject& joystick = Element("Joystick", {100, 100}, 200);
  Element("Arrow", {100, 100}, 50, &joystick.transform());  // an image without handlers
  Listen(joystick);
  // Both this element and the label below cover the joystick and would take the press if they
  // counted. The inactive one would log its own name; the label, with no probe on it or above it,
  // would leave the log empty.
  SceneObject& hidden = Element("Hidden", {100, 100}, 50);
  Listen(hidden);
  hidden.SetActive(false);
  Image& blocker = *Element("Label", {100, 100}, 50).GetComponent<Image>();
  blocker.raycastTarget = false;
  script.PointerDown(1, {100, 100}).PointerUp(2, {100, 100});
  Frames(2);
  EXPECT_EQ(rec.events, (std::vector<std::string>{"Joystick down", "Joystick up"}));
}

TEST_F(PointerRoutingTest, HigherSortingOrderCanvasIsOnTop) {
  Canvas& front = Make("Front").AddComponent<Canvas>();
  front.sortingOrder = 10;
  SceneObject& a = Element("Back", {100, 100}, 50);
  SceneObject& b = Element("Top", {100, 100}, 50, &front.transform());
  Listen(a);
  Listen(b);
  // Raycast() is called directly with no frame run first, so it must work on objects as soon as
  // they are made. Empty space gives null.
  EXPECT_EQ(UiSystem::Of(engine).Raycast({100, 100}), &b);
  EXPECT_EQ(UiSystem::Of(engine).Raycast({500, 500}), nullptr);
}

TEST_F(PointerRoutingTest, ButtonClicksOnlyWhenReleasedOverIt) {
  SceneObject& o = Element("Agree", {400, 300}, 100);
  Button& button = o.AddComponent<Button>();
  int clicks = 0;
  button.onClick.AddListener([&clicks] { ++clicks; });
  // The button covers x from 350 to 450 and y from 250 to 350. The release at (420, 310) is off
  // the pressed point but still over it, so it clicks; the second press is released at x = 700 and
  // does not.
  script.PointerDown(1, {400, 300}).PointerUp(2, {420, 310});
  script.PointerDown(3, {400, 300}).PointerMove(4, {700, 300}).PointerUp(5, {700, 300});
  Frames(5);
  EXPECT_EQ(clicks, 1);
  button.interactable = false;
  script.PointerDown(6, {400, 300}).PointerUp(7, {400, 300});
  Frames(2);
  EXPECT_EQ(clicks, 1);
}

TEST_F(PointerRoutingTest, ReleaseEndsTheDragEvenIfTheElementWasDisabled) {
  SceneObject& knob = Element("Knob", {400, 300}, 100);
  Listen(knob);
  SceneObject& other = Element("Other", {100, 100}, 100);
  Listen(other);
  // Frame 3 has no step, which leaves room to switch the knob off in mid-drag, before the release
  // in frame 4.
  script.PointerDown(1, {400, 300}).PointerMove(2, {410, 300}).PointerUp(4, {410, 300});
  Frames(2);
  knob.SetActive(false);
  Frames(2);
  // The disabled knob hears neither "up" nor "end", yet the release must still clear the drag. The
  // press on the other element would show a leftover one.
  EXPECT_EQ(rec.events, (std::vector<std::string>{"Knob down", "Knob begin", "Knob drag 410"}));
  rec.Clear();
  script.PointerDown(5, {100, 100}).PointerUp(6, {100, 100});
  Frames(2);
  EXPECT_EQ(rec.events, (std::vector<std::string>{"Other down", "Other up"})) << "the old drag left nothing behind";
}

}  // namespace
}  // namespace nox
