/*
 * Hands the label reference to the field visitor as a required field.
 */
#include "game/player/UI_Label.h"

#include "engine/core/SceneObject.h"

void UI_Label::VisitFields(nox::FieldVisitor& v) { v.Field("tmp", tmp, nox::kFieldRequired); }
