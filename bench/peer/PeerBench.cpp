// A peer scene: a 200 x 200 arena closed by four wall boxes (no floor), N
// capsules (radius 0.5, height 2) walking at 5 units a second in random
// directions and bouncing off the walls, each with a sensing sphere of
// radius 5 that keeps the fighters that entered and have not left, and
// picks the first each frame. 50 physics steps a second, seed 1. The armed
// variant fires a bolt at the first target every 0.5 s: a sphere trigger of
// radius 0.1 flying at 20 units a second, ended by a wall, by a fighter other
// than its shooter, or after 5 s.
//
//   BM_PeerScene/N/T, BM_PeerSceneArmed/N/T   N fighters, T threads for the
//   engine's own passes (1: none besides the calling one)
//
// Counters: frame_median_ms, and the mean milliseconds per frame of the
// physics step's phases (sync, Bullet, read-back, pairs, reports).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace nox::bench {
namespace {

constexpr float kStep = 0.02f;
constexpr float kHalf = 100.0f;   // the arena spans [-100, 100] on x and z
constexpr float kInner = kHalf - 0.5f - 0.5f;  // wall face minus the capsule radius

struct Arena;

struct Bolt final : Behaviour {
  Arena* arena = nullptr;
  SceneObject* shooter = nullptr;
  Vector3 velocity;
  float age = 0.0f;
  bool done = false;
  void FixedUpdate() override;
  void OnTriggerEnter(Collider& other) override;
};

struct Fighter final : Behaviour {
  Arena* arena = nullptr;
  Vector3 velocity;
  std::vector<SceneObject*> sensed;
  SceneObject* target = nullptr;
  float reload = 0.0f;
  void FixedUpdate() override {
    Vector3 p = transform().position() + velocity * kStep;
    if (std::abs(p.x) > kInner) velocity.x = -velocity.x;
    if (std::abs(p.z) > kInner) velocity.z = -velocity.z;
    p.x = std::clamp(p.x, -kInner, kInner);
    p.z = std::clamp(p.z, -kInner, kInner);
    GetComponent<Rigidbody>()->MovePosition(p);
  }
  void Update() override;
  void OnTriggerEnter(Collider& other) override {
    if (dynamic_cast<CapsuleCollider*>(&other) && &other.sceneObject() != &sceneObject())
      sensed.push_back(&other.sceneObject());
  }
  void OnTriggerExit(Collider& other) override { std::erase(sensed, &other.sceneObject()); }
};

struct Arena {
  Engine engine;
  PhysicsWorld* physics = nullptr;
  bool armed = false;
  std::vector<Fighter*> fighters;
  long hits = 0;
  long boltsFired = 0;
  long boltsInFlight = 0;
  float unitFloat(uint32_t& s) {
    s = s * 1664525u + 1013904223u;
    return static_cast<float>(s >> 8) / static_cast<float>(1u << 24);
  }

  Arena(int count, bool withBolts, int threads) : armed(withBolts) {
    engine.workers().SetThreads(threads);
    PhysicsSettings settings;
    settings.profile = true;  // the phases of each step, for the counters
    physics = &engine.AddSystem(std::make_unique<PhysicsWorld>(engine, settings));
    engine.random().Seed(1);
    const int wall = 8;
    struct WallSpec {
      Vector3 at, size;
    };
    for (WallSpec w : {WallSpec{{0, 1, kHalf}, {2 * kHalf, 2, 1}}, WallSpec{{0, 1, -kHalf}, {2 * kHalf, 2, 1}},
                       WallSpec{{kHalf, 1, 0}, {1, 2, 2 * kHalf}}, WallSpec{{-kHalf, 1, 0}, {1, 2, 2 * kHalf}}}) {
      SceneObject& o = engine.CreateObject("Wall");
      o.isStatic = true;
      o.layer = wall;
      o.transform().SetPosition(w.at);
      o.AddComponent<BoxCollider>().SetSize(w.size);
    }
    uint32_t seed = 1;
    for (int i = 0; i < count; ++i) {
      SceneObject& o = engine.CreateObject("Fighter");
      o.transform().SetPosition({(unitFloat(seed) * 2 - 1) * kInner, 1, (unitFloat(seed) * 2 - 1) * kInner});
      auto& capsule = o.AddComponent<CapsuleCollider>();
      capsule.SetRadius(0.5f);
      capsule.SetHeight(2.0f);
      auto& sense = o.AddComponent<SphereCollider>();
      sense.SetRadius(5.0f);
      sense.SetIsTrigger(true);
      auto& body = o.AddComponent<Rigidbody>();
      body.SetIsKinematic(true);
      body.SetUseGravity(false);
      auto& f = o.AddComponent<Fighter>();
      f.arena = this;
      float a = unitFloat(seed) * 6.2831853f;
      f.velocity = {std::cos(a) * 5.0f, 0, std::sin(a) * 5.0f};
      f.reload = unitFloat(seed) * 0.5f;
      fighters.push_back(&f);
    }
    engine.RunFrames(50, kStep);
  }

