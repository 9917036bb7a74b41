// A ray batch answers every ray exactly as a single Raycast does (the same
// collider, and point, normal and distance to the bit), whether its rays are
// shared out on four threads or cast on one.
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "PhysicsTest.h"

namespace nox::test {
namespace {

// A hit written with its floats in hexadecimal, so that equal texts are
// equal bits.
std::string Describe(bool hit, const RaycastHit& h) {
  if (!hit) return "miss";
  char text[256];
  std::snprintf(text, sizeof text, "%s at %a %a %a normal %a %a %a distance %a",
                h.collider ? h.collider->sceneObject().name.c_str() : "(none)", h.point.x, h.point.y, h.point.z,
                h.normal.x, h.normal.y, h.normal.z, h.distance);
  return text;
}

PhysicsSettings SharedFromTwoRays() {
  PhysicsSettings s;
  s.sharedRays = 2;
  return s;
}

class RayBatchTest : public PhysicsTest {
 protected:
  RayBatchTest() : PhysicsTest(SharedFromTwoRays()) {}

  std::string Single(const RaycastCommand& r) {
    RaycastHit hit;
    bool found = physics.Raycast(r.origin, r.direction, r.maxDistance, r.layerMask, hit, r.triggers);
    return Describe(found, hit);
  }

  std::vector<std::string> Batch(const std::vector<RaycastCommand>& rays) {
    std::vector<RaycastResult> results(rays.size());
    physics.RaycastBatch(rays, results);
    std::vector<std::string> out;
    for (const RaycastResult& r : results) out.push_back(Describe(r.hit, r.info));
    return out;
  }

