#include "game/hud/UI_LifetimeBar.h"

#include <cmath>
#include <limits>

std::string UI_LifetimeBar::SecondsText(float remainLifeTimeSec) {
  // Out-of-range values saturate instead of overflowing the cast.
  constexpr float kMax = static_cast<float>(std::numeric_limits<int>::max() / 2);
  float clamped = std::isnan(remainLifeTimeSec) ? 0.0f : std::fmax(-kMax, std::fmin(kMax, remainLifeTimeSec));
  std::string text = std::to_string(static_cast<int>(clamped));
  text += 's';
  return text;
}

UI_LifetimeBar::Pulse UI_LifetimeBar::PulseFor(float share, float criticalPercent) {
  if (share <= criticalPercent && share != 0.0f) return {true, criticalPercent * 0.5f / share};
  return {false, 1.0f};
}
