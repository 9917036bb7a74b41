/*
 * Sleeps until a running deadline, then reports the time since the last tick, sleep included. The
 * clock and sleep are injected, so both can be replaced.
 */
#include "engine/platform/FramePacer.h"

#include <chrono>
#include <thread>
#include <utility>

namespace nox {

FramePacer::FramePacer()
    : FramePacer(
          [] {
            using namespace std::chrono;
            return duration<double>(steady_clock::now().time_since_epoch()).count();
          },
          [](double s) { std::this_thread::sleep_for(std::chrono::duration<double>(s)); }) {}

FramePacer::FramePacer(Clock clock, Sleep sleep) : clock_(std::move(clock)), sleep_(std::move(sleep)) {}

double FramePacer::Tick(int targetFrameRate) {
  double now = clock_();
  if (!started_) {
    started_ = true;
    last_ = deadline_ = now;
    return 0.0;
  }
  if (targetFrameRate > 0) {
    double period = 1.0 / targetFrameRate;
    deadline_ += period;
    // At 50 fps a frame 0.03 s past its deadline keeps the schedule; one 0.2 s past restarts it
    // from now.
    if (now > deadline_ + kMaxLag) deadline_ = now;
    if (deadline_ > now) {
      sleep_(deadline_ - now);
      // Sleep may overrun, so the clock is read again.
      now = clock_();
    }
  }
  double dt = now - last_;
  last_ = now;
  return dt;
}

}  // namespace nox