  SceneObject& Fixed(std::string name, Vector3 position, int layer = 0) {
    SceneObject& o = At(std::move(name), position);
    o.isStatic = true;
    o.layer = layer;
    return o;
  }
};

TEST_F(RayBatchTest, AnswersEachRayAsASingleRayDoes) {
  const int wall = physics.NameToLayer("Wall");
  Box(Fixed("box", {5, 0, 0}), {1, 1, 1});                      // face at x = 4.5
  Box(Fixed("wall", {10, 0, 0}, wall), {1, 4, 4});              // face at x = 9.5
  Box(Fixed("twin", {10, 0, 0.5f}, wall), {1, 4, 4});           // the same face plane as "wall"
  Sphere(Fixed("zone", {2, 0, 0}), 0.5f, true);                 // a free trigger
  SceneObject& carrier = At("carrier", {0, 0, 5});
  Sphere(carrier, 0.5f, true);                                   // a trigger carried by a body
  Body(carrier, true, false);
  Capsule(Fixed("post", {0, 0, -5}), 0.5f, 2);
  SceneObject& ball = At("ball", {-5, 0, 0});
  Sphere(ball, 0.5f);
  Body(ball, false, false);
  Ground(-1);
  SceneObject& ramp = Fixed("ramp", {0, 0, 20});
  ramp.AddComponent<MeshCollider>().SetMesh({{-5, 0, -5}, {5, 0, -5}, {5, 0, 5}, {-5, 0, 5}}, {0, 2, 1, 0, 3, 2});
  Steps(3);  // Bullet's broadphase has moved what stands still into its second tree
  Box(Fixed("late", {0, 3, 0}), {1, 1, 1});  // added after the last step

  const int wallOnly = LayerMask::Bit(wall);
  struct Case {
    const char* what;
    RaycastCommand ray;
  };
  const Case cases[] = {
      {"nearest solid", {{0, 0, 0}, {1, 0, 0}, 100}},
      {"a free trigger when asked", {{0, 0, 0}, {1, 0, 0}, 100, LayerMask::kEverything, QueryTriggers::Collide}},
      {"a body's trigger when asked", {{0, 0, 0}, {0, 0, 1}, 100, LayerMask::kEverything, QueryTriggers::Collide}},
      {"past a body's trigger", {{0, 0, 0}, {0, 0, 1}, 100}},
      {"the wall layer only", {{0, 0, 0}, {1, 0, 0}, 100, wallOnly}},
      {"a tie between two walls", {{0, 0, 0.25f}, {1, 0, 0}, 100, wallOnly}},
      {"no layer", {{0, 0, 0}, {1, 0, 0}, 100, LayerMask::kNothing}},
      {"too short", {{0, 0, 0}, {1, 0, 0}, 4.4f}},
      {"no length given", {{0, 0, 0}, {1, 0, 0}}},
      {"no direction", {{0, 0, 0}, {0, 0, 0}, 100}},
      {"a negative length", {{0, 0, 0}, {1, 0, 0}, -1}},
      {"a direction not of unit length", {{0, 0, 0}, {0, 0, -3}, 100}},
      {"from inside a box", {{5, 0, 0}, {1, 0, 0}, 100}},
      {"a dynamic sphere", {{0, 0, 0}, {-1, 0, 0}, 100}},
      {"the ground plane", {{3, 10, 0}, {0, -1, 0}, 100}},
      {"a mesh", {{1, 10, 21}, {0, -1, 0}, 100}},
      {"a slanting ray", {{-3, 4, -7}, {0.6f, -0.5f, 1.3f}, 100}},
      {"a collider added since the step", {{0, 10, 0}, {0, -1, 0}, 100, LayerMask::kEverything}},
      {"nothing in the way", {{0, 0, 0}, {0, 1, 0}, 2}},
  };
  std::vector<RaycastCommand> rays;
  for (const Case& c : cases) rays.push_back(c.ray);
  for (int threads : {1, 4}) {
    engine.workers().SetThreads(threads);
    const std::vector<std::string> batch = Batch(rays);
    for (size_t i = 0; i < rays.size(); ++i)
      EXPECT_EQ(batch[i], Single(rays[i])) << cases[i].what << " with " << threads << " threads";
  }
  EXPECT_EQ(Single(rays[0]).rfind("box ", 0), 0u);
  EXPECT_EQ(Single(rays[1]).rfind("zone ", 0), 0u);
  EXPECT_EQ(Single(rays[17]).rfind("late ", 0), 0u);
  EXPECT_EQ(Single(rays[6]), "miss");
}

// A seeded field of boxes, spheres and capsules, solid and trigger, fixed and
// moving, on two layers, crossed by many rays of every kind: the batch on four
// threads, the batch on one and the single rays agree ray for ray.
TEST_F(RayBatchTest, ACrowdGivesTheSameAnswersOnOneAndFourThreads) {
  std::mt19937 random(7);
  auto uniform = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(random); };
  const int wall = physics.NameToLayer("Wall");
  for (int i = 0; i < 400; ++i) {
    const Vector3 at{uniform(-30, 30), uniform(0, 4), uniform(-30, 30)};
    const bool fixed = i % 3 != 0, trigger = i % 7 == 0;
    SceneObject& o = fixed ? Fixed("f" + std::to_string(i), at, i % 2 ? wall : 0) : At("m" + std::to_string(i), at);
    switch (i % 3) {
      case 0: Capsule(o, 0.5f, 2, trigger); break;
      case 1: Box(o, {uniform(0.5f, 3), uniform(0.5f, 3), uniform(0.5f, 3)}, trigger); break;
      default: Sphere(o, uniform(0.2f, 1.5f), trigger); break;
    }
    if (!fixed) Body(o, i % 2 == 0, false);
  }
  Ground(0);
  Steps(3);

  const int masks[] = {LayerMask::kDefaultRaycastLayers, LayerMask::Bit(wall), LayerMask::Bit(0)};
  std::vector<RaycastCommand> rays;
  for (int i = 0; i < 3000; ++i) {
    RaycastCommand r;
    r.origin = {uniform(-35, 35), uniform(0, 3), uniform(-35, 35)};
    r.direction = {uniform(-1, 1), uniform(-0.2f, 0.2f), uniform(-1, 1)};
    if (i % 5 == 0) r.direction = {1, 0, 0};  // along the boxes' faces
    r.maxDistance = i % 4 == 0 ? Mathf::Infinity : uniform(1, 40);
    r.layerMask = masks[i % 3];
    r.triggers = i % 2 ? QueryTriggers::Collide : QueryTriggers::Ignore;
    rays.push_back(r);
  }
  engine.workers().SetThreads(4);
  const std::vector<std::string> shared = Batch(rays);
  engine.workers().SetThreads(1);
  const std::vector<std::string> alone = Batch(rays);
  size_t hits = 0;
  for (size_t i = 0; i < rays.size(); ++i) {
    const std::string single = Single(rays[i]);
    ASSERT_EQ(shared[i], single) << "ray " << i << " on four threads";
    ASSERT_EQ(alone[i], single) << "ray " << i << " on one thread";
    hits += single != "miss";
  }
  // The field is dense enough that most rays hit something, and some do not.
  EXPECT_GT(hits, rays.size() / 3);
  EXPECT_LT(hits, rays.size());
}

}  // namespace
}  // namespace nox::test
