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
  if (!last_.viewKnown || !nox::SameBits(d, last_.view)) {
    last_.view = d;
    last_.turn = nox::Quaternion::LookRotation(d, nox::Vector3::up());
    last_.viewKnown = true;
    last_.localKnown = false;
  }
  nox::Transform& t = transform();
  const nox::Transform* parent = t.parent();
  const nox::Quaternion parentTurn = parent ? parent->rotation() : nox::Quaternion::identity();
  // The same turn under the same parent turn onto the rotation it left: the
  // write below would be skipped, so nothing is worked out.
  if (last_.localKnown && nox::SameBits(parentTurn, last_.parentTurn) && nox::SameBits(t.localRotation(), last_.local))
    return;
  // Unchanged while the camera and the holder stand still: no write, so
  // nothing below the billboard recomputes.
  nox::UpdateDrawnRotation(t, last_.turn);
  last_.parentTurn = parentTurn;
  last_.local = t.localRotation();
  last_.localKnown = true;
}

void RotateToCamera::VisitFields(nox::FieldVisitor& v) { v.Field("invertForward", invertForward); }
