/*
 * Hands out depth ranges from far to near, cycling through kSlices and starting over after Forget
 * or a size change.
 */
#include "engine/gfx/DepthSlices.h"

namespace nox {

DepthSlices::Frame DepthSlices::Next(int width, int height) {
  Frame f;
  if (next_ < 0 || width != width_ || height != height_) {
    next_ = 0;
    width_ = width;
    height_ = height;
  } else {
    f.whole = false;
  }
  f.slice = next_;
  f.restart = f.slice == 0;
  const float size = 1.0f / static_cast<float>(kSlices);
  // Slice 2 of 8 spans 0.625 to 0.75.
  f.farDepth = f.slice == 0 ? 1.0f : 1.0f - static_cast<float>(f.slice) * size;
  f.nearDepth = f.slice == kSlices - 1 ? 0.0f : f.farDepth - size;
  next_ = (next_ + 1) % kSlices;
  return f;
}

}  // namespace nox
