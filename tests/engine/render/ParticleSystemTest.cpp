#include <gtest/gtest.h>

#include <vector>

#include "engine/render/ParticleSystem.h"
#include "support/EngineTest.h"

namespace nox {
namespace {

class ParticleSystemTest : public test::EngineTest {
 protected:
  // A looping parent effect with one child effect, both emitting 20 per second.
  ParticleSystem& Effect(bool loop) {
    SceneObject& o = Make("Dark");
    ParticleSystem& p = o.AddComponent<ParticleSystem>();
    p.loop = loop;
    p.emissionRate = 20.0f;
    p.startLifetime = 2.0f;
    SceneObject& c = Make("Sparks", &o.transform());
    child = &c.AddComponent<ParticleSystem>();
    child->emissionRate = 20.0f;
    child->startLifetime = 2.0f;
    return p;
  }
  ParticleSystem* child = nullptr;
};

TEST_F(ParticleSystemTest, StopWithClearingRemovesParticlesOfParentAndChildren) {
  ParticleSystem& p = Effect(true);
  Frames(30);
  ASSERT_GT(p.particleCount(), 0);
  ASSERT_GT(child->particleCount(), 0);

  p.Stop(true, ParticleStopBehavior::StopEmittingAndClear);
  EXPECT_EQ(p.particleCount(), 0);
  EXPECT_EQ(child->particleCount(), 0);
  EXPECT_FALSE(p.isPlaying());
  EXPECT_FALSE(child->isPlaying());
  Frames(10);
  EXPECT_EQ(p.particleCount() + child->particleCount(), 0);
}

TEST_F(ParticleSystemTest, StopWithoutClearingLetsLiveParticlesRunOut) {
  ParticleSystem& p = Effect(true);
  Frames(30);
  int alive = p.particleCount();
  p.Stop();
  EXPECT_FALSE(p.isEmitting());
  EXPECT_FALSE(child->isEmitting());
  EXPECT_TRUE(p.isPlaying()) << "its particles still fly";
  EXPECT_EQ(p.particleCount(), alive);
  Frames(105);  // 1.75 s: the older half has lived its 2 s
  EXPECT_GT(p.particleCount(), 0);
  EXPECT_LT(p.particleCount(), alive);
  Frames(60);
  EXPECT_EQ(p.particleCount(), 0);
  EXPECT_FALSE(p.isPlaying());

  p.Play();
  EXPECT_TRUE(p.isEmitting());
  EXPECT_TRUE(child->isEmitting());
}

TEST_F(ParticleSystemTest, StopOfTheParentAloneKeepsChildrenEmitting) {
  ParticleSystem& p = Effect(true);
  Frames(5);
  p.Stop(false);
  EXPECT_FALSE(p.isEmitting());
  EXPECT_TRUE(child->isEmitting());
}

TEST_F(ParticleSystemTest, OneShotEffectEndsAfterItsDurationAndBurstsOnPlay) {
  ParticleSystem& p = Effect(false);
  p.burstCount = 5;
  p.Stop(true, ParticleStopBehavior::StopEmittingAndClear);
  p.Play(false);
  EXPECT_EQ(p.particleCount(), 5);
  Frames(8, 0.125f);  // the 1 s cycle
  EXPECT_FALSE(p.isEmitting());
  EXPECT_EQ(p.particleCount(), 25) << "five at once, then twenty over the second";
  EXPECT_TRUE(p.isPlaying());
}

TEST_F(ParticleSystemTest, RemoveWhenDoneEndsTheObjectAfterItsLastParticleAndTheChildren) {
  ParticleSystem& p = Effect(false);
  p.removeWhenDone = true;
  child->loop = false;
  child->startLifetime = 3.0f;  // the child's particles outlive the parent's
  Ref<SceneObject> effect = &p.sceneObject();
  Frames(26, 0.125f);  // 3.25 s: the parent's last particle (born at 1 s, living 2 s) has died
  EXPECT_FALSE(p.isPlaying());
  EXPECT_TRUE(child->isPlaying());
  EXPECT_TRUE(effect);
  Frames(8, 0.125f);  // 4.25 s: the child's last particle (living 3 s) has died too
  EXPECT_FALSE(effect);
}

TEST_F(ParticleSystemTest, RemoveWhenDoneWaitsForAPlayAndNeverEndsALoop) {
  SceneObject& idle = Make("Idle");
  ParticleSystem& waiting = idle.AddComponent<ParticleSystem>();
  waiting.playOnAwake = false;
  waiting.removeWhenDone = true;
  Ref<SceneObject> idleRef = &idle;
  ParticleSystem& looping = Effect(true);
  looping.removeWhenDone = true;
  Ref<SceneObject> loopRef = &looping.sceneObject();
  Frames(40, 0.125f);
  EXPECT_TRUE(idleRef) << "an effect that never played is not done";
  EXPECT_TRUE(loopRef);
  waiting.loop = false;
  waiting.startLifetime = 0.5f;
  waiting.Play();
  Frames(13, 0.125f);  // 1 s cycle, then the last particle's 0.5 s
  EXPECT_FALSE(idleRef);
}

TEST_F(ParticleSystemTest, SameSeedGivesTheSameParticles) {
  auto run = [](int seed) {
    Engine e;
    SceneObject& o = e.CreateObject("Blood");
    ParticleSystem& p = o.AddComponent<ParticleSystem>();
    p.randomSeed = seed;
    p.Stop(true, ParticleStopBehavior::StopEmittingAndClear);
    p.Play();
    e.RunFrames(20, test::kFrame);
    return p.particles().back().position;
  };
  EXPECT_TRUE(run(7) == run(7));
  EXPECT_FALSE(run(7) == run(8));
}

// Ended effects leave their storage to the next ones: bursts of several
// sizes, each removed after a frame, start exactly as a first effect does,
// with the whole burst however big the storage they were handed.
TEST_F(ParticleSystemTest, EffectsMadeAfterEndedOnesBurstAsTheFirstDid) {
  auto burst = [this](int count) {
    SceneObject& o = Make("Flash");
    o.SetActive(false);  // set up before its Awake, as a copy of a template is
    ParticleSystem& p = o.AddComponent<ParticleSystem>();
    p.randomSeed = 5;
    p.emissionRate = 0.0f;
    p.burstCount = count;
    p.maxParticles = count;
    p.shape = ParticleShape::Cone;
    o.SetActive(true);
    std::vector<Particle> made = p.particles();
    engine.Destroy(o);
    Frame();
    return made;
  };
  const std::vector<Particle> first8 = burst(8), first32 = burst(32);
  for (int count : {8, 32, 4, 32, 8, 64, 8}) {
    SCOPED_TRACE(count);
    const std::vector<Particle> again = burst(count);
    ASSERT_EQ(again.size(), static_cast<size_t>(count));
    const std::vector<Particle>* seen = count == 8 ? &first8 : count == 32 ? &first32 : nullptr;
    if (!seen) continue;
    for (size_t i = 0; i < again.size(); ++i) {
      EXPECT_TRUE(again[i].position == (*seen)[i].position);
      EXPECT_TRUE(again[i].velocity == (*seen)[i].velocity);
      EXPECT_EQ(again[i].lifetime, (*seen)[i].lifetime);
    }
  }
}

}  // namespace
}  // namespace nox
