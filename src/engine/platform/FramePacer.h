#pragma once
#include <functional>

namespace nox {

// Keeps a windowed game at its target frame rate and measures each frame's
// duration. Deadlines advance by whole periods so the rate holds on average
// (a slow frame is made up by shorter waits after it); after a stall of more
// than kMaxLag the schedule restarts instead of rushing through the missed
// frames.
class FramePacer {
 public:
  using Clock = std::function<double()>;        // seconds, monotonic
  using Sleep = std::function<void(double)>;    // sleeps for seconds

  FramePacer();  // the steady clock and the thread's sleep
  FramePacer(Clock clock, Sleep sleep);

  // Waits until the next frame is due at `targetFrameRate` frames per second
  // (zero or less: no wait) and returns the seconds since the previous call
  // (zero on the first).
  double Tick(int targetFrameRate);

 private:
  static constexpr double kMaxLag = 0.1;

  Clock clock_;
  Sleep sleep_;
  bool started_ = false;
  double last_ = 0.0;
  double deadline_ = 0.0;
};

}  // namespace nox
