#pragma once
#include <array>
#include <cstddef>
#include <string_view>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Random.h"
#include "engine/core/Ref.h"
#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"

namespace nox {
class Camera;
class Engine;
class Transform;
}  // namespace nox

// Shared vector, angle and scene-graph helpers. Operations that draw random
// numbers or need the engine take the engine's generator or the engine as
// their last argument, since nothing here reaches a global.
namespace Extensions {

// (x, z): the horizontal components.
nox::Vector2 ToVector2(nox::Vector3 vector3);
// Counterclockwise rotation by `angle` degrees, computed in double precision.
nox::Vector2 VectorDeviation(nox::Vector2 vector, float angle);
nox::Vector2 VectorDeviation(nox::Vector2 vector, float cos, float sin);
// `value` mapped from [iMin, iMax] onto [oMin, oMax], clamped; oMin for an empty input range.
float Remap(float iMin, float iMax, float oMin, float oMax, float value);

// A point on (or, unless `pointOnRadiusLine`, inside) the horizontal circle
// around the point, at a whole number of degrees. The distance is uniform
// along the radius, so inner points gather toward the centre.
nox::Vector3 GetRandomCoordinatesAroundPoint(nox::Vector3 originalPoint, float radius, bool pointOnRadiusLine,
                                             nox::Random& random);
// A point of the rectangle ±x, ±y around the point in the X-Y plane; z is kept.
nox::Vector3 GetRandomPointInsideRectangle(nox::Vector3 originalPoint, float x, float y, nox::Random& random);

// Detaches every child (keeping its world pose) and destroys it, so the
// transform has no children as soon as this returns.
void ClearChildren(nox::Transform& transform);
// Sets the layer of the children (depth first with `recursiveChangeChildren`),
// never of the transform's own object. A name the layer table lacks gives
// its number for a missing layer.
void SetLayer(nox::Transform& transform, std::string_view layerName, bool recursiveChangeChildren);
void SetLayer(nox::Transform& transform, int layerIndex, bool recursiveChangeChildren);

// Counterclockwise angle from +Y of the direction from the first point to
// the second, in (0, 360]: toward +Y is 360, -X 90, -Y 180, +X 270; 0 for
// (nearly) equal points.
float CalculateAngle(nox::Vector2 firstPoint, nox::Vector2 secondPoint);
float CalculateAngle(nox::Vector2 secondPoint);

// True when the point projects outside the screen (its edges count as on
// it), through `cam` or, when that is empty, the main camera. With no camera
// at all nothing can be seen, so every point counts as off screen.
bool IsOutOfScreen(nox::Vector3 point, const nox::Ref<nox::Camera>& cam, nox::Engine& engine);

template <class T>
T GetRandomItem(const std::vector<T>& list, nox::Random& random) {
  if (list.empty()) return T{};
  return list[static_cast<size_t>(random.Range(0, static_cast<int>(list.size())))];
}

template <class T, size_t N>
T GetRandomItem(const std::array<T, N>& array, nox::Random& random) {
  if constexpr (N == 0) {
    return T{};
  } else {
    return array[static_cast<size_t>(random.Range(0, static_cast<int>(N)))];
  }
}

template <class T>
T GetLast(const std::vector<T>& list) {
  return list.empty() ? T{} : list.back();
}

// True when `obj` is a T or derives from it; false when it is empty.
template <class T>
bool IsA(const nox::Object* obj) {
  return dynamic_cast<const T*>(obj) != nullptr;
}
template <class T>
bool IsA(const nox::RefBase& obj) {
  return IsA<T>(obj.object());
}

}  // namespace Extensions
