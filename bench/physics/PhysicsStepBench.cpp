// One physics step with its reports, for a level full of fighters: N capsule
// bodies walking on a ground plane (MovePosition every step, as walking code
// does), each with a sphere trigger (its target volume) on a child object and
// a behaviour on both that receives every report. The density is the same for
// every N (about 3 other fighters inside each volume), so the cost should grow
// linearly.
//
//   BM_FullStep/N      PhysicsWorld::PhysicsStep: sync, Bullet, read-back,
//                      trigger pass, contacts, reports. Counters split it:
//                      bullet_ms is Bullet's own step inside it (bodies and
//                      solid contacts only: triggers are not Bullet's), ours_ms
//                      the rest, ours_pct the rest over Bullet's step; of the
//                      rest, sync_ms and readback_ms move poses in and out,
//                      pairs_ms finds trigger overlaps and contacts, and
//                      dispatch_ms calls the behaviours.
//   BM_FullStepLayered/N  the same with the volumes on a layer that meets
//                      neither itself nor the ground (fewer pairs, fewer reports).
//   BM_ConvexTriggers/N  the same as BM_FullStep with Bullet's convex tests for
//                      the trigger pairs instead of the closed forms (these miss
//                      the volumes' overlaps with the ground plane: Bullet's
//                      plane test reports nothing without a contact manifold).
//   BM_RawBullet/N     Bullet alone, the usual way: triggers as objects without
//                      contact response that Bullet's narrowphase tests, moved
//                      to their capsules each step, no reports.
//   BM_FixedSteps/100/L  exactly 200 steps of 100 fighters (L = 1: layered),
//                      20 of 1000 and 5 of 5000, for callgrind:
//     valgrind --tool=callgrind --toggle-collect='nox::PhysicsWorld::PhysicsStep*'
//       ./nox_physics_bench --benchmark_filter='BM_FixedSteps/100/0/'
//   then the instruction count over 210 (10 steps settle the level first) is the count per step.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/PlaneCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace nox {
namespace {

constexpr float kDt = 0.02f;
constexpr float kRange = 4.0f;      // target volume radius
constexpr float kRadius = 0.4f;     // fighter capsule
constexpr float kHeight = 1.8f;
constexpr float kSpeed = 3.0f;
constexpr float kAreaPerFighter = 25.0f;

// Counts what it hears, like a target finder that only looks.
struct Listener final : Behaviour {
  int heard = 0;
  void OnTriggerEnter(Collider&) override { ++heard; }
  void OnTriggerStay(Collider&) override { ++heard; }
  void OnTriggerExit(Collider&) override { ++heard; }
  void OnCollisionEnter(const Collision&) override { ++heard; }
};

struct Fighter {
  Rigidbody* body;
  Transform* transform;
  Vector3 heading;
};

struct Level {
  Level(int n, bool analytic, bool layered = false) {
    PhysicsSettings settings;
    settings.analyticTriggerTests = analytic;
    settings.profile = true;
    physics = &engine.AddSystem(std::make_unique<PhysicsWorld>(engine, settings));
    // Layered: the volumes on a layer of their own that meets neither itself nor
    // the ground, as a level's layer settings would have it.
    const int rangeLayer = 11, groundLayer = 10;
    if (layered) {
      physics->IgnoreLayerCollision(rangeLayer, rangeLayer);
      physics->IgnoreLayerCollision(rangeLayer, groundLayer);
    }
    engine.random().Seed(42);
    half = 0.5f * std::sqrt(kAreaPerFighter * static_cast<float>(n));
    SceneObject& ground = engine.CreateObject("ground");
    ground.isStatic = true;
    ground.layer = groundLayer;
    ground.AddComponent<PlaneCollider>();
    for (int i = 0; i < n; ++i) {
      SceneObject& o = engine.CreateObject("fighter");
      o.transform().SetPosition({engine.random().Range(-half, half), 0.0f, engine.random().Range(-half, half)});
      auto& capsule = o.AddComponent<CapsuleCollider>();
      capsule.SetRadius(kRadius);
      capsule.SetHeight(kHeight);
      capsule.SetCenter({0, kHeight / 2, 0});
      capsule.SetFriction(0);
      auto& rb = o.AddComponent<Rigidbody>();
      rb.SetFreezeRotation(true);
      o.AddComponent<Listener>();
      SceneObject& range = engine.CreateObject("range", &o.transform());
      if (layered) range.layer = rangeLayer;
      range.transform().SetLocalPosition({0, 1, 0});
      auto& sphere = range.AddComponent<SphereCollider>();
      sphere.SetRadius(kRange);
      sphere.SetIsTrigger(true);
      range.AddComponent<Listener>();
      Vector2 d = engine.random().insideUnitCircle().normalized();
      fighters.push_back({&rb, &o.transform(), Vector3(d.x, 0, d.y)});
    }
    for (int i = 0; i < 10; ++i) Step();  // settle onto the ground, fill the pair sets
  }

