#include "game/hud/RotateToCamera.h"

#include "engine/core/Engine.h"
#include "engine/core/TransformWrites.h"
#include "engine/render/Camera.h"

void RotateToCamera::LateUpdate() {
  // Without a main camera the billboard keeps the rotation it has.
  nox::Camera* cam = nox::Camera::Main(engine()).get();
  if (!cam) return;
  nox::Vector3 d = cam->forward();
  if (!invertForward) d = -d;
  // Unchanged while the camera and the holder stand still: no write, so
  // nothing below the billboard recomputes.
  nox::UpdateDrawnRotation(transform(), nox::Quaternion::LookRotation(d, nox::Vector3::up()));
}

void RotateToCamera::VisitFields(nox::FieldVisitor& v) { v.Field("invertForward", invertForward); }
