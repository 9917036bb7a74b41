/*
 * Divides a window's frame count by its summed seconds: 30 frames in 0.5 s give 60.
 */
#include "engine/platform/FpsCounter.h"

#include <cmath>

namespace nox {

void FpsCounter::AddFrame(double seconds) {
  elapsed_ += seconds;
  ++frames_;
  if (elapsed_ < 0.5) return;
  fps_ = frames_ / elapsed_;
  text_ = std::to_string(static_cast<int>(std::lround(fps_))) + " fps";
  elapsed_ = 0.0;
  frames_ = 0;
}

}  // namespace nox
