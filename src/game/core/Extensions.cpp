/*
 * Stateless helpers for plane vectors, random points, child objects, layers, angles and screen
 * tests. Results depend on the arguments and on what the passed engine, generator or transform
 * holds. The vector helpers treat degenerate input, such as an empty range or two equal points, as
 * a case with a fixed result, so no division by zero follows.
 */
#include "game/core/Extensions.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Mathf.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/LayerTable.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"

using nox::Vector2;
using nox::Vector3;

namespace Extensions {

namespace {
constexpr double kPi = 3.14159265358979323846;
// Below this squared length two points count as the same.
constexpr float kSamePointSqr = 1e-10f;

int LayerNamed(nox::Engine& engine, std::string_view name) {
  if (const auto* physics = engine.GetSystem<nox::PhysicsWorld>()) return physics->NameToLayer(name);
  return nox::LayerTable().NameToLayer(name);  // the engine's own names, without a physics world
}
}  // namespace

Vector2 ToVector2(Vector3 vector3) { return {vector3.x, vector3.z}; }

Vector2 VectorDeviation(Vector2 vector, float angle) {
  const double rad = static_cast<double>(angle) * kPi / 180.0;
  const double s = std::sin(rad), c = std::cos(rad);
  const double x = vector.x, y = vector.y;
  return {static_cast<float>(x * c - y * s), static_cast<float>(y * c + x * s)};
}

// Takes the cosine and sine ready made, in that order, so one pair can turn many vectors. Cosine 0
// and sine 1 turn (1, 0) into (0, 1).
Vector2 VectorDeviation(Vector2 vector, float cos, float sin) {
  return {vector.x * cos - vector.y * sin, vector.y * cos + vector.x * sin};
}

float Remap(float iMin, float iMax, float oMin, float oMax, float value) {
  // Also works for a reversed input range, as both differences change sign: 2.5 in 10 to 0 gives t
  // 0.75.
  const float t = iMin == iMax ? 0.0f : nox::Mathf::Clamp01((value - iMin) / (iMax - iMin));
  return oMin + (oMax - oMin) * t;
}

Vector3 GetRandomCoordinatesAroundPoint(Vector3 originalPoint, float radius, bool pointOnRadiusLine,
                                        nox::Random& random) {
  const float a = static_cast<float>(random.Range(0, 360)) * nox::Mathf::Deg2Rad;
  const float d = pointOnRadiusLine ? radius : random.Range(0.0f, radius);
  return {originalPoint.x + std::cos(a) * d, originalPoint.y, originalPoint.z + std::sin(a) * d};
}

Vector3 GetRandomPointInsideRectangle(Vector3 originalPoint, float x, float y, nox::Random& random) {
  const float rx = random.Range(-x, x);
  const float ry = random.Range(-y, y);
  return {originalPoint.x + rx, originalPoint.y + ry, originalPoint.z};
}

void ClearChildren(nox::Transform& transform) {
  // Detaching takes the child out of this list, so walking from the last index keeps the remaining
  // indices valid.
  for (int i = transform.childCount() - 1; i >= 0; --i) {
    nox::Transform& child = transform.GetChild(i);
    child.SetParent(nullptr, true);
    child.engine().Destroy(child.sceneObject());
  }
}

// The name is looked up through each child's engine, at every level; callers that already have the
// number can use the overload below.
void SetLayer(nox::Transform& transform, std::string_view layerName, bool recursiveChangeChildren) {
  for (int i = 0; i < transform.childCount(); ++i) {
    nox::Transform& child = transform.GetChild(i);
    child.sceneObject().layer = LayerNamed(child.engine(), layerName);
    if (recursiveChangeChildren) SetLayer(child, layerName, true);
  }
}

void SetLayer(nox::Transform& transform, int layerIndex, bool recursiveChangeChildren) {
  for (int i = 0; i < transform.childCount(); ++i) {
    nox::Transform& child = transform.GetChild(i);
    child.sceneObject().layer = layerIndex;
    if (recursiveChangeChildren) SetLayer(child, layerIndex, true);
  }
}

float CalculateAngle(Vector2 firstPoint, Vector2 secondPoint) {
  const Vector2 d = firstPoint - secondPoint;
  if (d.sqrMagnitude() < kSamePointSqr) return 0.0f;
  // Rounding can push the quotient just past 1, where acos would return NaN, hence the clamp.
  const float theta = std::acos(nox::Mathf::Clamp(d.y / d.magnitude(), -1.0f, 1.0f)) * nox::Mathf::Rad2Deg;
  // The difference points from the second point back to the first, so theta is measured from the
  // opposite direction and 180 corrects it. For a second point toward -X, d.x is positive and
  // theta 90, giving 90; toward +X it gives 270. Straight up has theta 180 and d.x 0, giving 360
  // and not 0.
  return d.x > 0.0f ? 180.0f - theta : 180.0f + theta;
}

float CalculateAngle(Vector2 secondPoint) { return CalculateAngle(Vector2::zero(), secondPoint); }

bool IsOutOfScreen(Vector3 point, const nox::Ref<nox::Camera>& cam, nox::Engine& engine) {
  // The caller's camera may have been destroyed; it then tests as empty and the main camera takes
  // over.
  nox::Ref<nox::Camera> view = cam ? cam : nox::Camera::Main(engine);
  if (!view) return true;
  const Vector3 s = view->WorldToScreenPoint(point);
  const auto width = static_cast<float>(engine.screen().width);
  const auto height = static_cast<float>(engine.screen().height);
  return s.x < 0.0f || s.x > width || s.y < 0.0f || s.y > height;
}

}  // namespace Extensions
