/*
 * Feeds hand-made SDL events through the input source and checks what the engine's Input, screen
 * size and focus state show afterwards. The builders fill in an event, FrameWith queues a batch,
 * and the frame's Poll hands each one to the source in order. Down and up edges last a single
 * frame, so tests spread a press and its release over several calls and look at the state between
 * them. The last two tests need no engine: they check the key mapping directly and send every
 * mapped key through the text form of a recording.
 */
#include <algorithm>
#include "engine/platform/SdlInputSource.h"

#include <SDL.h>

#include "engine/replay/InputRecordFile.h"
#include "support/EngineTest.h"

namespace nox::test {
namespace {

// SDL gives finger positions as fractions of the window with y growing downwards; values below 0
// or above 1 stand for points outside it.
SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y, SDL_TouchID touch = 1) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.touchId = touch;
  e.tfinger.fingerId = id;
  e.tfinger.x = x;
  e.tfinger.y = y;
  return e;
}

// Mouse positions are in window points from the top left, unlike the fractions of a finger. The
// which field tells a real mouse from the events SDL synthesises out of touches.
SDL_Event MouseButton(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
  SDL_Event e{};
  e.type = type;
  e.button.button = button;
  e.button.which = which;
  e.button.x = x;
  e.button.y = y;
  return e;
}

SDL_Event MouseMove(int x, int y, Uint32 which = 0) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.which = which;
  e.motion.x = x;
  e.motion.y = y;
  return e;
}

// Only the key symbol is filled in, so these tests rely on mapping by symbol, not by scancode. A
// non-zero repeat marks the auto-repeat of a held key.
SDL_Event Key(Uint32 type, SDL_Keycode sym, Uint8 repeat = 0) {
  SDL_Event e{};
  e.type = type;
  e.key.keysym.sym = sym;
  e.key.repeat = repeat;
  return e;
}

// For a size change the two data values are the new width and height; the other events used here
// leave them at zero.
SDL_Event WindowEvent(Uint8 what, int data1 = 0, int data2 = 0) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = what;
  e.window.data1 = data1;
  e.window.data2 = data2;
  return e;
}

// The engine side sees input only through frames; each test feeds events
// into one frame at a time the way Poll would.
class SdlInputSourceTest : public EngineTest {
 protected:
  SdlInputSourceTest() : source(engine.screen(), nullptr) {
    // Window points and drawable pixels have the same size here, so expected positions follow from
    // the event values without a scale.
    source.SetViewport(400, 800, 400, 800);
    engine.input().SetSource(&feed);
  }

  // Its source pointer is null until the first FrameWith, which does no harm because an empty
  // queue never reaches it. The queue is cleared after each poll so that later frames do not
  // replay old events.
  struct Feed : InputSource {
    SdlInputSource* source = nullptr;
    std::vector<SDL_Event> pending;
    void Poll(Input& input, uint64_t) override {
      for (const SDL_Event& e : pending) source->Handle(e, input);
      pending.clear();
    }
  };

  void FrameWith(std::vector<SDL_Event> events) {
    feed.source = &source;
    feed.pending = std::move(events);
    Frame();
  }
  const Input& in() { return engine.input(); }

  SdlInputSource source;
  Feed feed;
};

TEST_F(SdlInputSourceTest, TouchDownMoveUpReachesThePointerWithBottomLeftOrigin) {
  // 0.25 * 400 = 100 across, and (1 - 0.75) * 800 = 200 up from the bottom.
  FrameWith({Finger(SDL_FINGERDOWN, 7, 0.25f, 0.75f)});
  EXPECT_TRUE(in().GetMouseButtonDown(0));
  EXPECT_TRUE(in().GetMouseButton(0));
  EXPECT_EQ(in().mousePosition(), Vector2(100, 200));

  FrameWith({Finger(SDL_FINGERMOTION, 7, 0.5f, 0.5f)});
  EXPECT_FALSE(in().GetMouseButtonDown(0));
  EXPECT_TRUE(in().GetMouseButton(0));
  EXPECT_EQ(in().mousePosition(), Vector2(200, 400));

  FrameWith({Finger(SDL_FINGERUP, 7, 0.5f, 0.25f)});
  EXPECT_TRUE(in().GetMouseButtonUp(0));
  EXPECT_FALSE(in().GetMouseButton(0));
  // The lift carries a position of its own, and the pointer must take it: (1 - 0.25) * 800 = 600.
  EXPECT_EQ(in().mousePosition(), Vector2(200, 600));
}

TEST_F(SdlInputSourceTest, AFingerLiftedOutsideTheWindowStillReleases) {
  FrameWith({Finger(SDL_FINGERDOWN, 3, 0.5f, 0.5f)});
  FrameWith({Finger(SDL_FINGERMOTION, 3, 1.4f, -0.3f), Finger(SDL_FINGERUP, 3, 1.5f, -0.4f)});
  EXPECT_TRUE(in().GetMouseButtonUp(0));
  EXPECT_FALSE(in().GetMouseButton(0));
  // The pointer is free for the next touch.
  FrameWith({Finger(SDL_FINGERDOWN, 4, 0.1f, 0.9f)});
  EXPECT_TRUE(in().GetMouseButtonDown(0));
}

