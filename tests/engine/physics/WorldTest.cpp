// Whole-world properties: determinism, the analytic trigger tests against
// Bullet's convex tests, registration and design values.
#include <cstring>
#include <map>

#include "PhysicsTest.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/FieldVisitor.h"
#include "engine/physics/PhysicsComponents.h"

namespace nox::test {
namespace {

// A little scene of falling balls and capsules over a ground with trigger
// volumes, run for `steps`; returns the reports and a hash of every pose.
std::pair<std::vector<std::string>, uint64_t> RunScene(PhysicsSettings settings, int steps) {
  std::vector<std::string> log;  // outlives the engine: leaves are reported as it takes the scene down
  Engine engine;
  // The seed is fixed, so each call draws the same positions, turns and velocities. Adding,
  // removing or reordering a draw below changes every later one and so gives a different scene.
  engine.random().Seed(7);
  engine.AddSystem(std::make_unique<PhysicsWorld>(engine, settings));
  auto record = [&log](SceneObject& o) { o.AddComponent<ReportLog>().out = &log; };
  SceneObject& ground = engine.CreateObject("ground");
  ground.isStatic = true;
  ground.AddComponent<PlaneCollider>();
  for (int i = 0; i < 6; ++i) {
    SceneObject& zone = engine.CreateObject("zone" + std::to_string(i));
    zone.isStatic = true;
    // With the default radius of 0.5, a centre at height 0.5 puts the lowest point of the zone at
    // y = 0, where movers resting on the ground still pass through it.
    zone.transform().SetPosition({engine.random().Range(-3.0f, 3.0f), 0.5f, engine.random().Range(-3.0f, 3.0f)});
    zone.AddComponent<SphereCollider>().SetIsTrigger(true);
    record(zone);
  }
  std::vector<SceneObject*> movers;
  for (int i = 0; i < 20; ++i) {
    SceneObject& o = engine.CreateObject("body" + std::to_string(i));
    // Braced initialisers are evaluated left to right, so x, y and z take their random numbers in
    // a fixed order. Plain function arguments would not promise that.
    o.transform().SetPosition({engine.random().Range(-3.0f, 3.0f), engine.random().Range(1.0f, 6.0f),
                               engine.random().Range(-3.0f, 3.0f)});
    o.transform().SetRotation(engine.random().rotation());
    // Odd bodies are capsules and even ones spheres, ten of each. The capsules keep their default
    // height of 2, caps included, so 1.4 of it is the straight part.
    if (i % 2) o.AddComponent<CapsuleCollider>().SetRadius(0.3f);
    else o.AddComponent<SphereCollider>().SetRadius(0.4f);
    o.AddComponent<Rigidbody>().SetVelocity(engine.random().insideUnitSphere() * 3.0f);
    record(o);
    movers.push_back(&o);
  }
  for (int k = 0; k < steps; ++k) engine.RunFrame(kStep);
  uint64_t h = 1469598103934665603ull;
  auto mix = [&h](float f) {
    // Hashing the raw bits makes the comparison exact: a difference in the last bit of one float
    // changes the mix, and even 0 and -0 count as different.
    uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    h = (h ^ bits) * 1099511628211ull;
  };
  for (SceneObject* o : movers) {
    Vector3 p = o->transform().position();
    Quaternion q = o->transform().rotation();
    for (float f : {p.x, p.y, p.z, q.x, q.y, q.z, q.w}) mix(f);
  }
  // The log is copied into the result while the engine still lives. Reports made during the
  // teardown that follows go to the local vector and are not part of what the tests compare.
  return {log, h};
}

TEST(PhysicsWorldTest, SameSceneSameReportsAndPoses) {
  auto a = RunScene({}, 150);
  auto b = RunScene({}, 150);
  // Two empty logs would also be equal, so the scene must first prove that it produces a fair
  // number of reports.
  EXPECT_GT(a.first.size(), 50u);
  EXPECT_EQ(a.first, b.first);
  // The poses are compared as well because a small drift in motion need not change any report.
  EXPECT_EQ(a.second, b.second);
}

// Spheres and capsules are exact in Bullet too (their margin is their radius),
// so both ways of testing trigger pairs must report the same.
TEST(PhysicsWorldTest, ClosedFormTriggerTestsAgreeWithBulletsConvexTests) {
  PhysicsSettings convex;
  // This is the one setting touched; the other run takes the defaults, and both share the seed and
  // the number of steps.
  convex.analyticTriggerTests = false;
  auto a = RunScene({}, 150);
  auto b = RunScene(convex, 150);
  EXPECT_EQ(a.first, b.first);
  EXPECT_EQ(a.second, b.second);
}

TEST(PhysicsWorldTest, RegistersEveryComponentByItsPlainName) {
  ComponentRegistry registry;
  RegisterPhysicsComponents(registry);
  // A null result and a component of another type both come out of dynamic_cast as null, so either
  // one fails here.
  EXPECT_NE(dynamic_cast<BoxCollider*>(registry.Create("BoxCollider").get()), nullptr);
  EXPECT_NE(dynamic_cast<SphereCollider*>(registry.Create("SphereCollider").get()), nullptr);
  EXPECT_NE(dynamic_cast<CapsuleCollider*>(registry.Create("CapsuleCollider").get()), nullptr);
  EXPECT_NE(dynamic_cast<MeshCollider*>(registry.Create("MeshCollider").get()), nullptr);
  EXPECT_NE(dynamic_cast<PlaneCollider*>(registry.Create("PlaneCollider").get()), nullptr);
  EXPECT_NE(dynamic_cast<Rigidbody*>(registry.Create("Rigidbody").get()), nullptr);
  EXPECT_NE(dynamic_cast<ConstantForce*>(registry.Create("ConstantForce").get()), nullptr);
  // The count catches a component that was registered but not listed above; a new one needs a line
  // of its own and a higher number.
  EXPECT_EQ(registry.entries().size(), 7u);
}

// Collects field names and writes known values, as an asset loader would.
struct Names final : FieldVisitor {
  std::vector<std::string> names;
  void Field(std::string_view n, bool& v) override { names.emplace_back(n), v = true; }
  void Field(std::string_view n, int& v) override { names.emplace_back(n), v = 2; }
  void Field(std::string_view n, float& v) override { names.emplace_back(n), v = 3; }
  void Field(std::string_view n, Vector3& v) override { names.emplace_back(n), v = {1, 2, 3}; }
  // Lists have only their name noted and their elements stay untouched. The using declaration
  // below is needed because overriding some overloads of Field hides the base class's remaining
  // ones.
  void List(std::string_view n, ListAccess&) override { names.emplace_back(n); }
  using FieldVisitor::Field;
};

TEST(PhysicsWorldTest, DesignValuesAreVisited) {
  auto names = [](Component& c) {
    Names v;
    c.VisitFields(v);
    return v.names;
  };
  using S = std::vector<std::string>;
  CapsuleCollider capsule;
  // Names are compared in visiting order, with the four shared collider fields ahead of those of
  // the shape.
  EXPECT_EQ(names(capsule), (S{"isTrigger", "center", "friction", "bounciness", "radius", "height", "direction"}));
  EXPECT_TRUE(capsule.isTrigger());
  // The visit wrote through the references: every bool became true, every int 2, every float 3 and
  // every vector (1, 2, 3). Reading them back shows that the real members were visited, not
  // copies.
  EXPECT_EQ(capsule.direction(), 2);
  EXPECT_EQ(capsule.center(), Vector3(1, 2, 3));
  BoxCollider box;
  EXPECT_EQ(names(box).back(), "size");
  SphereCollider sphere;
  EXPECT_EQ(names(sphere).back(), "radius");
  MeshCollider mesh;
  EXPECT_EQ(names(mesh), (S{"isTrigger", "center", "friction", "bounciness", "vertices", "triangles"}));
  Rigidbody rb;
  EXPECT_EQ(names(rb), (S{"mass", "drag", "angularDrag", "useGravity", "isKinematic", "freezeRotation"}));
  EXPECT_TRUE(rb.isKinematic());
  EXPECT_FLOAT_EQ(rb.mass(), 3.0f);
  ConstantForce force;
  EXPECT_EQ(names(force), (S{"force", "relativeForce", "torque", "relativeTorque"}));
}

TEST(PhysicsWorldTest, DefaultsAreTheUsualOnes) {
  Rigidbody rb;
  EXPECT_FLOAT_EQ(rb.mass(), 1.0f);
  EXPECT_TRUE(rb.useGravity());
  EXPECT_FALSE(rb.isKinematic());
  CapsuleCollider capsule;
  EXPECT_FLOAT_EQ(capsule.radius(), 0.5f);
  EXPECT_FLOAT_EQ(capsule.height(), 2.0f);
  EXPECT_EQ(capsule.direction(), CapsuleCollider::kY);
  EXPECT_EQ(BoxCollider().size(), Vector3(1, 1, 1));
  EXPECT_FLOAT_EQ(SphereCollider().radius(), 0.5f);
  EXPECT_FALSE(SphereCollider().isTrigger());
}

TEST_F(PhysicsTest, ScaledAndTurnedShapes) {
  SceneObject& o = At("o", {0, 0, 0});
  o.transform().SetLocalScale({2, 2, 2});
  o.transform().SetRotation(Quaternion::Euler(0, 0, 90));  // a capsule along y now lies along x
  auto& capsule = Capsule(o, 0.5f, 2.0f);
  capsule.SetCenter({0, 1, 0});  // local +y is world -x: centre at x = -2
  Steps(1);
  // Scaled: radius 1, length 4, centred at x = -2, so it spans x from -4 to 0.
  RaycastHit hit;
  // The ray runs along +x and meets the near cap at centre minus half the length: -2 - 2 = -4.
  ASSERT_TRUE(physics.Raycast({-10, 0, 0}, {1, 0, 0}, 100, LayerMask::kEverything, hit));
  EXPECT_NEAR(hit.point.x, -4.0f, 1e-3f);
  // From above, the ray meets the side of the capsule at its scaled radius, 0.5 * 2 = 1.
  ASSERT_TRUE(physics.Raycast({-2, 10, 0}, {0, -1, 0}, 100, LayerMask::kEverything, hit));
  EXPECT_NEAR(hit.point.y, 1.0f, 0.01f);  // Bullet's ray against a capsule is an iterative cast
}

TEST_F(PhysicsTest, MeshWithBadIndicesIsLoggedAndKeepsItsGoodTriangles) {
  SceneObject& o = At("o", {0, 0, 0});
  o.isStatic = true;
  // Three vertices and seven indices: 0, 2, 1 is a good triangle, 0, 1, 7 names a vertex that does
  // not exist, and the last 2 is left over without a full triple.
  o.AddComponent<MeshCollider>().SetMesh({{-1, 0, -1}, {1, 0, -1}, {0, 0, 1}}, {0, 2, 1, 0, 1, 7, 2});
  EXPECT_TRUE(engine.log().Contains(LogLevel::Error, "MeshCollider on 'o'"));
  // The origin lies inside the good triangle, so this downward ray hits only if that triangle
  // survived.
  EXPECT_TRUE(physics.Raycast({0, 1, 0}, {0, -1, 0}, 5));
}

TEST_F(PhysicsTest, CollidersWithoutAWorldAreInert) {
  // No PhysicsWorld is added to this engine, so adding a collider, pushing a body and running
  // frames must all cope with its absence.
  Engine bare;
  SceneObject& o = bare.CreateObject("o");
  auto& s = o.AddComponent<SphereCollider>();
  o.AddComponent<Rigidbody>().AddForce({1, 0, 0});
  bare.RunFrames(3, kStep);
  EXPECT_FALSE(s.inWorld());
}

}  // namespace
}  // namespace nox::test
