#pragma once
#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "engine/platform/GlApi.h"

namespace nox {

// Where a window frame's time goes, for the measuring mode (`nox
// --frame-costs`): each mark waits for the GL work queued so far
// (glFinish) and charges the time since the previous mark to a pass, so
// the drawing a pass asked for is counted in that pass and not in the next
// one, or in the swap. Waiting splits the renderer's pipelining, so a
// measured frame is a little slower than a plain one. Off, a mark costs a
// test of a flag.
class FrameCosts {
 public:
  enum Pass { kGame = 0, kCollect, kClear, kScene, kEffects, kUpscale, kScreen, kPresent, kPassCount };
  static constexpr size_t kMaxFrames = 1 << 16;  // older frames are overwritten

  explicit FrameCosts(const GlApi& gl) : gl_(gl) {}
  void Enable();
  bool enabled() const { return enabled_; }

  void BeginFrame();
  // Waits for the GL work so far and charges the time since the last mark to `pass`.
  void Mark(Pass pass);
  void EndFrame();

  size_t frames() const { return count_; }
  // Median milliseconds of `pass` over the kept frames (0 before any frame).
  double MedianMs(Pass pass) const;
  double MedianFrameMs() const;
  static const char* Name(Pass pass);
  // One line per pass with its median, and the frame's.
  std::string Report() const;

 private:
  double Median(const std::vector<float>& samples) const;

  const GlApi& gl_;
  bool enabled_ = false;
  double last_ = 0.0, frameStart_ = 0.0;
  std::array<float, kPassCount> current_{};
  std::array<std::vector<float>, kPassCount> samples_;
  std::vector<float> totals_;
  size_t count_ = 0;
  mutable std::vector<float> scratch_;
};

}  // namespace nox
