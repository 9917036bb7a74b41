#include "game/hud/LabelShadow.h"

#include "engine/core/Transform.h"
#include "engine/ui/Label.h"

void LabelShadow::LateUpdate() {
  const nox::Label& from = *source;
  nox::Label& to = *shadow;
  const bool shown = from.isActiveAndEnabled();
  if (to.enabled() != shown) to.SetEnabled(shown);
  if (!shown) return;
  // Compared first: a copy is made only when the text changed.
  if (to.text() != from.text()) to.SetText(from.text());
  const nox::Transform& at = from.transform();
  transform().SetPositionAndRotation(at.position() + (at.right() - at.up()) * offset, at.rotation());
}

void LabelShadow::VisitFields(nox::FieldVisitor& v) {
  v.Field("source", source, nox::kFieldRequired);
  v.Field("shadow", shadow, nox::kFieldRequired);
  v.Field("offset", offset, nox::FieldRange{0.0f, 10.0f});
}
