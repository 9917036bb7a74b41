#pragma once
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/gfx/DrawList.h"

namespace nox {

// A flat, level ground whose top face fills the whole view is drawn by the
// frame's clear: a directional light gives a flat face one colour, so
// clearing to that colour draws it for the price of the clear, where a
// software renderer would otherwise shade every pixel of the screen once
// more. The ground then writes no depth, so whatever lies below its top
// (the lower part of a sunk body, a spark falling through) is cut off at
// that height instead; since the top fills the view, a point is hidden by
// it exactly when it lies below it.
struct ClearedFloor {
  bool active = false;
  uint32_t mesh = 0;  // index of the ground in the draw list
  float height = 0.0f;
  Color color;
  // The world x and z bounds of the part of the top face in view.
  float viewX0 = 0.0f, viewX1 = 0.0f, viewZ0 = 0.0f, viewZ1 = 0.0f;

  // Heights below this are cut off: a hair under the top, so the top face
  // itself and what stands on it are never cut by rounding. Far below
  // everything when inactive.
  static constexpr float kSlack = 1e-4f;
  static constexpr float kNone = -1e30f;
  float cut() const { return active ? height - kSlack : kNone; }

  // Looks among the opaque meshes in view (distance, index pairs) for the
  // highest ground that covers the view between its near and far planes.
  static ClearedFloor Find(const DrawList& list, const Matrix4x4& viewProjection,
                           const std::vector<std::pair<float, uint32_t>>& opaque);
  // The lit colour of a level top face, as the scene's vertex shader
  // works it out for a ground.
  static Color LitTop(const MeshDraw& ground, const LightSetup& light);
  // Half the unit mesh's extent along its own y (its x and z reach 0.5).
  static float HalfHeight(MeshKind shape);
  // The lowest and highest world heights a mesh can reach (from its kind's
  // extents).
  static float Bottom(const MeshDraw& m);
  static float Top(const MeshDraw& m);
};

}  // namespace nox
