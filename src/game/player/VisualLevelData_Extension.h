#pragma once
#include <vector>

#include "engine/core/Ref.h"
#include "game/player/VisualLevelData.h"

// Picks and shows the visual tier for a level.
class VisualLevelData_Extension {
 public:
  VisualLevelData_Extension() = delete;

  // Shows the last tier in list order whose minimal level does not exceed
  // `level` (the first tier when none qualifies) and hides the others.
  // Returns the shown tier; an empty list changes nothing and gives empty.
  // Tiers that have been destroyed are skipped.
  static nox::Ref<VisualLevelData> ActivateLevel(const std::vector<nox::Ref<VisualLevelData>>& list, int level);
};
