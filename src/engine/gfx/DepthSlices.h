#pragma once

namespace nox {

// Keeps the depth buffer across frames instead of resetting it each one:
// frame after frame draws into a nearer slice of the depth range, so the
// depth an earlier frame left lies behind everything the frame draws and
// never hides it. After the nearest slice the next frame starts again at
// the farthest, and only then must the depth left by the frames since the
// last start be reset (see DepthTiles). Each slice keeps 2^21 of the 24-bit
// buffer's steps: at 40 units from the eye a step is still well under the
// lift of a shadow over the ground.
class DepthSlices {
 public:
  static constexpr int kSlices = 8;
  struct Frame {
    int slice = 0;
    float nearDepth = 0.0f, farDepth = 1.0f;  // for glDepthRangef
    bool restart = true;  // depth left by earlier frames must be reset
    bool whole = true;    // ... over the whole buffer (its content is unknown)
  };
  // The slice of the next frame drawn into a depth buffer `width` x `height`.
  Frame Next(int width, int height);
  // The frame just drawn used the whole depth range (or another buffer),
  // so the next one starts with a whole reset.
  void Forget() { next_ = -1; }

 private:
  int next_ = -1;  // below 0: nothing known about the buffer's depth
  int width_ = 0, height_ = 0;
};

}  // namespace nox
