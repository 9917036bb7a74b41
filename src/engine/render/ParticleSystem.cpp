/*
 * Runs a particle effect in time steps. Play or OnEnable starts a cycle with its burst; Simulate
 * then ages the live particles, emits what the elapsed time owes, and may destroy the object at
 * the end. Particles sit unordered in one vector, which Awake takes from the RenderSystem when
 * there is one and OnDestroy hands back. Random draws come from the effect's own generator, so
 * changing their order changes what a given seed produces.
 */
#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/Mathf.h"
#include "engine/core/SceneObject.h"
#include "engine/render/RenderSystem.h"

namespace nox {

template <class F>
void ParticleSystem::ForSelfAndChildren(bool withChildren, F&& f) {
  if (!withChildren) {
    f(*this);
    return;
  }
  std::vector<ParticleSystem*> all;
  sceneObject().GetComponentsInChildren(all, true);
  for (ParticleSystem* p : all) f(*p);
}

// An effect that is already emitting is left alone; a stopped one starts a new cycle while its old
// particles live on.
void ParticleSystem::Play(bool withChildren) {
  ForSelfAndChildren(withChildren, [](ParticleSystem& p) {
    if (p.emitting_) return;
    p.Reseed();
    p.StartCycle();
  });
}

void ParticleSystem::Stop(bool withChildren, ParticleStopBehavior behavior) {
  ForSelfAndChildren(withChildren, [behavior](ParticleSystem& p) {
    p.emitting_ = false;
    p.emitDebt_ = 0.0f;
    if (behavior == ParticleStopBehavior::StopEmittingAndClear) p.particles_.clear();
  });
}

void ParticleSystem::Clear(bool withChildren) {
  ForSelfAndChildren(withChildren, [](ParticleSystem& p) { p.particles_.clear(); });
}

Vector3 ParticleSystem::WorldPosition(const Particle& p) const {
  return worldSpace ? p.position : transform().TransformPoint(p.position);
}

void ParticleSystem::StartCycle() {
  emitting_ = true;
  played_ = true;
  cycleTime_ = 0.0f;
  emitDebt_ = 0.0f;
  Emit(burstCount);
}

void ParticleSystem::Emit(int count) {
  const size_t cap = static_cast<size_t>(std::max(maxParticles, 0));
  if (count <= 0 || particles_.size() >= cap) return;
  // The same for every particle of the burst: worked out once.
  const float coneSpread = shape == ParticleShape::Cone ? std::tan(shapeAngle * Mathf::Deg2Rad) : 0.0f;
  for (int i = 0; i < count && particles_.size() < cap; ++i) {
    Vector3 dir = rng_.onUnitSphere();
    if (shape == ParticleShape::Cone) {
      // The point lies on a disc one unit along +z, with the tangent of the half-angle as radius:
      // at 45 degrees the radius is 1, so a rim point leans 45 degrees.
      Vector2 d = rng_.insideUnitCircle() * coneSpread;
      dir = Vector3(d.x, d.y, 1.0f).normalized();
    }
    Particle p;
    p.position = dir * (shapeRadius * rng_.value());
    p.velocity = dir * Spread(startSpeed, startSpeedSpread);
    // Converted once at birth, so a world-space particle does not follow the object when it moves
    // later.
    if (worldSpace) {
      p.position = transform().TransformPoint(p.position);
      p.velocity = transform().TransformDirection(p.velocity);
    }
    p.lifetime = Spread(startLifetime, startLifetimeSpread);
    p.size = Spread(startSize, startSizeSpread);
    p.color = startColor;
    particles_.push_back(p);
  }
}

float ParticleSystem::Spread(float value, float spread) {
  if (spread <= 0.0f) return value;
  // With value 2, spread 0.25 and a draw of 0.5 this gives 2 * (1 - 0.125) = 1.75.
  return value * (1.0f - Mathf::Clamp01(spread) * rng_.value());
}

void ParticleSystem::Age(float dt) {
  const Vector3 gravity = Vector3(0, -9.81f, 0) * gravityModifier;
  for (size_t i = 0; i < particles_.size();) {
    Particle& p = particles_[i];
    p.age += dt;
    if (p.age >= p.lifetime) {
      // The last particle fills the gap and i stays put, so the moved one is still aged in this
      // pass. Removal also keeps a zero lifetime out of the division below.
      p = particles_.back();
      particles_.pop_back();
      continue;
    }
    p.velocity += gravity * dt;
    p.position += p.velocity * dt;
    p.color = Color::Lerp(startColor, endColor, p.age / p.lifetime);
    ++i;
  }
}

void ParticleSystem::Simulate(float dt) {
  Advance(dt);
  // Without played_, an effect still waiting for its first Play would be destroyed at once.
  if (removeWhenDone && played_ && !isPlaying() && !AnyBeneathPlaying(transform())) engine().Destroy(sceneObject());
}

bool ParticleSystem::AnyBeneathPlaying(const Transform& t) {
  for (const Transform* child : t.children()) {
    const ParticleSystem* p = child->sceneObject().GetComponent<ParticleSystem>();
    // Switched-off effects are not simulated, so their particles never run out.
    if ((p && p->isActiveAndEnabled() && p->isPlaying()) || AnyBeneathPlaying(*child)) return true;
  }
  return false;
}

void ParticleSystem::Advance(float dt) {
  // Ageing comes first, so particles emitted below stay at age 0 and at their starting place for
  // this step.
  Age(dt);
  if (!emitting_) return;
  cycleTime_ += dt;
  emitDebt_ += emissionRate * dt;
  // The fraction carries over: at rate 10 and dt 0.25 the debt is 2.5, so 2 are emitted and 0.5
  // waits; the next such step emits 3.
  int count = static_cast<int>(emitDebt_);
  emitDebt_ -= static_cast<float>(count);
  Emit(count);
  if (cycleTime_ < duration) return;
  if (loop) {
    // Subtracting keeps the overshoot: a 1 second cycle ending at 1.05 starts the next at 0.05.
    cycleTime_ -= duration;
    Emit(burstCount);
  } else {
    emitting_ = false;
  }
}

void ParticleSystem::Awake() {
  const size_t room = static_cast<size_t>(std::max(maxParticles, 0));
  RenderSystem* system = room > 0 ? engine().GetSystem<RenderSystem>() : nullptr;
  if (system) particles_ = system->TakeParticleStorage(room);
  else particles_.reserve(room);
  // An effect with its own seed leaves the engine's generator alone, so a
  // frequent effect (a muzzle flash) does not shift everything else drawn from it.
  if (randomSeed == 0) rng_.Seed(engine().random().NextUInt());
}

// The storage serves the next effect made.
void ParticleSystem::OnDestroy() {
  // GetSystem rather than Of, so that destroying an effect does not add a render system just to
  // take its storage.
  if (RenderSystem* system = engine().GetSystem<RenderSystem>()) system->KeepParticleStorage(std::move(particles_));
}

void ParticleSystem::Reseed() {
  if (randomSeed != 0) rng_.Seed(static_cast<uint64_t>(randomSeed));
}

void ParticleSystem::OnEnable() {
  Renderer::OnEnable();
  RenderSystem::Of(engine()).particleSystems().Add(this);
  // Switching an effect back on in mid-cycle resumes it; a finished one starts again.
  if (!playOnAwake || emitting_) return;
  Reseed();
  StartCycle();
}

void ParticleSystem::OnDisable() {
  Renderer::OnDisable();
  RenderSystem::Of(engine()).particleSystems().Remove(this);
}

void ParticleSystem::VisitFields(FieldVisitor& v) {
  Renderer::VisitFields(v);
  v.Field("duration", duration);
  v.Field("loop", loop);
  v.Field("playOnAwake", playOnAwake);
  v.Field("startLifetime", startLifetime);
  v.Field("startSpeed", startSpeed);
  v.Field("startSize", startSize);
  v.Field("startLifetimeSpread", startLifetimeSpread, FieldRange{0.0f, 1.0f});
  v.Field("startSpeedSpread", startSpeedSpread, FieldRange{0.0f, 1.0f});
  v.Field("startSizeSpread", startSizeSpread, FieldRange{0.0f, 1.0f});
  v.Field("startColor", startColor);
  v.Field("endColor", endColor);
  v.Field("emissionRate", emissionRate);
  v.Field("burstCount", burstCount);
  v.Field("gravityModifier", gravityModifier);
  v.Field("shape", shape);
  v.Field("shapeAngle", shapeAngle);
  v.Field("shapeRadius", shapeRadius);
  v.Field("maxParticles", maxParticles);
  v.Field("worldSpace", worldSpace);
  v.Field("randomSeed", randomSeed);
  v.Field("removeWhenDone", removeWhenDone);
}

}  // namespace nox