TEST_F(SdlInputSourceTest, OnlyTheFirstFingerIsThePointer) {
  // Both fingers land in one frame, so the order of events decides: finger 1 takes the pointer,
  // and finger 2 would have put it at (360, 720).
  FrameWith({Finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f), Finger(SDL_FINGERDOWN, 2, 0.9f, 0.1f)});
  EXPECT_EQ(in().mousePosition(), Vector2(200, 400));
  // If finger 2 were followed, the pointer would jump to (0, 800) and be released.
  FrameWith({Finger(SDL_FINGERMOTION, 2, 0.0f, 0.0f), Finger(SDL_FINGERUP, 2, 0.0f, 0.0f)});
  EXPECT_TRUE(in().GetMouseButton(0));
  EXPECT_FALSE(in().GetMouseButtonUp(0));
  EXPECT_EQ(in().mousePosition(), Vector2(200, 400));
  FrameWith({Finger(SDL_FINGERUP, 1, 0.5f, 0.5f)});
  EXPECT_TRUE(in().GetMouseButtonUp(0));
}

TEST_F(SdlInputSourceTest, MouseIsThePointerWhileNoFingerIsDown) {
  FrameWith({MouseMove(40, 700)});
  // The mouse moves the pointer without a button held, with y flipped: 800 - 700 = 100.
  EXPECT_EQ(in().mousePosition(), Vector2(40, 100));
  FrameWith({MouseButton(SDL_MOUSEBUTTONDOWN, 40, 700)});
  EXPECT_TRUE(in().GetMouseButtonDown(0));
  // A second button and touch-synthesised mouse events change nothing.
  FrameWith({MouseButton(SDL_MOUSEBUTTONUP, 40, 700, SDL_BUTTON_RIGHT),
             MouseMove(0, 0, SDL_TOUCH_MOUSEID), Finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f)});
  // The left button holds the pointer, so none of the three may release or move it, not even the
  // real finger, which would have put it at (200, 400).
  EXPECT_TRUE(in().GetMouseButton(0));
  EXPECT_EQ(in().mousePosition(), Vector2(40, 100));
  FrameWith({MouseButton(SDL_MOUSEBUTTONUP, 500, 900)});
  EXPECT_TRUE(in().GetMouseButtonUp(0));
  // A release outside the window keeps its true position without clamping: 800 - 900 = -100.
  EXPECT_EQ(in().mousePosition(), Vector2(500, -100));
}

TEST_F(SdlInputSourceTest, HighDensityDrawableScalesMousePointsToPixels) {
  source.SetViewport(400, 800, 800, 1600);
  FrameWith({MouseMove(100, 200)});
  // Two pixels per point: x is 100 * 2 = 200, y is 1600 - 200 * 2 = 1200.
  EXPECT_EQ(in().mousePosition(), Vector2(200, 1200));
  EXPECT_EQ(engine.screen().width, 800);
}

TEST_F(SdlInputSourceTest, FocusLossReleasesThePointerAndHeldKeys) {
  FrameWith({Finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f), Key(SDL_KEYDOWN, SDLK_q)});
  ASSERT_TRUE(in().GetKey(KeyCode::Q));
  FrameWith({WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST)});
  // The loss of focus shows up as ordinary up edges, so code waiting for a release gets one.
  EXPECT_TRUE(in().GetMouseButtonUp(0));
  EXPECT_FALSE(in().GetMouseButton(0));
  EXPECT_TRUE(in().GetKeyUp(KeyCode::Q));
  EXPECT_FALSE(in().GetKey(KeyCode::Q));
  // The finger's later lift is harmless.
  FrameWith({Finger(SDL_FINGERUP, 1, 0.5f, 0.5f)});
  // Finger 1 stopped being the pointer when focus went, so its lift must not report a second
  // release.
  EXPECT_FALSE(in().GetMouseButtonUp(0));
}

TEST_F(SdlInputSourceTest, TheApplicationIsUnfocusedWhileInTheBackground) {
  // The rows build on each other, so their order matters. Focus and visibility are tracked apart:
  // gaining focus while minimised is not enough, but it is remembered, so the restore alone turns
  // the state true. Hiding and showing work the same way without a new focus event.
  struct Step {
    Uint8 event;
    bool focused;
  } steps[] = {
      {SDL_WINDOWEVENT_FOCUS_LOST, false}, {SDL_WINDOWEVENT_FOCUS_GAINED, true},
      {SDL_WINDOWEVENT_MINIMIZED, false},  {SDL_WINDOWEVENT_FOCUS_GAINED, false},  // still minimised
      {SDL_WINDOWEVENT_RESTORED, true},    {SDL_WINDOWEVENT_HIDDEN, false},
      {SDL_WINDOWEVENT_SHOWN, true},
  };
  EXPECT_TRUE(in().applicationFocused());
  for (const Step& s : steps) {
    FrameWith({WindowEvent(s.event)});
    EXPECT_EQ(in().applicationFocused(), s.focused) << int(s.event);
  }
  SDL_Event away{};
  away.type = SDL_APP_WILLENTERBACKGROUND;
  FrameWith({away});
  EXPECT_FALSE(in().applicationFocused());
  SDL_Event back{};
  back.type = SDL_APP_DIDENTERFOREGROUND;
  FrameWith({back});
  EXPECT_TRUE(in().applicationFocused());
}

