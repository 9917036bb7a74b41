// A physics step in steady state allocates nothing: every list it fills is
// kept from step to step, and a crowd whose shots come and go reuses what
// earlier shots grew. Counts the global operator new of this test program.
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <new>

#include "PhysicsTest.h"

// The replacement pair is malloc/free underneath, which GCC cannot see through.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
namespace {
std::atomic<long> gAllocations{0};
}

void* operator new(std::size_t n) {
  ++gAllocations;
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace nox::test {
namespace {

struct Counter final : Behaviour {
  int heard = 0;
  void OnTriggerStay(Collider&) override { ++heard; }
};

TEST_F(PhysicsTest, StepsInSteadyStateAllocateNothing) {
  Ground(0);
  for (int i = 0; i < 30; ++i) {
    SceneObject& o = At("fighter", {static_cast<float>(i % 6) * 2.0f, 0, static_cast<float>(i / 6) * 2.0f});
    Capsule(o, 0.4f, 1.8f).SetCenter({0, 0.9f, 0});
    Body(o).SetFreezeRotation(true);
    SceneObject& range = At("range", o.transform().position() + Vector3(0, 1, 0), &o.transform());
    Sphere(range, 3.0f, true);
    range.AddComponent<Counter>();
  }
  std::vector<Collider*> found;
  found.reserve(64);
  RaycastHit hit;
  auto step = [&] {
    physics.PhysicsStep(kStep);
    physics.OverlapSphere({5, 1, 5}, 3.0f, LayerMask::kEverything, found, QueryTriggers::Collide);
    physics.Raycast({-5, 1, 5}, {1, 0, 0}, 100, LayerMask::kEverything, hit);
  };
  for (int i = 0; i < 60; ++i) step();  // settle, grow the lists
  long before = gAllocations.load();
  for (int i = 0; i < 50; ++i) step();
  EXPECT_EQ(gAllocations.load() - before, 0);
  EXPECT_GT(physics.stats().triggerPairs, 30u);
}

// Walks back and forth along x, so that its volume leaves and meets others.
struct Walker final : Behaviour {
  float speed = 3.0f;
  float home = 0;
  void FixedUpdate() override {
    Vector3 p = transform().position();
    if (std::abs(p.x - home) > 4.0f) speed = p.x > home ? -std::abs(speed) : std::abs(speed);
    GetComponent<Rigidbody>()->MovePosition(p + Vector3(speed * kStep, 0, 0));
  }
};

// A small trigger flying along z that goes after a few frames.
struct Shot final : Behaviour {
  int framesLeft = 25;
  void FixedUpdate() override {
    transform().SetPosition(transform().position() + Vector3(0, 0, 10.0f * kStep));
    if (--framesLeft == 0) engine().Destroy(sceneObject());
  }
};

// One thread, or four with every pass of the step shared out.
class ShotsTest : public PhysicsTest, public ::testing::WithParamInterface<int> {
 protected:
  static PhysicsSettings SettingsFor(int threads) {
    PhysicsSettings s;
    if (threads > 1) {
      s.sharedColliders = 16;
      s.sharedPairs = 64;
    }
    return s;
  }
  ShotsTest() : PhysicsTest(SettingsFor(GetParam())) { engine.workers().SetThreads(GetParam()); }
};

// Frames with and without a new shot, once the crowd has met every count of
// shots it will see: only the frames that make a shot allocate (the shot's
// object and components), never the step, the reports or the removals.
TEST_P(ShotsTest, CrowdWithShotsComingAndGoingAllocatesOnlyForNewShots) {
  for (int i = 0; i < 40; ++i) {
    const float x = static_cast<float>(i % 8) * 2.5f, z = static_cast<float>(i / 8) * 2.5f;
    SceneObject& o = At("fighter", {x, 1, z});
    Capsule(o, 0.5f, 2.0f);
    Body(o, true, false);
    Sphere(o, 3.0f, true);
    auto& w = o.AddComponent<Walker>();
    w.home = x;
    w.speed = i % 2 ? 3.0f : -2.0f;
    o.AddComponent<Counter>();
  }
  auto shoot = [&](int frame) {
    SceneObject& o = At("shot", {static_cast<float>(frame % 8) * 2.5f, 1, -3});
    Sphere(o, 0.1f, true);
    o.AddComponent<Shot>();
  };
  // One shot every third frame, the last one in every 60 without.
  auto shotFrame = [](int frame) { return frame % 3 == 0 && frame % 60 != 57; };
  for (int frame = 0; frame < 600; ++frame) {  // warm-up: every count of shots in flight, many times over
    if (shotFrame(frame)) shoot(frame);
    Steps(1);
  }
  long quiet = 0, quietFrames = 0;
  for (int frame = 600; frame < 900; ++frame) {
    const bool shot = shotFrame(frame);
    if (shot) shoot(frame);
    const long before = gAllocations.load();
    Steps(1);
    if (!shot) {
      quiet += gAllocations.load() - before;
      ++quietFrames;
    }
  }
  EXPECT_GT(quietFrames, 150);
  EXPECT_EQ(quiet, 0) << "allocations over " << quietFrames << " frames without a new shot";
  EXPECT_GT(physics.stats().triggerPairs, 40u);
}

// A ray batch keeps its slices' scratch and its answers' room from batch to
// batch: once grown, asking the same rays again allocates nothing, on one
// thread or shared out on four.
TEST_P(ShotsTest, RayBatchesAfterTheFirstAllocateNothing) {
  Ground(0);
  for (int i = 0; i < 40; ++i) {
    SceneObject& o = At("post", {static_cast<float>(i % 8) * 3.0f, 1, static_cast<float>(i / 8) * 3.0f});
    o.isStatic = true;
    Box(o, {1, 2, 1}, i % 5 == 0);
  }
  Steps(3);
  std::vector<RaycastCommand> rays;
  for (int i = 0; i < 200; ++i) {
    const float a = static_cast<float>(i) * 0.37f;
    rays.push_back({{-2, 1, static_cast<float>(i % 13)}, {std::cos(a), 0, std::sin(a)}, 30, LayerMask::kEverything,
                    i % 2 ? QueryTriggers::Collide : QueryTriggers::Ignore});
  }
  std::vector<RaycastResult> results(rays.size());
  physics.RaycastBatch(rays, results);
  const long before = gAllocations.load();
  for (int i = 0; i < 5; ++i) physics.RaycastBatch(rays, results);
  EXPECT_EQ(gAllocations.load() - before, 0);
}

INSTANTIATE_TEST_SUITE_P(Threads, ShotsTest, ::testing::Values(1, 4));

}  // namespace
}  // namespace nox::test
