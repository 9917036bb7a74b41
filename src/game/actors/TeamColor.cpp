#include "game/actors/TeamColor.h"

#include "engine/core/SceneObject.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "game/combat/HealthController.h"

void TeamColor::Awake() {
  line_ = GetComponent<nox::LineRenderer>();
  mesh_ = GetComponent<nox::MeshRenderer>();
  // Hidden until a living fighter is found, so a mark never shows the
  // template's own colour for a frame.
  Apply(Side::None);
}

TeamColor::Side TeamColor::CurrentSide() {
  if (!health_) health_ = sceneObject().GetComponentInParent<HealthController>();
  const HealthController* h = health_.get();
  // A fighter before its start step is not alive yet, but it is not dead either.
  if (!h || (!h->Alive && h->started())) return Side::None;
  return h->Team == 0 ? Side::Ally : Side::Enemy;
}

void TeamColor::LateUpdate() {
  const Side now = CurrentSide();
  if (now != side_) Apply(now);
}

void TeamColor::Apply(Side side) {
  side_ = side;
  const bool shown = side != Side::None;
  const nox::Color& c = side == Side::Ally ? allyColor : enemyColor;
  if (nox::LineRenderer* l = line_.get()) {
    if (shown) l->color = c;
    l->SetEnabled(shown);
  }
  if (nox::MeshRenderer* m = mesh_.get()) {
    if (shown) m->tint = c;
    m->SetEnabled(shown);
  }
}

void TeamColor::VisitFields(nox::FieldVisitor& v) {
  v.Field("allyColor", allyColor);
  v.Field("enemyColor", enemyColor);
}
