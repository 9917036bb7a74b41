#pragma once
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Random.h"
#include "engine/core/Vector3.h"
#include "engine/render/Particle.h"
#include "engine/render/Renderer.h"

namespace nox {

enum class ParticleShape { Sphere = 0, Cone = 1 };
enum class ParticleStopBehavior { StopEmitting = 0, StopEmittingAndClear = 1 };

// A simple deterministic CPU particle effect. A cycle lasts `duration`
// seconds and repeats while `loop` is set; particles are emitted at
// `emissionRate` per second plus `burstCount` at the start of each cycle,
// fly from the object outward, fall with `gravityModifier` and fade from
// startColor to endColor. Play and Stop act on the child effects too unless
// asked not to. Storage is reserved for maxParticles, so a running effect
// allocates nothing.
class ParticleSystem : public Renderer {
 public:
  float duration = 1.0f;
  bool loop = true;
  bool playOnAwake = true;
  float startLifetime = 1.0f;
  float startSpeed = 2.0f;
  float startSize = 0.1f;
  // Each particle's lifetime, speed and size fall short of their start
  // values by a random share up to these (0 to 1), so a burst spreads into
  // pieces instead of flying as one shell. At 0 no number is drawn for it.
  float startLifetimeSpread = 0.0f;
  float startSpeedSpread = 0.0f;
  float startSizeSpread = 0.0f;
  Color startColor = Color::white();
  Color endColor = {1, 1, 1, 0};
  float emissionRate = 10.0f;
  int burstCount = 0;
  float gravityModifier = 0.0f;
  ParticleShape shape = ParticleShape::Sphere;
  float shapeAngle = 25.0f;   // cone half-angle in degrees, around the local +z
  float shapeRadius = 0.0f;   // particles start within this distance of the centre
  int maxParticles = 256;
  bool worldSpace = true;
  int randomSeed = 0;         // non-zero: every Play starts from this seed; 0: the engine's generator seeds it once, at Awake
  // Once the effect has played and neither it nor an effect beneath its
  // object has a particle left, its scene object is removed (one-shot effects
  // made from templates end themselves this way).
  bool removeWhenDone = false;

  void Play(bool withChildren = true);
  void Stop(bool withChildren = true, ParticleStopBehavior behavior = ParticleStopBehavior::StopEmitting);
  void Clear(bool withChildren = true);

  // Playing: emitting, or particles of a stopped cycle still alive.
  bool isPlaying() const { return emitting_ || !particles_.empty(); }
  bool isEmitting() const { return emitting_; }
  int particleCount() const { return static_cast<int>(particles_.size()); }
  const std::vector<Particle>& particles() const { return particles_; }
  Vector3 WorldPosition(const Particle& p) const;
  float cycleTime() const { return cycleTime_; }

  // Advances the effect; called by the render system once per frame.
  void Simulate(float dt);

  void Awake() override;
  void OnDestroy() override;
  void OnEnable() override;
  void OnDisable() override;
  void VisitFields(FieldVisitor& v) override;

 private:
  template <class F>
  void ForSelfAndChildren(bool withChildren, F&& f);
  void Reseed();
  void StartCycle();
  void Emit(int count);
  float Spread(float value, float spread);
  void Age(float dt);
  void Advance(float dt);
  static bool AnyBeneathPlaying(const Transform& t);

  std::vector<Particle> particles_;
  Random rng_;
  bool emitting_ = false;
  bool played_ = false;
  float cycleTime_ = 0.0f;
  float emitDebt_ = 0.0f;
};

}  // namespace nox
