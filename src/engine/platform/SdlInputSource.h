#pragma once
#include <SDL_events.h>

#include <cstdint>
#include <optional>

#include "engine/core/Engine.h"
#include "engine/core/Input.h"

namespace nox {

// Feeds the engine's input from SDL's event queue at the start of each
// frame. The pointer is the first finger down or, while no finger is down,
// the left mouse button. Positions become screen pixels with the origin at
// the bottom-left. A lifted finger always releases the pointer, wherever it
// is lifted. Losing focus, being minimised or hidden, or going to the
// background releases the pointer and every held key, so no drag or key can
// stay stuck, and reports the application unfocused until it is back.
class SdlInputSource : public InputSource {
 public:
  // `window` may be null (tests); sizes then come from SetViewport only.
  SdlInputSource(Screen& screen, SDL_Window* window);

  void Poll(Input& input, uint64_t frame) override;
  // Maps one event; Poll calls it for every queued event.
  void Handle(const SDL_Event& event, Input& input);

  // Window size in points and drawable size in pixels, for coordinate mapping.
  void SetViewport(int windowWidth, int windowHeight, int pixelWidth, int pixelHeight);

  bool quitRequested() const { return quit_; }
  // True once after the window changed size, until read.
  bool TakeResized();

  static std::optional<KeyCode> MapKey(SDL_Keycode key);

 private:
  Vector2 FromWindowPoint(float x, float y) const;
  Vector2 FromTouch(float nx, float ny) const;
  void ReleaseAll(Input& input);
  void Background(Input& input);
  void HandleWindowEvent(const SDL_WindowEvent& e, Input& input);
  void RefreshViewport();

  Screen& screen_;
  SDL_Window* window_;
  int windowW_ = 1, windowH_ = 1;
  std::optional<SDL_FingerID> finger_;
  bool mouseDown_ = false;
  bool quit_ = false;
  bool focusLost_ = false, hidden_ = false, inBackground_ = false;
  bool resized_ = false;
};

}  // namespace nox
