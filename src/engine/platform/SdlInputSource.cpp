/*
 * Drains SDL's event queue into the engine's input and keeps the screen's pixel size in step with
 * the window. Events pass from Poll to Handle, which turns positions into bottom-left pixels and
 * keys into engine codes. A finger and the left mouse button share one pointer: whichever goes
 * down first owns it until released, so finger_ and mouseDown_ are never both set. Three separate
 * flags decide focus, and losing it lets go of whatever is held.
 */
#include "engine/platform/SdlInputSource.h"

#include <SDL.h>

#include <utility>

namespace nox {
namespace {

struct KeyPair {
  SDL_Keycode sdl;
  KeyCode key;
};

constexpr KeyPair kNamedKeys[] = {
    {SDLK_BACKSPACE, KeyCode::Backspace}, {SDLK_TAB, KeyCode::Tab},
    {SDLK_RETURN, KeyCode::Return},       {SDLK_ESCAPE, KeyCode::Escape},
    {SDLK_SPACE, KeyCode::Space},         {SDLK_UP, KeyCode::UpArrow},
    {SDLK_DOWN, KeyCode::DownArrow},      {SDLK_RIGHT, KeyCode::RightArrow},
    {SDLK_LEFT, KeyCode::LeftArrow},      {SDLK_LSHIFT, KeyCode::LeftShift},
    {SDLK_RSHIFT, KeyCode::RightShift},   {SDLK_LCTRL, KeyCode::LeftControl},
    {SDLK_RCTRL, KeyCode::RightControl},  {SDLK_LALT, KeyCode::LeftAlt},
    {SDLK_RALT, KeyCode::RightAlt},
};

}  // namespace

SdlInputSource::SdlInputSource(Screen& screen, SDL_Window* window) : screen_(screen), window_(window) {
  // Until a viewport is set, window and screen sizes are equal, so points map to pixels one to
  // one; with a window, RefreshViewport replaces both at once.
  windowW_ = screen.width;
  windowH_ = screen.height;
  RefreshViewport();
}

void SdlInputSource::Poll(Input& input, uint64_t) {
  SDL_Event event;
  while (SDL_PollEvent(&event)) Handle(event, input);
}

void SdlInputSource::SetViewport(int windowWidth, int windowHeight, int pixelWidth, int pixelHeight) {
  // Kept at 1 or more because FromWindowPoint divides by it.
  windowW_ = windowWidth > 0 ? windowWidth : 1;
  windowH_ = windowHeight > 0 ? windowHeight : 1;
  screen_.width = pixelWidth;
  screen_.height = pixelHeight;
}

void SdlInputSource::RefreshViewport() {
  if (!window_) return;
  int w = 0, h = 0, pw = 0, ph = 0;
  SDL_GetWindowSize(window_, &w, &h);
  SDL_GL_GetDrawableSize(window_, &pw, &ph);
  SetViewport(w, h, pw, ph);
}

bool SdlInputSource::TakeResized() { return std::exchange(resized_, false); }

// Window y grows downward, so it is scaled and then subtracted from the height. With a 450x800
// window and a 900x1600 drawable, point (100, 200) becomes (200, 1200).
Vector2 SdlInputSource::FromWindowPoint(float x, float y) const {
  float sx = static_cast<float>(screen_.width) / static_cast<float>(windowW_);
  float sy = static_cast<float>(screen_.height) / static_cast<float>(windowH_);
  return {x * sx, static_cast<float>(screen_.height) - y * sy};
}

Vector2 SdlInputSource::FromTouch(float nx, float ny) const {
  return {nx * static_cast<float>(screen_.width), (1.0f - ny) * static_cast<float>(screen_.height)};
}

void SdlInputSource::ReleaseAll(Input& input) {
  // No event supplies a position here, so the pointer goes up where it last was. Clearing both
  // owners makes Handle ignore the real release if it arrives later.
  if (finger_ || mouseDown_) input.PointerUp(input.mousePosition());
  finger_.reset();
  mouseDown_ = false;
  for (int k = 0; k < static_cast<int>(KeyCode::Max); ++k) input.ReleaseKey(static_cast<KeyCode>(k));
}

// The application counts as focused unless one of the three says otherwise;
// whatever was held is let go when it leaves.
void SdlInputSource::Background(Input& input) {
  // The flags clear independently: a window that lost focus and was minimised stays unfocused
  // after FOCUS_GAINED until RESTORED or SHOWN arrives too.
  bool focused = !focusLost_ && !hidden_ && !inBackground_;
  if (!focused) ReleaseAll(input);
  input.SetApplicationFocused(focused);
}

void SdlInputSource::HandleWindowEvent(const SDL_WindowEvent& e, Input& input) {
  switch (e.event) {
    case SDL_WINDOWEVENT_FOCUS_LOST: focusLost_ = true; Background(input); break;
    case SDL_WINDOWEVENT_HIDDEN:
    case SDL_WINDOWEVENT_MINIMIZED: hidden_ = true; Background(input); break;
    case SDL_WINDOWEVENT_FOCUS_GAINED: focusLost_ = false; Background(input); break;
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_RESTORED: hidden_ = false; Background(input); break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
      if (window_) {
        RefreshViewport();
      } else {
        // Without a window to ask, the event's size serves as both points and pixels.
        SetViewport(e.data1, e.data2, e.data1, e.data2);
      }
      resized_ = true;
      break;
    default: break;
  }
}

void SdlInputSource::Handle(const SDL_Event& event, Input& input) {
  switch (event.type) {
    case SDL_QUIT: quit_ = true; break;
    case SDL_APP_WILLENTERBACKGROUND: inBackground_ = true; Background(input); break;
    case SDL_APP_DIDENTERFOREGROUND: inBackground_ = false; Background(input); break;
    case SDL_WINDOWEVENT: HandleWindowEvent(event.window, input); break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      // Auto-repeat is dropped, so a held key is pressed once.
      if (event.key.repeat) break;
      auto key = MapKey(event.key.keysym.sym);
      if (!key) break;
      if (event.type == SDL_KEYDOWN) input.PressKey(*key);
      else input.ReleaseKey(*key);
      break;
    }
    case SDL_FINGERDOWN:
      // Touches made from mouse events, a second finger and touches during a mouse drag are all
      // ignored.
      if (event.tfinger.touchId == SDL_MOUSE_TOUCHID || finger_ || mouseDown_) break;
      finger_ = event.tfinger.fingerId;
      input.PointerDown(FromTouch(event.tfinger.x, event.tfinger.y));
      break;
    case SDL_FINGERMOTION:
      // An empty finger_ equals no id, so this also rejects motion when no finger owns the
      // pointer.
      if (finger_ == event.tfinger.fingerId) input.MovePointer(FromTouch(event.tfinger.x, event.tfinger.y));
      break;
    case SDL_FINGERUP:
      if (finger_ != event.tfinger.fingerId) break;
      finger_.reset();
      input.PointerUp(FromTouch(event.tfinger.x, event.tfinger.y));
      break;
    case SDL_MOUSEMOTION:
      if (event.motion.which == SDL_TOUCH_MOUSEID || finger_) break;
      input.MovePointer(FromWindowPoint(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y)));
      break;
    case SDL_MOUSEBUTTONDOWN:
      if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT || finger_) break;
      mouseDown_ = true;
      input.PointerDown(FromWindowPoint(static_cast<float>(event.button.x), static_cast<float>(event.button.y)));
      break;
    case SDL_MOUSEBUTTONUP:
      // mouseDown_ is clear if the press was ignored or ReleaseAll already ended it; no second
      // PointerUp may follow.
      if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT || !mouseDown_) break;
      mouseDown_ = false;
      input.PointerUp(FromWindowPoint(static_cast<float>(event.button.x), static_cast<float>(event.button.y)));
      break;
    default: break;
  }
}

std::optional<KeyCode> SdlInputSource::MapKey(SDL_Keycode key) {
  // SDL letter codes are lowercase ASCII and map to uppercase: SDLK_c gives 'A' + 2, which is 'C'.
  // The KeyCode letters and digits must keep their ASCII values, and F1 to F12 must stay
  // consecutive.
  if (key >= SDLK_a && key <= SDLK_z) return static_cast<KeyCode>('A' + (key - SDLK_a));
  if (key >= SDLK_0 && key <= SDLK_9) return static_cast<KeyCode>('0' + (key - SDLK_0));
  if (key >= SDLK_F1 && key <= SDLK_F12)
    return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (key - SDLK_F1));
  for (const KeyPair& p : kNamedKeys)
    if (p.sdl == key) return p.key;
  return std::nullopt;
}

}  // namespace nox
