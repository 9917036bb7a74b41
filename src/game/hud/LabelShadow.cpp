#include "game/hud/LabelShadow.h"

#include <cstring>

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
  nox::Transform& t = transform();
  const nox::Transform* parent = t.parent();
  Placed now{&at, parent, at.worldStamp(), parent ? parent->worldStamp() : 0, t.version(), offset, true};
  if (SamePlace(now)) return;
  const nox::Vector3 p = at.position() + (at.right() - at.up()) * offset;
  const nox::Quaternion q = at.rotation();
  // SetPositionAndRotation's local values, written only where they differ:
  // a still mark leaves its shadow's pose and everything cached from it as they are.
  nox::UpdateLocalPosition(t, parent ? parent->InverseTransformPoint(p) : p);
  nox::UpdateLocalRotation(t, parent ? nox::Quaternion::Inverse(parent->rotation()) * q : q);
  now.version = t.version();
  placed_ = now;
}

bool LabelShadow::SamePlace(const Placed& now) const {
  return placed_.known && now.source == placed_.source && now.parent == placed_.parent &&
         now.sourceStamp == placed_.sourceStamp && now.parentStamp == placed_.parentStamp &&
         now.version == placed_.version && std::memcmp(&now.offset, &placed_.offset, sizeof offset) == 0;
}

void LabelShadow::VisitFields(nox::FieldVisitor& v) {
  v.Field("source", source, nox::kFieldRequired);
  v.Field("shadow", shadow, nox::kFieldRequired);
  v.Field("offset", offset, nox::FieldRange{0.0f, 10.0f});
}
