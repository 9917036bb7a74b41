/*
 * Times each frame pass by pass into rings of kMaxFrames slots and reports medians over them.
 * After Enable, a frame runs BeginFrame, its Marks, then EndFrame; while disabled these return at
 * once. Marks gather in current_ and EndFrame alone stores them, so medians leave out a frame
 * still in progress.
 */
#include "engine/gfx/FrameCosts.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace nox {
namespace {

double Now() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

void FrameCosts::Enable() {
  enabled_ = true;
  // Full size up front, so recording a frame allocates nothing.
  for (auto& s : samples_) s.assign(kMaxFrames, 0.0f);
  totals_.assign(kMaxFrames, 0.0f);
  scratch_.reserve(kMaxFrames);
}

void FrameCosts::BeginFrame() {
  if (!enabled_) return;
  current_.fill(0.0f);
  last_ = frameStart_ = Now();
}

void FrameCosts::Mark(Pass pass) {
  if (!enabled_) return;
  gl_.Finish();
  const double now = Now();
  // Added, since a pass can be marked more than once: DrawWorld marks kEffects twice.
  current_[pass] += static_cast<float>((now - last_) * 1000.0);
  last_ = now;
}

void FrameCosts::EndFrame() {
  if (!enabled_) return;
  const size_t slot = count_ % kMaxFrames;
  for (int p = 0; p < kPassCount; ++p) samples_[p][slot] = current_[p];
  totals_[slot] = static_cast<float>((Now() - frameStart_) * 1000.0);
  ++count_;
}

double FrameCosts::Median(const std::vector<float>& samples) const {
  // Until the ring wraps, only the first count_ slots hold frames.
  const size_t n = std::min(count_, kMaxFrames);
  if (n == 0) return 0.0;
  scratch_.assign(samples.begin(), samples.begin() + static_cast<std::ptrdiff_t>(n));
  auto middle = scratch_.begin() + static_cast<std::ptrdiff_t>(n / 2);
  // Reorders its input, hence the copy; of an even count this takes the upper middle, 3 from 1, 2,
  // 3, 4.
  std::nth_element(scratch_.begin(), middle, scratch_.end());
  return *middle;
}

double FrameCosts::MedianMs(Pass pass) const { return Median(samples_[pass]); }

double FrameCosts::MedianFrameMs() const { return Median(totals_); }

const char* FrameCosts::Name(Pass pass) {
  switch (pass) {
    case kGame: return "game (frame without drawing)";
    case kCollect: return "draw list (scene, UI)";
    case kClear: return "clear";
    case kScene: return "scene (meshes, shadows)";
    case kEffects: return "effects (lines, particles)";
    case kUpscale: return "world picture stretched";
    case kScreen: return "screen (labels, UI, text)";
    case kPresent: return "present (swap)";
    case kPassCount: break;
  }
  return "?";
}

std::string FrameCosts::Report() const {
  std::string out = "frame costs, median ms over " + std::to_string(std::min(count_, kMaxFrames)) + " frames:\n";
  char line[96];
  for (int p = 0; p < kPassCount; ++p) {
    std::snprintf(line, sizeof line, "  %-30s %7.2f\n", Name(static_cast<Pass>(p)), MedianMs(static_cast<Pass>(p)));
    out += line;
  }
  // A median of its own, so it need not equal the sum of the passes.
  std::snprintf(line, sizeof line, "  %-30s %7.2f\n", "whole frame", MedianFrameMs());
  return out + line;
}

}  // namespace nox