TEST_F(SdlInputSourceTest, KeysGoDownOnceAndRepeatsAreIgnored) {
  FrameWith({Key(SDL_KEYDOWN, SDLK_w)});
  EXPECT_TRUE(in().GetKeyDown(KeyCode::W));
  FrameWith({Key(SDL_KEYDOWN, SDLK_w, 1)});
  // A repeat gives no new down edge, yet the key still counts as held.
  EXPECT_FALSE(in().GetKeyDown(KeyCode::W));
  EXPECT_TRUE(in().GetKey(KeyCode::W));
  FrameWith({Key(SDL_KEYUP, SDLK_w)});
  EXPECT_TRUE(in().GetKeyUp(KeyCode::W));
}

TEST_F(SdlInputSourceTest, QuitAndResizeAreReported) {
  FrameWith({WindowEvent(SDL_WINDOWEVENT_SIZE_CHANGED, 300, 500)});
  EXPECT_TRUE(source.TakeResized());
  // Taking the resize flag clears it, so one resize is reported once.
  EXPECT_FALSE(source.TakeResized());
  EXPECT_EQ(engine.screen().width, 300);
  EXPECT_EQ(engine.screen().height, 500);
  EXPECT_FALSE(source.quitRequested());
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  FrameWith({quit});
  EXPECT_TRUE(source.quitRequested());
}

TEST(SdlKeyMap, MapsTheKeysTheGameTests) {
  struct Case {
    SDL_Keycode sdl;
    std::optional<KeyCode> key;
  } cases[] = {
      {SDLK_q, KeyCode::Q},       {SDLK_w, KeyCode::W},           {SDLK_a, KeyCode::A},
      {SDLK_z, KeyCode::Z},       {SDLK_0, KeyCode::Alpha0},      {SDLK_9, KeyCode::Alpha9},
      {SDLK_F1, KeyCode::F1},     {SDLK_F12, KeyCode::F12},       {SDLK_SPACE, KeyCode::Space},
      {SDLK_ESCAPE, KeyCode::Escape}, {SDLK_LEFT, KeyCode::LeftArrow}, {SDLK_RSHIFT, KeyCode::RightShift},
      {SDLK_PRINTSCREEN, std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(SdlInputSource::MapKey(c.sdl), c.key) << SDL_GetKeyName(c.sdl);
}

// Every key the input source can produce has a name, and a recording holding
// it reads back as the same key, both ways of the shared name table.
TEST(KeyNames, EveryProducedKeyRoundTripsThroughARecording) {
  std::vector<KeyCode> produced;
  // SDL numbers character keys by their character, below 128, and builds the other keycodes from
  // the scancode plus a mask bit, so two loops are needed to reach both kinds.
  for (SDL_Keycode sym = 0; sym < 128; ++sym)
    if (auto key = SdlInputSource::MapKey(sym)) produced.push_back(*key);
  for (int scancode = 0; scancode < SDL_NUM_SCANCODES; ++scancode)
    if (auto key = SdlInputSource::MapKey(SDL_SCANCODE_TO_KEYCODE(scancode))) produced.push_back(*key);
  // Guards against a mapping that yields little or nothing, which would let the loops below pass
  // without testing much.
  ASSERT_GT(produced.size(), 60u);
  for (KeyCode key : {KeyCode::F9, KeyCode::F10, KeyCode::F11, KeyCode::F12})
    EXPECT_NE(std::find(produced.begin(), produced.end(), key), produced.end());

  InputRecordFile file;
  for (KeyCode key : produced) {
    EXPECT_NE(KeyCodeName(key), "Unknown") << static_cast<int>(key);
    file.frames.push_back({0.02f, {{InputEvent::Kind::KeyDown, key, {}}, {InputEvent::Kind::KeyUp, key, {}}}});
  }
  // Starts from the name table instead, which also covers named keys that the source may not
  // produce.
  for (KeyCode key : NamedKeyCodes()) {
    EXPECT_EQ(KeyCodeFromName(KeyCodeName(key)), key) << KeyCodeName(key);
    file.frames.push_back({0.02f, {{InputEvent::Kind::KeyDown, key, {}}}});
  }
  InputRecordFile back;
  std::string error;
  ASSERT_TRUE(back.FromText(file.ToText(), "keys.noxinput", error)) << error;
  // Must stop the test on a mismatch, since the loop indexes both lists by the same number.
  ASSERT_EQ(back.frames.size(), file.frames.size());
  for (size_t i = 0; i < file.frames.size(); ++i) EXPECT_EQ(back.frames[i].events, file.frames[i].events) << i;
}

}  // namespace
}  // namespace nox::test
