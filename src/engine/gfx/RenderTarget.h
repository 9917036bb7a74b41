#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/gfx/Texture.h"
#include "engine/platform/GlApi.h"

namespace nox {

// An offscreen framebuffer (RGBA8 colour, 24-bit depth) to draw into
// without a visible window, and read back for screenshots. With
// `colorTexture` its colour is a texture that later draws can sample.
class RenderTarget {
 public:
  RenderTarget(const GlApi& gl, int width, int height, bool colorTexture = false);
  ~RenderTarget();
  RenderTarget(const RenderTarget&) = delete;
  RenderTarget& operator=(const RenderTarget&) = delete;

  bool complete() const { return complete_; }
  int width() const { return width_; }
  int height() const { return height_; }
  void Bind() const;
  GLuint framebuffer() const { return fbo_; }
  // The colour as a texture; null unless made with `colorTexture`.
  const Texture* colorTexture() const { return texture_.get(); }
  static void BindDefault(const GlApi& gl);
  // RGBA rows from the bottom up, as GL stores them.
  void ReadPixels(std::vector<uint8_t>& rgba) const;

 private:
  const GlApi& gl_;
  int width_, height_;
  GLuint fbo_ = 0, color_ = 0, depth_ = 0;
  std::unique_ptr<Texture> texture_;
  bool complete_ = false;
};

}  // namespace nox
