#pragma once
#include "engine/core/Color.h"
#include "engine/core/Matrix4x4.h"
#include "engine/render/MeshKind.h"

namespace nox {

class Renderer;

// One unit mesh to draw this frame: `world` already holds the mesh's size.
// The surface is the renderer's material list, drawn in order (later
// materials as overlays), each material's colour times `tint`.
struct DrawItem {
  MeshKind mesh = MeshKind::Box;
  Matrix4x4 world;
  Color tint = Color::white();
  const Renderer* renderer = nullptr;
};

}  // namespace nox
