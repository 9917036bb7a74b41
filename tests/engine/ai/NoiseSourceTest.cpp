/*
 * Checks that a noise alerts the visions within its range, returns how many it alerted, and plays
 * an optional effect and sound. The tests place enemies at chosen distances, call MakeNoise on the
 * component and compare the count with the resulting vision states. Others cover visions that
 * change while the noise is being made, and an enemy whose AI is removed piece by piece.
 */
#include <gtest/gtest.h>

#include "AiTestLevel.h"
#include "engine/ai/AiAnimation.h"
#include "engine/ai/NoiseSource.h"

namespace nox::test {
namespace {

// Counts the operations called on it by name.
class CallCounter final : public Component {
 public:
  // Copies the name, because the view need not outlive the call, and accepts any method.
  bool Call(std::string_view method, const CallArg&) override {
    calls.emplace_back(method);
    return true;
  }
  std::vector<std::string> calls;
};

class NoiseTest : public AiTest {
 protected:
  // Sets up a source without sounding it; the noise itself comes from the component's method of
  // the same name.
  NoiseSource& MakeNoise(Vector3 at, float range) {
    SceneObject& o = Make("Noise");
    o.transform().SetPosition(at);
    NoiseSource& n = o.AddComponent<NoiseSource>();
    n.alertRange = range;
    return n;
  }
};

TEST_F(NoiseTest, AlertsOnlyVisionsStrictlyWithinRange) {
  BuildLevel();
  // The distances are 4.9, exactly 5 and 8, so with range 5 the enemy on the edge must be left
  // out.
  NoiseSource& noise = MakeNoise({-10, 0, 0}, 5.0f);
  Enemy inside = MakeEnemy({-10, 0, 4.9f}, Vector3::back(), "Inside");
  Enemy onEdge = MakeEnemy({-5, 0, 0}, Vector3::back(), "OnEdge");
  Enemy outside = MakeEnemy({-10, 0, -8}, Vector3::back(), "Outside");
  Frame();
  EXPECT_EQ(noise.MakeNoise(), 1);
  EXPECT_EQ(inside.vision->state(), AiState::Alert);
  EXPECT_EQ(inside.vision->alertPosition(), Vector3(-10, 0, 0));
  EXPECT_EQ(onEdge.vision->state(), AiState::Patrol);
  EXPECT_EQ(outside.vision->state(), AiState::Patrol);

  // A larger range (a boss's noise) reaches the others; the alerted one stays put.
  noise.alertRange *= 5.0f;
  // The range is now 25 and covers the three enemies, but one already alerted is not counted
  // again.
  EXPECT_EQ(noise.MakeNoise(), 2);
  EXPECT_EQ(onEdge.vision->state(), AiState::Alert);
  EXPECT_EQ(outside.vision->state(), AiState::Alert);
}

TEST_F(NoiseTest, LeavesChasingAndDisabledVisionsAlone) {
  BuildLevel();
  NoiseSource& noise = MakeNoise({-10, 0, 0}, 20.0f);
  Enemy chaser = MakeEnemy({-10, 0, -6}, Vector3::forward(), "Chaser");
  Enemy off = MakeEnemy({-12, 0, -6}, Vector3::back(), "Off");
  Transform& target = MakeTarget({-10, 0, -2});
  // Both enemies could see the target; the test makes it hostile to Chaser alone, so Off stays on
  // patrol.
  world.SetHostilityTest([](const SceneObject& viewer, const SceneObject&) { return viewer.name == "Chaser"; });
  Frames(2);
  ASSERT_EQ(chaser.vision->state(), AiState::Chase);
  off.vision->SetEnabled(false);
  // Both stand well inside the range of 20, at 6 and about 6.3 units, so their states are what
  // rule them out.
  EXPECT_EQ(noise.MakeNoise(), 0);
  EXPECT_EQ(chaser.vision->state(), AiState::Chase);
  EXPECT_EQ(chaser.vision->target(), &target);
  EXPECT_EQ(off.vision->state(), AiState::Patrol);
}

TEST_F(NoiseTest, PlaysItsEffectOneUnitAboveAndItsSound) {
  BuildLevel();
  NoiseSource& noise = MakeNoise({3, 0.5f, 2}, 5.0f);
  SceneObject& fx = Make("Fx");
  noise.effect = fx.AddComponent<ParticleSystem>();
  // The sound is held as a plain Component and started by the method name "Play", so a counter can
  // take its place.
  noise.sound = Ref<Component>(Make("Sound").AddComponent<CallCounter>());
  noise.MakeNoise();
  // The effect object is moved to the source's height plus one: 0.5 becomes 1.5.
  EXPECT_EQ(fx.transform().position(), Vector3(3, 1.5f, 2));
  EXPECT_TRUE(noise.effect->isPlaying());
  auto* sound = dynamic_cast<CallCounter*>(noise.sound.get());
  EXPECT_EQ(sound->calls, std::vector<std::string>{"Play"});
  // Without either, the noise still alerts.
  noise.effect = nullptr;
  noise.sound = nullptr;
  // No frame runs before the noise, so a vision must be reachable as soon as it is added.
  MakeEnemy({3, 0, 4});
  EXPECT_EQ(noise.MakeNoise(), 1);
}

TEST_F(NoiseTest, AnAlertCallbackMayDestroyOtherVisions) {
  BuildLevel();
  NoiseSource& noise = MakeNoise({-10, 0, 0}, 10.0f);
  Enemy a = MakeEnemy({-10, 0, 2}, Vector3::back(), "A");
  Enemy b = MakeEnemy({-10, 0, -2}, Vector3::back(), "B");
  // Each listener switches the other vision off while the noise is still being dealt out. Because
  // the pair is symmetric, the count is 1 whichever enemy is reached first.
  a.vision->alertCallbacks.AddListener([&] { b.vision->SetEnabled(false); });
  b.vision->alertCallbacks.AddListener([&] { a.vision->SetEnabled(false); });
  EXPECT_EQ(noise.MakeNoise(), 1);
  EXPECT_EQ(Errors(), 0u);
}

// The capture of an enemy takes its AI apart in one call: stop, pause and
// remove the movement, then disable and remove the animation, then disable
// the vision, empty its alert callbacks and remove it.
TEST_F(NoiseTest, AiComponentsTakenApartInCaptureOrderLeaveNothingBehind) {
  BuildLevel();
  Enemy e = MakeEnemy({-10, 0, -10});
  e.movement->patrolPoints = {{-10, 0, 10}};
  AiAnimation& anim = e.object->AddComponent<AiAnimation>();
  int alerts = 0;
  e.vision->alertCallbacks.AddListener([&] { ++alerts; });
  NoiseSource& noise = MakeNoise({-10, 0, -8}, 10.0f);
  engine.RunSeconds(1.0f, kFrame);
  // Taken in mid-walk, so any leftover motion would show as a change from here.
  Vector3 held = e.object->transform().position();

  // The agent goes first, so StopMoving and Pause below must cope with an agent already marked for
  // removal.
  engine.Destroy(*e.agent);
  e.movement->StopMoving();
  e.movement->Pause();
  engine.Destroy(*e.movement);
  anim.SetEnabled(false);
  engine.Destroy(anim);
  e.vision->SetEnabled(false);
  e.vision->alertCallbacks.RemoveAllListeners();
  engine.Destroy(*e.vision);
  // Asked before a frame has run: the disabled vision must be out of reach at once, not just after
  // the removal is complete.
  EXPECT_EQ(noise.MakeNoise(), 0);
  Frame();

  EXPECT_EQ(e.object->GetComponent<AiVision>(), nullptr);
  EXPECT_EQ(e.object->GetComponent<AiMovement>(), nullptr);
  EXPECT_EQ(e.object->GetComponent<NavMeshAgent>(), nullptr);
  EXPECT_TRUE(world.visions().empty());
  EXPECT_EQ(nav.agentCount(), 0);
  EXPECT_EQ(noise.MakeNoise(), 0);
  // Gives a leftover path or velocity time to carry the object away from the held position.
  Frames(30);
  EXPECT_LT(Flat(e.object->transform().position(), held), 1e-3f);
  EXPECT_EQ(alerts, 0);
  EXPECT_EQ(Errors(), 0u);
}

}  // namespace
}  // namespace nox::test
