#include "engine/gfx/SceneDrawSource.h"

#include "engine/core/Engine.h"
#include "engine/gfx/DrawList.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSystem.h"

namespace nox {
namespace {

Color Times(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

}  // namespace

// Systems are only looked up here, never added: this runs inside the
// engine's walk over its systems, which adding one would break.
void SceneDrawSource::Collect(Engine& engine, DrawList& list) {
  RenderSystem* render = engine.GetSystem<RenderSystem>();
  if (!render) return;
  Ref<Camera> camera = Camera::Main(engine);
  if (!camera) return;
  list.hasView = true;
  list.view.view = camera->worldToCameraMatrix();
  list.view.projection = camera->projectionMatrix();
  list.view.position = camera->transform().position();
  list.view.clear = camera->backgroundColor;
  AddMeshes(*render, list);
  render->particleSystems().ForEach([&](ParticleSystem& p) { AddParticles(p, list); });
  render->lines().ForEach([&](LineRenderer& l) { AddLine(l, list); });
}

void SceneDrawSource::AddMeshes(RenderSystem& render, DrawList& list) {
  items_.clear();
  render.CollectDrawItems(items_);
  for (const DrawItem& item : items_) {
    MeshDraw draw;
    draw.shape = item.mesh;
    draw.world = item.world;
    if (!item.renderer || item.renderer->materials().empty()) {
      draw.color = item.tint;
      list.meshes.push_back(draw);
      continue;
    }
    const auto& materials = item.renderer->materials();
    for (size_t i = 0; i < materials.size(); ++i) {
      const Material* m = materials[i].get();
      if (!m) continue;
      draw.color = Times(m->color, item.tint);
      draw.dissolve = m->GetFloat("_Dissolve");
      draw.overlay = i > 0;
      list.meshes.push_back(draw);
    }
  }
}

void SceneDrawSource::AddParticles(const ParticleSystem& effect, DrawList& list) {
  for (const Particle& p : effect.particles()) list.particles.push_back({effect.WorldPosition(p), p.size, p.color});
}

void SceneDrawSource::AddLine(const LineRenderer& line, DrawList& list) {
  const int n = line.positionCount();
  const int segments = line.loop && n > 2 ? n : n - 1;
  for (int i = 0; i < segments; ++i) {
    float t = segments > 1 ? float(i) / float(segments - 1) : 0.0f;
    float width = line.startWidth + (line.endWidth - line.startWidth) * t;
    list.lines.push_back({line.WorldPoint(i), line.WorldPoint((i + 1) % n), line.color, width});
  }
}

}  // namespace nox
