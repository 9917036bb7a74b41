/*
 * Keeps the lists of live render objects and a pool of used particle vectors. Components add and
 * remove themselves through Of; Animate then steps the listed effects, and the collecting methods
 * read the lists for drawing.
 */
#include "engine/render/RenderSystem.h"

#include <algorithm>
#include <memory>

#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"

namespace nox {

RenderSystem& RenderSystem::Of(Engine& engine) {
  if (auto* s = engine.GetSystem<RenderSystem>()) return *s;
  return engine.AddSystem(std::make_unique<RenderSystem>());
}

std::vector<Particle> RenderSystem::TakeParticleStorage(size_t capacity) {
  std::vector<Particle> storage;
  // Effects of a kind share a size, so the last kept storage nearly always fits.
  for (size_t i = spareParticles_.size(); i-- > 0;) {
    if (spareParticles_[i].capacity() < capacity) continue;
    storage = std::move(spareParticles_[i]);
    // The last entry fills the gap; the check avoids moving a vector onto itself.
    if (i + 1 != spareParticles_.size()) spareParticles_[i] = std::move(spareParticles_.back());
    spareParticles_.pop_back();
    return storage;
  }
  storage.reserve(capacity);
  return storage;
}

void RenderSystem::KeepParticleStorage(std::vector<Particle> storage) {
  // Storage without room is useless to the next taker, and beyond the limit it is simply freed.
  if (storage.capacity() == 0 || spareParticles_.size() >= kKeptParticleStorage) return;
  storage.clear();
  spareParticles_.push_back(std::move(storage));
}

void RenderSystem::CollectDrawItems(std::vector<DrawItem>& out) {
  renderers_.ForEach([&out](Renderer& r) { r.CollectDrawItems(out); });
}

void RenderSystem::SortedCameras(std::vector<Camera*>& out) const {
  out.clear();
  for (Camera* c : cameras_.items())
    if (c) out.push_back(c);
  // A stable sort keeps cameras of equal depth in list order, so which one comes later does not
  // flicker between frames.
  std::stable_sort(out.begin(), out.end(), [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
}

void RenderSystem::Animate(float dt) {
  particles_.ForEach([dt](ParticleSystem& p) { p.Simulate(dt); });
}

}  // namespace nox
