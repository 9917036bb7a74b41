#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Color.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/Ref.h"

namespace nox {
class LineRenderer;
class MeshRenderer;
}  // namespace nox
class HealthController;

// Shows which side a fighter is on: the line and mesh renderers on this
// object (a ring at the fighter's feet) take `allyColor` while the fighter
// is on the player's side (team 0: the creature's host and its followers)
// and `enemyColor` otherwise, and are switched off once it is dead. The
// fighter is the nearest health component on this object or above it,
// looked up again once it is gone: a released host's health makes way for
// its follower's, and the ring turns with it.
class TeamColor : public nox::Behaviour {
 public:
  enum class Side { None, Ally, Enemy };

  nox::Color allyColor = {0.25f, 0.95f, 0.5f, 0.95f};
  nox::Color enemyColor = {1.0f, 0.25f, 0.2f, 0.95f};

  Side side() const { return side_; }

  void Awake() override;
  void LateUpdate() override;
  void VisitFields(nox::FieldVisitor& v) override;

 private:
  Side CurrentSide();
  void Apply(Side side);

  nox::Ref<HealthController> health_;
  nox::Ref<nox::LineRenderer> line_;
  nox::Ref<nox::MeshRenderer> mesh_;
  Side side_ = Side::None;
};
