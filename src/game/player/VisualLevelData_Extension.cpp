/*
 * Switches the visual tiers in one pass over the list, then shows the chosen one.
 */
#include "game/player/VisualLevelData_Extension.h"

#include "engine/core/SceneObject.h"

nox::Ref<VisualLevelData> VisualLevelData_Extension::ActivateLevel(const std::vector<nox::Ref<VisualLevelData>>& list,
                                                                   int level) {
  VisualLevelData* chosen = nullptr;
  // The list has to be in ascending order of minimal level, because a later match replaces an
  // earlier one. With minimal levels 1, 3, 5 and level 4 the second tier is chosen; with 1, 5, 3
  // and level 6 the last one would be.
  for (const auto& entry : list) {
    VisualLevelData* tier = entry.get();
    if (!tier) continue;
    tier->sceneObject().SetActive(false);
    // The first tier stands in until a later one qualifies.
    if (level >= tier->minimalLevel || !chosen) chosen = tier;
  }
  if (chosen) chosen->sceneObject().SetActive(true);
  return chosen;
}
