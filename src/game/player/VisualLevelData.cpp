#include "game/player/VisualLevelData.h"

#include "engine/core/SceneObject.h"

void VisualLevelData::VisitFields(nox::FieldVisitor& v) {
  v.Field("minimalLevel", minimalLevel);
  v.Field("noxCreatureGO", noxCreatureGO);
}
