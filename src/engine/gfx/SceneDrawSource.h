#pragma once
#include <vector>

#include "engine/gfx/DrawSource.h"
#include "engine/render/DrawItem.h"

namespace nox {

class LineRenderer;
class ParticleSystem;
class RenderSystem;

// Draws the scene as the render system lists it: the main camera's view
// (so a boss camera of higher depth takes over while it is enabled), every
// renderer's meshes with each of its materials in order (later ones as
// overlays, "_Dissolve" fading them, the shader name choosing the surface:
// "ground", "wall", "crate" or "glow", which also leaves a streak), blob
// shadows, particle effects and lines.
class SceneDrawSource : public DrawSource {
 public:
  void Collect(Engine& engine, DrawList& list) override;

 private:
  static void AddLine(const LineRenderer& line, DrawList& list);
  static void AddParticles(const ParticleSystem& effect, DrawList& list);
  void AddMeshes(RenderSystem& render, DrawList& list);

  std::vector<DrawItem> items_;
};

}  // namespace nox