  void Fire(Fighter& from, SceneObject& at) {
    SceneObject& o = engine.CreateObject("Bolt");
    Vector3 start = from.transform().position();
    o.transform().SetPosition(start);
    auto& sphere = o.AddComponent<SphereCollider>();
    sphere.SetRadius(0.1f);
    sphere.SetIsTrigger(true);
    auto& b = o.AddComponent<Bolt>();
    b.arena = this;
    b.shooter = &from.sceneObject();
    Vector3 d = at.transform().position() - start;
    b.velocity = d.sqrMagnitude() > 1e-6f ? d.normalized() * 20.0f : Vector3(20, 0, 0);
    ++boltsFired;
    ++boltsInFlight;
  }
};

void Bolt::FixedUpdate() {
  if (done) return;
  age += kStep;
  if (age >= 5.0f) {
    done = true;
    --arena->boltsInFlight;
    engine().Destroy(sceneObject());
    return;
  }
  transform().SetPosition(transform().position() + velocity * kStep);
}

void Bolt::OnTriggerEnter(Collider& other) {
  if (done) return;
  SceneObject& hit = other.sceneObject();
  const bool wall = hit.layer == 8;
  const bool fighter = !wall && dynamic_cast<CapsuleCollider*>(&other) && &hit != shooter;
  if (!wall && !fighter) return;
  if (fighter) ++arena->hits;
  done = true;
  --arena->boltsInFlight;
  engine().Destroy(sceneObject());
}

void Fighter::Update() {
  target = sensed.empty() ? nullptr : sensed.front();
  if (!arena->armed || !target) return;
  reload -= engine().time().deltaTime;
  if (reload > 0.0f) return;
  reload += 0.5f;
  arena->Fire(*this, *target);
}

void PeerBench(benchmark::State& state, bool armed) {
  Arena arena(static_cast<int>(state.range(0)), armed, static_cast<int>(state.range(1)));
  arena.engine.RunFrames(100, kStep);  // two seconds: the bolts reach their working number
  const long hitsBefore = arena.hits;
  long frames = 0;
  double inFlight = 0;
  std::vector<double> times;
  times.reserve(1 << 12);
  double phases[5] = {};  // seconds of the step's phases over the measured frames
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    arena.engine.RunFrame(kStep);
    const auto end = std::chrono::steady_clock::now();
    const PhysicsStats& st = arena.physics->stats();
    phases[0] += st.syncSeconds;
    phases[1] += st.bulletSeconds;
    phases[2] += st.readbackSeconds;
    phases[3] += st.pairSeconds;
    phases[4] += st.dispatchSeconds;
    if (times.size() < times.capacity()) times.push_back(std::chrono::duration<double, std::milli>(end - start).count());
    ++frames;
    inFlight += static_cast<double>(arena.boltsInFlight);
  }
  std::nth_element(times.begin(), times.begin() + static_cast<long>(times.size() / 2), times.end());
  state.counters["frame_median_ms"] = times[times.size() / 2];
  state.counters["fighters"] = static_cast<double>(arena.fighters.size());
  const char* names[5] = {"sync_ms", "bullet_ms", "readback_ms", "pairs_ms", "reports_ms"};
  for (int i = 0; i < 5; ++i) state.counters[names[i]] = 1e3 * phases[i] / static_cast<double>(frames);
  if (armed) {
    state.counters["bolts_in_flight"] = inFlight / static_cast<double>(frames);
    state.counters["hits_per_s"] = static_cast<double>(arena.hits - hitsBefore) / (static_cast<double>(frames) * kStep);
  }
}

void BM_PeerScene(benchmark::State& s) { PeerBench(s, false); }
void BM_PeerSceneArmed(benchmark::State& s) { PeerBench(s, true); }
BENCHMARK(BM_PeerScene)
    ->ArgsProduct({{100, 1000, 5000}, {1, 4}})
    ->Iterations(250)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PeerSceneArmed)
    ->ArgsProduct({{100, 1000, 5000}, {1, 4}})
    ->Iterations(250)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace nox::bench
