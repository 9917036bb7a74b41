/*
 * Flattens the live scene into the plain lists of a DrawList. Collect takes the view from the main
 * camera first and gives up without one, then appends meshes, shadows, particles and lines.
 * Materials multiply a mesh into one entry each, and glowing ones also feed the line list.
 */
#include "engine/gfx/SceneDrawSource.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/gfx/DrawList.h"
#include "engine/render/BlobShadow.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSystem.h"

namespace nox {
namespace {

Color Times(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

// A material's shader name picks its surface; unknown names draw flat.
Surface SurfaceOf(const Material& m) {
  // Names are compared exactly, case included.
  if (m.shader == "ground") return Surface::Ground;
  if (m.shader == "wall") return Surface::Wall;
  if (m.shader == "crate") return Surface::Crate;
  if (m.shader == "glow") return Surface::Glow;
  return Surface::Plain;
}

// A glowing mesh leaves a fading streak behind it along its local -z (the
// way a bolt came from), as long as the mesh times `kStreakLength`.
constexpr float kStreakLength = 3.0f;

// The front end sits at the mesh's +z face. For an unscaled mesh that is 0.5 ahead of the centre
// and the back end is 0.5 * (2 * 3 - 1) = 2.5 behind it, so the streak is 3 long. All points go
// through the world matrix, so scale carries over.
void AddStreak(const MeshDraw& glow, DrawList& list) {
  const Vector3 centre = glow.world.MultiplyPoint3x4(Vector3::zero());
  const Vector3 front = glow.world.MultiplyPoint3x4({0, 0, 0.5f});
  const Vector3 side = glow.world.MultiplyPoint3x4({0.5f, 0, 0});
  const float width = (side - centre).magnitude() * 2.0f;
  const Vector3 back = centre - (front - centre) * (2.0f * kStreakLength - 1.0f);
  Color c = glow.color;
  // Brightened and capped at 1, so that even a dark glow leaves a visible streak; the line is 2.5
  // times as wide as the mesh.
  list.lines.push_back({front, back, {std::min(c.r * 1.3f + 0.3f, 1.0f), std::min(c.g * 1.3f + 0.3f, 1.0f),
                                      std::min(c.b * 1.3f + 0.3f, 1.0f), 0.45f}, width * 2.5f});
}

}  // namespace

// Systems are only looked up here, never added: this runs inside the
// engine's walk over its systems, which adding one would break.
void SceneDrawSource::Collect(Engine& engine, DrawList& list) {
  RenderSystem* render = engine.GetSystem<RenderSystem>();
  // Both early returns leave the list untouched, `hasView` included.
  if (!render) return;
  Ref<Camera> camera = Camera::Main(engine);
  if (!camera) return;
  list.hasView = true;
  list.view.view = camera->worldToCameraMatrix();
  list.view.projection = camera->projectionMatrix();
  list.view.position = camera->transform().position();
  list.view.clear = camera->backgroundColor;
  AddMeshes(*render, list);
  render->shadows().ForEach([&](BlobShadow& s) {
    // Shadows of inactive objects are filtered out here.
    if (s.sceneObject().activeInHierarchy())
      list.shadows.push_back({s.transform().position(), s.radius, s.opacity});
  });
  render->particleSystems().ForEach([&](ParticleSystem& p) { AddParticles(p, list); });
  render->lines().ForEach([&](LineRenderer& l) { AddLine(l, list); });
}

void SceneDrawSource::AddMeshes(RenderSystem& render, DrawList& list) {
  // A member rather than a local, so its capacity carries over between frames.
  items_.clear();
  render.CollectDrawItems(items_);
  for (const DrawItem& item : items_) {
    MeshDraw draw;
    draw.shape = item.mesh;
    draw.world = item.world;
    // With no materials the tint alone colours the mesh, and the other fields keep their defaults.
    if (!item.renderer || item.renderer->materials().empty()) {
      draw.color = item.tint;
      list.meshes.push_back(draw);
      continue;
    }
    const auto& materials = item.renderer->materials();
    for (size_t i = 0; i < materials.size(); ++i) {
      const Material* m = materials[i].get();
      if (!m) continue;
      // The tint also scales alpha, so a tint can fade an object without changing its material.
      draw.color = Times(m->color, item.tint);
      draw.dissolve = m->GetFloat("_Dissolve");
      draw.overlay = i > 0;
      draw.surface = SurfaceOf(*m);
      if (m->HasFloat("_TileSize")) draw.tileSize = m->GetFloat("_TileSize");
      list.meshes.push_back(draw);
      // Only the base material leaves a streak; a glowing overlay would otherwise lay a second one
      // over it.
      if (draw.surface == Surface::Glow && !draw.overlay) AddStreak(draw, list);
    }
  }
}

void SceneDrawSource::AddParticles(const ParticleSystem& effect, DrawList& list) {
  for (const Particle& p : effect.particles()) list.particles.push_back({effect.WorldPosition(p), p.size, p.color});
}

void SceneDrawSource::AddLine(const LineRenderer& line, DrawList& list) {
  const int n = line.positionCount();
  // A loop needs at least three points, as closing two would draw the same segment twice. Four
  // looped points give 4 segments, four open ones 3; with no points or one, nothing is drawn.
  const int segments = line.loop && n > 2 ? n : n - 1;
  for (int i = 0; i < segments; ++i) {
    // Width is constant within a segment and steps from start to end: three segments from width 1
    // to 0 get 1, 0.5 and 0. A single segment takes the start width, which also avoids dividing by
    // zero.
    float t = segments > 1 ? float(i) / float(segments - 1) : 0.0f;
    float width = line.startWidth + (line.endWidth - line.startWidth) * t;
    // The modulo joins the last point of a loop to the first; an open line never reaches it.
    list.lines.push_back({line.WorldPoint(i), line.WorldPoint((i + 1) % n), line.color, width});
  }
}

}  // namespace nox
