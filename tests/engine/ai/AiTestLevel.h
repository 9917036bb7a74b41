#pragma once
#include <memory>
#include <vector>

#include "engine/ai/AiMovement.h"
#include "engine/ai/AiVision.h"
#include "engine/ai/AiWorld.h"
#include "engine/core/Engine.h"
#include "engine/navigation/NavigationSystem.h"
#include "support/EngineTest.h"

namespace nox::test {

// Line of sight against axis-aligned boxes, standing in for physics walls.
class BoxWalls final : public LineOfSight {
 public:
  struct Box {
    Vector3 min, max;
  };
  explicit BoxWalls(std::vector<Box> boxes) : boxes_(std::move(boxes)) {}
  bool IsBlocked(Vector3 from, Vector3 to) const override {
    for (const Box& b : boxes_)
      if (Hits(b, from, to)) return true;
    return false;
  }

 private:
  static bool Hits(const Box& b, Vector3 p, Vector3 q) {
    float t0 = 0.0f, t1 = 1.0f;
    const float o[3] = {p.x, p.y, p.z}, d[3] = {q.x - p.x, q.y - p.y, q.z - p.z};
    const float lo[3] = {b.min.x, b.min.y, b.min.z}, hi[3] = {b.max.x, b.max.y, b.max.z};
    for (int i = 0; i < 3; ++i) {
      if (std::abs(d[i]) < 1e-9f) {
        if (o[i] < lo[i] || o[i] > hi[i]) return false;
        continue;
      }
      float a = (lo[i] - o[i]) / d[i], c = (hi[i] - o[i]) / d[i];
      if (a > c) std::swap(a, c);
      t0 = std::max(t0, a);
      t1 = std::min(t1, c);
      if (t0 > t1) return false;
    }
    return true;
  }
  std::vector<Box> boxes_;
};

// A 30 x 30 floor with a wall 3 high along x = 0, open by a door for
// z in [-1, 1]. Both the navigation mesh and the line of sight know the wall.
class AiTest : public EngineTest {
 protected:
  AiTest() : world(AiWorld::Of(engine)), nav(NavigationSystem::Of(engine)) {}

  void BuildLevel() {
    NavMeshGeometry g;
    g.AddGround({0, 0, 0}, {30, 30});
    g.AddBox({0, 1.5f, -8}, {0.4f, 3, 14});
    g.AddBox({0, 1.5f, 8}, {0.4f, 3, 14});
    ASSERT_TRUE(nav.Build(g).ok());
    world.SetLineOfSight(std::make_unique<BoxWalls>(std::vector<BoxWalls::Box>{
        {{-0.2f, 0, -15}, {0.2f, 3, -1}}, {{-0.2f, 0, 1}, {0.2f, 3, 15}}}));
  }

  struct Enemy {
    SceneObject* object;
    NavMeshAgent* agent;
    AiMovement* movement;
    AiVision* vision;
  };
  // An enemy at `at` facing along `facing`, with agent, movement and vision.
  Enemy MakeEnemy(Vector3 at, Vector3 facing = Vector3::forward(), std::string name = "Enemy") {
    SceneObject& o = Make(std::move(name));
    o.transform().SetPosition(at);
    o.transform().SetForward(facing);
    Enemy e{&o, &o.AddComponent<NavMeshAgent>(), &o.AddComponent<AiMovement>(), &o.AddComponent<AiVision>()};
    e.movement->patrolOnStart = true;
    return e;
  }

  Transform& MakeTarget(Vector3 at, int priority = 0, std::string name = "Target") {
    SceneObject& o = Make(std::move(name));
    o.transform().SetPosition(at);
    world.AddTarget(o.transform(), priority);
    return o.transform();
  }

  static float Flat(Vector3 a, Vector3 b) { return Vector3::Distance({a.x, 0, a.z}, {b.x, 0, b.z}); }

  AiWorld& world;
  NavigationSystem& nav;
};

}  // namespace nox::test
