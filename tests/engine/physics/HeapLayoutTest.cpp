// A run's physics must not depend on where the heap puts things: a recorded
// replay, a trace and a test all repeat a run in a process whose other
// allocations differ. A pile of boxes tumbling onto a floor and onto each
// other comes to rest at the same poses, bit for bit, when unrelated blocks of
// many sizes are allocated and freed between every body made and every step.
#include <cstring>
#include <memory>
#include <vector>

#include "PhysicsTest.h"
#include "engine/physics/internal/BulletArena.h"

namespace nox::test {
namespace {

// Leaves freed blocks of the sizes small Bullet objects take, in scrambled
// address order, for the next allocations to pick up.
class Clutter {
 public:
  explicit Clutter(bool on) : on_(on) {}
  void Churn(int count) {
    if (!on_) return;
    for (int i = 0; i < count; ++i) blocks_.push_back(std::make_unique<char[]>(40 + (made_++ * 24) % 120));
    while (blocks_.size() > 8) {
      seed_ = seed_ * 1103515245u + 12345u;
      blocks_.erase(blocks_.begin() + static_cast<long>((seed_ >> 8) % blocks_.size()));
    }
  }

 private:
  bool on_;
  size_t made_ = 0;
  unsigned seed_ = 1;
  std::vector<std::unique_ptr<char[]>> blocks_;
};

std::vector<float> PileAtRest(bool clutter) {
  Clutter heap(clutter);
  Engine engine;
  engine.random().Seed(7);
  engine.AddSystem(std::make_unique<PhysicsWorld>(engine, PhysicsSettings{}));
  SceneObject& floor = engine.CreateObject("floor");
  floor.isStatic = true;
  floor.transform().SetPosition({0, -0.5f, 0});
  floor.AddComponent<BoxCollider>().SetSize({30, 1, 30});
  std::vector<SceneObject*> boxes;
  for (int i = 0; i < 160; ++i) {
    heap.Churn(7);
    SceneObject& box = engine.CreateObject("box");
    const Vector3 spread = engine.random().insideUnitSphere() * 3.0f;
    box.transform().SetPosition({spread.x, 1.0f + 0.6f * static_cast<float>(i % 40), spread.z});
    box.transform().SetRotation(engine.random().rotation());
    box.AddComponent<BoxCollider>().SetSize({0.8f, 0.5f, 0.6f});
    box.AddComponent<Rigidbody>();
    boxes.push_back(&box);
  }
  // Walkers pushing through the pile, and balls thrown in and taken out, so
  // pairs come and go all through the run.
  std::vector<Rigidbody*> walkers;
  for (int i = 0; i < 6; ++i) {
    SceneObject& w = engine.CreateObject("walker");
    w.transform().SetPosition({-6.0f + 2.0f * static_cast<float>(i), 0.9f, -6.0f});
    w.AddComponent<CapsuleCollider>().SetRadius(0.4f);
    Rigidbody& body = w.AddComponent<Rigidbody>();
    body.SetIsKinematic(true);
    walkers.push_back(&body);
  }
  std::vector<SceneObject*> balls;
  for (int step = 0; step < 300; ++step) {
    for (Rigidbody* w : walkers) w->MovePosition(w->transform().position() + Vector3(0.3f, 0, 1.0f) * (3.0f * kStep));
    if (step % 10 == 0) {
      heap.Churn(5);
      SceneObject& ball = engine.CreateObject("ball");
      ball.transform().SetPosition(engine.random().insideUnitSphere() * 2.0f + Vector3(0, 6, 0));
      ball.AddComponent<SphereCollider>().SetRadius(0.3f);
      ball.AddComponent<Rigidbody>().SetMass(3.0f);
      balls.push_back(&ball);
    }
    if (step % 25 == 24 && !balls.empty()) {
      engine.Destroy(*balls.front());
      balls.erase(balls.begin());
    }
    engine.RunFrame(kStep);
    heap.Churn(3);
  }
  std::vector<float> poses;
  for (const SceneObject* box : boxes) {
    const Vector3 p = box->transform().position();
    const Quaternion q = box->transform().rotation();
    poses.insert(poses.end(), {p.x, p.y, p.z, q.x, q.y, q.z, q.w});
  }
  return poses;
}

TEST(HeapLayoutTest, APileComesToRestTheSameWhateverElseTheHeapHolds) {
  const std::vector<float> plain = PileAtRest(false);
  const std::vector<float> cluttered = PileAtRest(true);
  ASSERT_EQ(plain.size(), cluttered.size());
  EXPECT_EQ(0, std::memcmp(plain.data(), cluttered.data(), plain.size() * sizeof(float)));
  EXPECT_EQ(0, std::memcmp(plain.data(), PileAtRest(false).data(), plain.size() * sizeof(float)));
}

// Bullet's blocks come from the arena while a world lives and all go back to
// it with the world, so the next world starts again from the same addresses.
TEST(HeapLayoutTest, AWorldsBulletBlocksComeFromTheArenaAndGoBackWithIt) {
  const detail::BulletArenaState before = detail::BulletArenaNow();
  ASSERT_TRUE(before.active);
  size_t used = 0;
  for (int world = 0; world < 2; ++world) {
    {
      Engine engine;
      engine.AddSystem(std::make_unique<PhysicsWorld>(engine, PhysicsSettings{}));
      for (int i = 0; i < 20; ++i) {
        SceneObject& box = engine.CreateObject("box");
        box.transform().SetPosition({0, 1.0f + static_cast<float>(i), 0});
        box.AddComponent<BoxCollider>();
        box.AddComponent<Rigidbody>();
      }
      engine.RunFrames(30, kStep);
      EXPECT_GT(detail::BulletArenaNow().liveBlocks, before.liveBlocks);
      if (world == 0) used = detail::BulletArenaNow().usedBytes;
      EXPECT_EQ(detail::BulletArenaNow().usedBytes, used) << "world " << world;
    }
    EXPECT_EQ(detail::BulletArenaNow().liveBlocks, before.liveBlocks);
  }
}

}  // namespace
}  // namespace nox::test
