#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/gfx/DrawSource.h"
#include "engine/gfx/GraphicsSystem.h"
#include "engine/platform/Window.h"
#include "support/EngineTest.h"

namespace nox::test {

struct Rgba {
  int r, g, b, a;
};
inline bool IsRed(Rgba p) { return p.r > 200 && p.g < 60 && p.b < 60; }
inline bool IsDark(Rgba p) { return p.r < 40 && p.g < 40 && p.b < 40; }

// A hidden window (the offscreen video driver when there is no display) and
// the graphics system drawing into an offscreen target, with a fixed draw
// list the test fills.
// Holds the window so that it, and its GL context, outlives the engine's
// systems, whose GL objects are freed while the context still exists.
struct WindowHolder {
  std::unique_ptr<Window> window;
};

class GlTest : public WindowHolder, public EngineTest, public DrawSource {
 protected:
  static constexpr int kWidth = 180, kHeight = 320;

  void SetUp() override {
    std::string error;
    WindowOptions options;
    options.visible = false;
    options.width = kWidth;
    options.height = kHeight;
    window = Window::Open(options, error);
    ASSERT_TRUE(window) << error;
    engine.screen().width = kWidth;
    engine.screen().height = kHeight;
    graphics = &engine.AddSystem(std::make_unique<GraphicsSystem>(engine, window->gl()));
    ASSERT_TRUE(graphics->Init(Font::kDefaultPath, error)) << error;
    ASSERT_TRUE(graphics->UseOffscreenTarget());
    graphics->AddSource(*this);
  }

  void Collect(Engine&, DrawList& list) override {
    list.view = picture.view;
    list.light = picture.light;
    list.hasView = picture.hasView;
    list.meshes = picture.meshes;
    list.shadows = picture.shadows;
    list.lines = picture.lines;
    list.particles = picture.particles;
    for (const DrawList::ScreenItem& item : picture.screen) {
      if (item.isText) list.AddText(picture.texts[item.index]);
      else list.AddRect(picture.rects[item.index]);
    }
    for (const TextDraw& t : picture.texts)
      if (t.inWorld) list.AddText(t);
  }

  // A camera at (0, 5, -10) looking at the origin.
  void LookAtOrigin() {
    picture.hasView = true;
    Vector3 eye{0, 5, -10};
    Matrix4x4 cameraToWorld = Matrix4x4::TRS(eye, Quaternion::LookRotation(Vector3::zero() - eye), Vector3::one());
    // Cameras look down their -z in view space; the world's forward is +z.
    picture.view.view = Matrix4x4::Scale({1, 1, -1}) * cameraToWorld.inverse();
    picture.view.projection = Matrix4x4::Perspective(60, float(kWidth) / kHeight, 0.3f, 100);
    picture.view.position = eye;
  }

  // Draws one frame and reads it back.
  void DrawFrame() {
    Frame();
    graphics->target()->ReadPixels(pixels);
  }

  // Pixel with the origin at the bottom-left.
  Rgba At(int x, int y) const {
    size_t i = (static_cast<size_t>(y) * kWidth + x) * 4;
    return {pixels[i], pixels[i + 1], pixels[i + 2], pixels[i + 3]};
  }
  // Share of the pixels of a rectangle that pass `test`.
  template <class F>
  double Share(int x0, int y0, int x1, int y1, F test) const {
    int hit = 0, all = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x, ++all)
        if (test(At(x, y))) ++hit;
    return all ? double(hit) / all : 0.0;
  }

  GraphicsSystem* graphics = nullptr;
  DrawList picture;
  std::vector<uint8_t> pixels;
};

}  // namespace nox::test
