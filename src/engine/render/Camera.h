#pragma once
#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Matrix4x4.h"
#include "engine/core/Ray.h"
#include "engine/core/Ref.h"
#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"

namespace nox {

class Engine;

// A view of the world looking along its object's forward (+z) axis with
// its up (+y) axis up, over the whole screen. Screen points are pixels with
// the origin at the bottom-left corner and z the distance in front of the
// camera along its forward axis.
class Camera : public Component {
 public:
  float fieldOfView = 60.0f;  // vertical, degrees
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000.0f;
  bool orthographic = false;
  float orthographicSize = 5.0f;  // half the view height in world units
  float depth = 0.0f;             // drawing order; the higher draws later, on top
  bool isMain = true;             // a candidate for the scene's main camera
  Color backgroundColor = {0.19f, 0.3f, 0.47f, 1.0f};

  // The main camera: the enabled camera with isMain set and the highest
  // depth (the earliest enabled on a tie). Empty when there is none, and
  // empty once the one returned has been destroyed.
  static Ref<Camera> Main(Engine& engine);

  float aspect() const;
  int pixelWidth() const;
  int pixelHeight() const;
  Vector3 forward() const;

  Vector3 WorldToScreenPoint(Vector3 world) const;
  Vector3 ScreenToWorldPoint(Vector3 screen) const;
  // The ray from the near plane through a screen point.
  Ray ScreenPointToRay(Vector3 screen) const;
  Ray ScreenPointToRay(Vector2 screen) const { return ScreenPointToRay(Vector3(screen.x, screen.y, 0.0f)); }

  // For drawing: world to view space (looking down -z, as GL expects) and the projection.
  Matrix4x4 worldToCameraMatrix() const;
  Matrix4x4 projectionMatrix() const;

  void OnEnable() override;
  void OnDisable() override;
  void VisitFields(FieldVisitor& v) override;
};

}  // namespace nox