  // Walking: each fighter asks for a step along its heading, turning back at the edge.
  void Walk() {
    for (Fighter& f : fighters) {
      Vector3 p = f.transform->position();
      if (std::fabs(p.x) > half) f.heading.x = -std::copysign(std::fabs(f.heading.x), p.x);
      if (std::fabs(p.z) > half) f.heading.z = -std::copysign(std::fabs(f.heading.z), p.z);
      f.body->MovePosition(p + f.heading * (kSpeed * kDt));
    }
  }
  void Step() {
    Walk();
    physics->PhysicsStep(kDt);
  }

  Engine engine;
  PhysicsWorld* physics;
  std::vector<Fighter> fighters;
  float half;
};

// Our phases apart, to see where the rest goes.
struct Phases {
  double sync = 0, readback = 0, pairs = 0, dispatch = 0;
  void Add(const PhysicsStats& s) {
    sync += s.syncSeconds;
    readback += s.readbackSeconds;
    pairs += s.pairSeconds;
    dispatch += s.dispatchSeconds;
  }
  void Report(benchmark::State& state, double steps) const {
    state.counters["sync_ms"] = 1e3 * sync / steps;
    state.counters["readback_ms"] = 1e3 * readback / steps;
    state.counters["pairs_ms"] = 1e3 * pairs / steps;
    state.counters["dispatch_ms"] = 1e3 * dispatch / steps;
  }
};

void Report(benchmark::State& state, double bullet, double total, double steps, const PhysicsWorld& w) {
  state.counters["bullet_ms"] = 1e3 * bullet / steps;
  state.counters["ours_ms"] = 1e3 * (total - bullet) / steps;
  state.counters["ours_pct"] = bullet > 0 ? 100.0 * (total - bullet) / bullet : 0;
  state.counters["trigger_pairs"] = static_cast<double>(w.stats().triggerPairs);
  state.counters["broadphase_pairs"] = static_cast<double>(w.stats().broadphasePairs);
  state.counters["trigger_candidates"] = static_cast<double>(w.stats().triggerCandidates);
  state.counters["reports"] = static_cast<double>(w.stats().reports);
}

void RunFull(benchmark::State& state, bool analytic, bool layered = false) {
  Level level(static_cast<int>(state.range(0)), analytic, layered);
  double bullet = 0, total = 0, steps = 0;
  Phases phases;
  for (auto _ : state) {
    level.Step();
    const PhysicsStats& s = level.physics->stats();
    phases.Add(s);
    bullet += s.bulletSeconds;
    total += s.syncSeconds + s.bulletSeconds + s.readbackSeconds + s.pairSeconds + s.dispatchSeconds;
    ++steps;
  }
  Report(state, bullet, total, steps, *level.physics);
  phases.Report(state, steps);
}

void BM_FullStep(benchmark::State& state) { RunFull(state, true); }
void BM_ConvexTriggers(benchmark::State& state) { RunFull(state, false); }
void BM_FullStepLayered(benchmark::State& state) { RunFull(state, true, true); }

void BM_FixedSteps(benchmark::State& state) {
  Level level(static_cast<int>(state.range(0)), true, state.range(1) != 0);
  for (auto _ : state) level.Step();
}

// Bullet alone: the same fighters and volumes, triggers tested by Bullet's narrowphase.
void BM_RawBullet(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher(&config);
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world(&dispatcher, &broadphase, &solver, &config);
  world.setGravity(btVector3(0, -9.81f, 0));
  btStaticPlaneShape groundShape(btVector3(0, 1, 0), 0);
  btCollisionObject ground;
  ground.setCollisionShape(&groundShape);
  world.addCollisionObject(&ground);
  btCapsuleShape capsule(kRadius, kHeight - 2 * kRadius);
  btSphereShape range(kRange);
  std::vector<std::unique_ptr<btRigidBody>> bodies;
  std::vector<std::unique_ptr<btCollisionObject>> volumes;
  std::vector<btVector3> headings;
  Random random(42);
  const float half = 0.5f * std::sqrt(kAreaPerFighter * static_cast<float>(n));
  for (int i = 0; i < n; ++i) {
    btVector3 at(random.Range(-half, half), kHeight / 2, random.Range(-half, half));
    btVector3 inertia;
    capsule.calculateLocalInertia(1, inertia);
    btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, &capsule, inertia);
    info.m_startWorldTransform.setIdentity();
    info.m_startWorldTransform.setOrigin(at);
    info.m_friction = 0;
    auto body = std::make_unique<btRigidBody>(info);
    body->setAngularFactor(0);
    world.addRigidBody(body.get());
    auto volume = std::make_unique<btCollisionObject>();
    volume->setCollisionShape(&range);
    volume->setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE);
    volume->setWorldTransform(body->getWorldTransform());
    world.addCollisionObject(volume.get(), btBroadphaseProxy::SensorTrigger, btBroadphaseProxy::AllFilter);
    Vector2 d = random.insideUnitCircle().normalized();
    headings.emplace_back(d.x, 0, d.y);
    bodies.push_back(std::move(body));
    volumes.push_back(std::move(volume));
  }
  auto step = [&] {
    for (int i = 0; i < n; ++i) {
      btRigidBody& b = *bodies[static_cast<size_t>(i)];
      btVector3 p = b.getWorldTransform().getOrigin();
      btVector3& h = headings[static_cast<size_t>(i)];
      if (std::fabs(p.x()) > half) h.setX(-std::copysign(std::fabs(h.x()), p.x()));
      if (std::fabs(p.z()) > half) h.setZ(-std::copysign(std::fabs(h.z()), p.z()));
      btVector3 v = b.getLinearVelocity();
      b.setLinearVelocity(btVector3(h.x() * kSpeed, v.y(), h.z() * kSpeed));
      b.activate(true);
      btTransform t = b.getWorldTransform();
      t.setOrigin(t.getOrigin() + btVector3(0, 1 - kHeight / 2, 0));
      volumes[static_cast<size_t>(i)]->setWorldTransform(t);
    }
    world.stepSimulation(kDt, 0, kDt);
  };
  for (int i = 0; i < 10; ++i) step();
  for (auto _ : state) step();
  for (auto& b : bodies) world.removeRigidBody(b.get());
  for (auto& v : volumes) world.removeCollisionObject(v.get());
  world.removeCollisionObject(&ground);
}

BENCHMARK(BM_FullStep)->Arg(100)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FullStepLayered)->Arg(100)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ConvexTriggers)->Arg(100)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawBullet)->Arg(100)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FixedSteps)->Args({100, 0})->Args({100, 1})->Iterations(200)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FixedSteps)->Args({1000, 0})->Args({1000, 1})->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FixedSteps)->Args({5000, 0})->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace nox
