#pragma once
#include <vector>

#include "engine/core/EngineSystem.h"
#include "engine/core/LiveList.h"
#include "engine/render/DrawItem.h"
#include "engine/render/Particle.h"

namespace nox {

class BlobShadow;
class Camera;
class Engine;
class LineRenderer;
class ParticleSystem;
class Renderer;

// What there is to draw: the enabled renderers, cameras, particle effects,
// lines and blob shadows, in enabling order. A drawing backend walks these each frame;
// particle effects advance here, at the animation point of the frame.
class RenderSystem : public EngineSystem {
 public:
  // The engine's render system, added on first use.
  static RenderSystem& Of(Engine& engine);

  LiveList<Renderer>& renderers() { return renderers_; }
  LiveList<Camera>& cameras() { return cameras_; }
  LiveList<ParticleSystem>& particleSystems() { return particles_; }
  LiveList<LineRenderer>& lines() { return lines_; }
  LiveList<BlobShadow>& shadows() { return shadows_; }

  // Appends the meshes of every enabled renderer on an active object.
  void CollectDrawItems(std::vector<DrawItem>& out);
  // Cameras sorted by depth, lowest first.
  void SortedCameras(std::vector<Camera*>& out) const;

  void Animate(float dt) override;

  // Particle storage of ended effects, kept for the next effects: a muzzle
  // flash comes with every shot. Taking gives empty storage with room for at
  // least `capacity` particles.
  std::vector<Particle> TakeParticleStorage(size_t capacity);
  void KeepParticleStorage(std::vector<Particle> storage);

 private:
  static constexpr size_t kKeptParticleStorage = 4096;
  std::vector<std::vector<Particle>> spareParticles_;
  LiveList<Renderer> renderers_;
  LiveList<Camera> cameras_;
  LiveList<ParticleSystem> particles_;
  LiveList<LineRenderer> lines_;
  LiveList<BlobShadow> shadows_;
};

}  // namespace nox
