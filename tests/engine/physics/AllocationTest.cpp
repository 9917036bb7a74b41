// A physics step in steady state allocates nothing: every list it fills is
// kept from step to step. Counts the global operator new of this test program.
#include <atomic>
#include <cstdlib>
#include <new>

#include "PhysicsTest.h"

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

}  // namespace
}  // namespace nox::test
