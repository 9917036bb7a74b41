#include <gtest/gtest.h>

#include <algorithm>

#include "engine/render/ParticleSystem.h"
#include "support/EngineTest.h"

namespace nox {
namespace {

class ParticleSpreadTest : public test::EngineTest {
 protected:
  // A one-shot burst of 200, its design values set before it wakes and plays.
  ParticleSystem& Burst(int seed, float speedSpread, float sizeSpread, float lifetimeSpread) {
    SceneObject& o = Make("Burst");
    o.SetActive(false);
    ParticleSystem& p = o.AddComponent<ParticleSystem>();
    p.loop = false;
    p.emissionRate = 0;
    p.burstCount = 200;
    p.maxParticles = 200;
    p.startSpeed = 10;
    p.startSize = 1;
    p.startLifetime = 2;
    p.startSpeedSpread = speedSpread;
    p.startSizeSpread = sizeSpread;
    p.startLifetimeSpread = lifetimeSpread;
    p.randomSeed = seed;
    o.SetActive(true);
    return p;
  }
};

// Each value falls short of its start value by at most its spread, and the
// burst does spread out over that range.
TEST_F(ParticleSpreadTest, ABurstsSpeedsSizesAndLifetimesSpreadBelowTheirStartValues) {
  ParticleSystem& p = Burst(5, 0.5f, 0.4f, 0.25f);
  ASSERT_EQ(p.particleCount(), 200);
  float speeds[2] = {1e9f, 0}, sizes[2] = {1e9f, 0}, lives[2] = {1e9f, 0};
  auto track = [](float (&range)[2], float v) {
    range[0] = std::min(range[0], v);
    range[1] = std::max(range[1], v);
  };
  for (const Particle& q : p.particles()) {
    track(speeds, q.velocity.magnitude());
    track(sizes, q.size);
    track(lives, q.lifetime);
  }
  EXPECT_GE(speeds[0], 5.0f - 1e-4f);
  EXPECT_LE(speeds[1], 10.0f + 1e-4f);
  EXPECT_GE(sizes[0], 0.6f - 1e-6f);
  EXPECT_LE(sizes[1], 1.0f);
  EXPECT_GE(lives[0], 1.5f - 1e-6f);
  EXPECT_LE(lives[1], 2.0f);
  EXPECT_GT(speeds[1] - speeds[0], 4.0f) << "spread over most of the range";
  EXPECT_GT(sizes[1] - sizes[0], 0.3f);
  EXPECT_GT(lives[1] - lives[0], 0.4f);
}

// Effects with seeds of their own (a muzzle flash on every shot) take no
// number from the engine's shared generator, so they change nothing else.
TEST_F(ParticleSpreadTest, AnEffectWithItsOwnSeedLeavesTheEnginesGeneratorAlone) {
  Random copy = engine.random();
  ParticleSystem& seeded = Burst(7, 0.5f, 0.5f, 0.5f);
  Frames(5);
  EXPECT_EQ(engine.random().NextUInt(), copy.NextUInt());
  ParticleSystem& again = Burst(7, 0.5f, 0.5f, 0.5f);
  Frames(5);
  EXPECT_EQ(again.particles().front().velocity, seeded.particles().front().velocity) << "the same seed, the same burst";
  copy = engine.random();
  Burst(0, 0.5f, 0.5f, 0.5f);
  EXPECT_NE(engine.random().NextUInt(), copy.NextUInt()) << "an unseeded one is seeded from it";
}

}  // namespace
}  // namespace nox
