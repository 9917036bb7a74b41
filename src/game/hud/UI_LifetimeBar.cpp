/*
 * Each update reads the player's remaining share and seconds, then passes them to the widgets; the
 * label is required, the others are optional.
 */
#include "game/hud/UI_LifetimeBar.h"

#include <cmath>
#include <limits>

#include "engine/animation/Animator.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/Slider.h"
#include "game/flow/LevelManager.h"
#include "game/player/PlayerController.h"

std::string UI_LifetimeBar::SecondsText(float remainLifeTimeSec) {
  // Out-of-range values saturate instead of overflowing the cast.
  constexpr float kMax = static_cast<float>(std::numeric_limits<int>::max() / 2);
  // NaN is tested first because fmin would return kMax for it. As a float kMax rounds to 2^30,
  // which still fits an int.
  float clamped = std::isnan(remainLifeTimeSec) ? 0.0f : std::fmax(-kMax, std::fmin(kMax, remainLifeTimeSec));
  std::string text = std::to_string(static_cast<int>(clamped));
  text += 's';
  return text;
}

UI_LifetimeBar::Pulse UI_LifetimeBar::PulseFor(float share, float criticalPercent) {
  // The zero test keeps an empty clock from dividing by zero. With criticalPercent 0.5, a share of
  // 0.25 gives speed 1 and 0.1 gives 2.5.
  if (share <= criticalPercent && share != 0.0f) return {true, criticalPercent * 0.5f / share};
  return {false, 1.0f};
}

void UI_LifetimeBar::Update() {
  const PlayerController& player = *LevelManager::Instance()->player;
  float share = player.RemainTimePercent();
  if (slider) slider->SetValue(share);
  if (fillImage) fillImage->SetFillAmount(share);
  secondsTMP->SetText(SecondsText(player.RemainLifeTimeSec()));
  if (animator) {
    Pulse pulse = PulseFor(share, criticalPercent);
    animator->SetBool("pulse", pulse.on);
    // Written with the pulse off too, so the speed returns to 1 once the share rises above
    // critical.
    animator->speed = pulse.speed;
  }
}

void UI_LifetimeBar::VisitFields(nox::FieldVisitor& v) {
  v.Field("secondsTMP", secondsTMP, nox::kFieldRequired);
  v.Field("slider", slider);
  v.Field("fillImage", fillImage);
  v.Field("animator", animator);
}
