#include "game/hud/LabelShadow.h"

#include "engine/core/Transform.h"
#include "engine/core/TransformWrites.h"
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
  const nox::Vector3 p = at.position() + (at.right() - at.up()) * offset;
  const nox::Quaternion q = at.rotation();
  // SetPositionAndRotation's local values, written only where they differ:
  // a still mark leaves its shadow's pose and everything cached from it as they are.
  nox::Transform& t = transform();
  const nox::Transform* parent = t.parent();
  nox::UpdateLocalPosition(t, parent ? parent->InverseTransformPoint(p) : p);
  nox::UpdateLocalRotation(t, parent ? nox::Quaternion::Inverse(parent->rotation()) * q : q);
}

void LabelShadow::VisitFields(nox::FieldVisitor& v) {
  v.Field("source", source, nox::kFieldRequired);
  v.Field("shadow", shadow, nox::kFieldRequired);
  v.Field("offset", offset, nox::FieldRange{0.0f, 10.0f});
}
