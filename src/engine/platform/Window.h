#pragma once
#include <memory>
#include <string>

#include "engine/platform/GlApi.h"

struct SDL_Window;

namespace nox {

struct WindowOptions {
  std::string title = "Nox";
  int width = 450;  // phone-shaped portrait by default
  int height = 800;
  bool visible = true;
  bool resizable = true;
  bool vsync = false;  // the frame pacer keeps the rate; vsync would double-limit
};

// An SDL window with a current GL ES 3 context and its function table.
// Without a display (no DISPLAY or WAYLAND_DISPLAY) SDL's offscreen video
// driver is used, which still gives a real GL context, so screenshots and
// tests need no X server.
class Window {
 public:
  // Null, with a reason in `error`, when SDL or GL cannot be set up.
  static std::unique_ptr<Window> Open(const WindowOptions& options, std::string& error);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  const GlApi& gl() const { return gl_; }
  SDL_Window* handle() const { return window_; }
  // Size in screen pixels (the GL drawable), which may exceed the window
  // size in points on high-density displays.
  int pixelWidth() const;
  int pixelHeight() const;
  void SwapBuffers();
  void SetTitle(const std::string& title);

  std::string videoDriver() const { return driver_; }
  std::string glVersion() const { return version_; }
  std::string glRenderer() const { return renderer_; }

 private:
  Window() = default;
  bool Create(const WindowOptions& options, std::string& error);

  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
  GlApi gl_;
  std::string driver_, version_, renderer_;
};

}  // namespace nox
