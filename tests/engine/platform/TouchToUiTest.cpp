#include <SDL.h>

#include "engine/platform/SdlInputSource.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/RectTransform.h"
#include "support/EngineTest.h"

namespace nox::test {
namespace {

// Stands for the joystick: notes the pointer events the UI routes to it.
class Pad : public Behaviour {
 public:
  Recorder* log = nullptr;
  void OnPointerDown(const PointerEventData&) override { (*log)("down"); }
  void OnBeginDrag(const PointerEventData&) override { (*log)("begin"); }
  void OnDrag(const PointerEventData& e) override {
    (*log)("drag " + std::to_string(int(e.position.x)) + "," + std::to_string(int(e.position.y)));
  }
  void OnPointerUp(const PointerEventData&) override { (*log)("up"); }
  void OnEndDrag(const PointerEventData&) override { (*log)("end"); }
};

SDL_Event Finger(Uint32 type, float x, float y) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.touchId = 1;
  e.tfinger.fingerId = 9;
  e.tfinger.x = x;
  e.tfinger.y = y;
  return e;
}

// SDL touch events, mapped by the window's input source, reach a UI
// element's drag handlers through the UI's pointer routing.
class TouchToUiTest : public EngineTest, public InputSource {
 protected:
  TouchToUiTest() : sdl(engine.screen(), nullptr) {
    sdl.SetViewport(400, 800, 400, 800);
    engine.input().SetSource(this);
    Canvas& canvas = Make("HUD").AddComponent<Canvas>();
    auto& r = Make("Touch Panel", &canvas.transform()).AddComponent<RectTransform>();
    r.anchorMin = {0, 0};
    r.anchorMax = {1, 0.5f};
    r.sizeDelta = {0, 0};
    r.sceneObject().AddComponent<Image>();
    r.sceneObject().AddComponent<Pad>().log = &rec;
  }
  void Poll(Input& input, uint64_t) override {
    for (const SDL_Event& e : pending) sdl.Handle(e, input);
    pending.clear();
  }
  void FrameWith(std::vector<SDL_Event> events) {
    pending = std::move(events);
    Frame();
  }

  SdlInputSource sdl;
  std::vector<SDL_Event> pending;
  Recorder rec;
};

TEST_F(TouchToUiTest, DownMoveUpReachTheDragHandlers) {
  FrameWith({Finger(SDL_FINGERDOWN, 0.5f, 0.75f)});  // (200, 200) in the lower half
  FrameWith({Finger(SDL_FINGERMOTION, 0.6f, 0.7f)});
  FrameWith({Finger(SDL_FINGERUP, 0.6f, 0.7f)});
  EXPECT_EQ(rec.events, (std::vector<std::string>{"down", "begin", "drag 240,240", "up", "end"}));
}

TEST_F(TouchToUiTest, AFingerLiftedOutsideTheWindowStillEndsTheDrag) {
  FrameWith({Finger(SDL_FINGERDOWN, 0.5f, 0.75f)});
  FrameWith({Finger(SDL_FINGERMOTION, 1.2f, 0.2f)});  // off the panel and out of the window
  FrameWith({Finger(SDL_FINGERUP, 1.3f, -0.1f)});
  ASSERT_GE(rec.events.size(), 3u);
  EXPECT_EQ(rec.events[1], "begin");
  EXPECT_EQ(rec.events[rec.events.size() - 2], "up");
  EXPECT_EQ(rec.events.back(), "end");
  rec.Clear();
  // The next touch starts a fresh press.
  FrameWith({Finger(SDL_FINGERDOWN, 0.2f, 0.9f)});
  EXPECT_EQ(rec.events, std::vector<std::string>{"down"});
}

}  // namespace
}  // namespace nox::test
