/*
 * Detaches a flash from its parent, schedules its removal and scales it by age until then.
 */
#include "game/combat/MuzzleFlash.h"

#include "engine/core/Engine.h"
#include "engine/core/Mathf.h"
#include "engine/core/SceneObject.h"

void MuzzleFlash::Awake() {
  transform().SetParent(nullptr, true);
  startScale_ = transform().localScale();
  engine().Destroy(sceneObject(), showTime);
}

void MuzzleFlash::Update() {
  age_ += engine().time().deltaTime;
  // A zero showTime would divide by zero, so it counts as finished. With the defaults, age 0.03
  // gives t 0.5 and scale 0.7.
  const float t = showTime > 0.0f ? nox::Mathf::Clamp01(age_ / showTime) : 1.0f;
  transform().SetLocalScale(startScale_ * nox::Mathf::Lerp(1.0f, endScale, t));
}

void MuzzleFlash::VisitFields(nox::FieldVisitor& v) {
  v.Field("showTime", showTime, nox::FieldRange{0.0f, 10.0f});
  v.Field("endScale", endScale, nox::FieldRange{0.0f, 10.0f});
}
