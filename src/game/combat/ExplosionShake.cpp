/*
 * Turns the distance between blast and camera into the strength of a single shake, falling off
 * linearly.
 */
#include "game/combat/ExplosionShake.h"

#include "engine/core/Mathf.h"
#include "engine/core/Transform.h"
#include "game/hud/CameraShake.h"

void ExplosionShake::Start() {
  CameraShake* shake = CameraShake::OfMainCamera(engine());
  // Written as a negation so that a NaN range stops here too, before the division.
  if (!shake || !(range > 0.0f)) return;
  const nox::Transform& camera = shake->transform();
  const nox::Transform& follow = camera.parent() ? *camera.parent() : camera;
  const float distance = nox::Vector3::Distance(follow.position(), transform().position());
  // With the defaults, 15 units away gives 0.35 * (1 - 0.5) = 0.175.
  shake->Shake(amplitude * (1.0f - nox::Mathf::Clamp01(distance / range)), duration);
}

void ExplosionShake::VisitFields(nox::FieldVisitor& v) {
  v.Field("amplitude", amplitude, nox::FieldRange{0.0f, 100.0f});
  v.Field("duration", duration, nox::FieldRange{0.0f, 60.0f});
  v.Field("range", range, nox::FieldRange{0.0f, 10000.0f});
}
