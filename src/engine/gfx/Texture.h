#pragma once
#include <cstdint>

#include "engine/platform/GlApi.h"

namespace nox {

// A 2D texture, RGBA8 or single-channel R8 (glyph coverage), linear
// filtered and clamped. Null pixels leave its contents undefined (a picture
// to draw into).
class Texture {
 public:
  enum class Format { Rgba8, R8 };
  Texture(const GlApi& gl, int width, int height, Format format, const uint8_t* pixels);
  ~Texture();
  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;

  void Bind(int unit) const;
  Format format() const { return format_; }
  GLuint id() const { return id_; }

 private:
  const GlApi& gl_;
  GLuint id_ = 0;
  Format format_;
};

}  // namespace nox
