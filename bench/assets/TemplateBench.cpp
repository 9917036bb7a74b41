// Copies of a parsed template: a soldier of 3 objects and 5 components with
// internal references, the size of the game's enemies and projectiles.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/Template.h"
#include "engine/core/Engine.h"
#include "engine/core/FieldVisitor.h"

namespace nox {
namespace {

struct Health : Behaviour {
  int MaxHealth = 100;
  int Team = 1;
  void VisitFields(FieldVisitor& v) override {
    v.Field("MaxHealth", MaxHealth);
    v.Field("Team", Team);
  }
};

// The part with internal references: muzzle points to another object of the tree and health to a
// component, so a copy has links to resolve as well as plain values.
struct Gun : Behaviour {
  float shootCooldown = 0.5f;
  int ammo = 10;
  Vector3 offset{};
  Ref<Transform> muzzle;
  Ref<Health> health;
  void VisitFields(FieldVisitor& v) override {
    v.Field("shootCooldown", shootCooldown);
    v.Field("ammo", ammo);
    v.Field("offset", offset);
    v.Field("muzzle", muzzle);
    v.Field("health", health);
  }
  void Update() override {}
};

struct Label : Behaviour {
  std::string text = "1 Lv";
  Color color = Color::white();
  void VisitFields(FieldVisitor& v) override {
    v.Field("text", text);
    v.Field("color", color);
  }
};

// The ids tie the tree together: "parent": 1 hangs both children under Soldier, "muzzle": 2 names
// an object and "health": 10 the Health component. The "type" strings must match the registered
// names, and the field keys those in VisitFields.
constexpr const char* kSoldier = R"({"objects": [
  {"id": 1, "name": "Soldier", "components": [
    {"type": "Health", "id": 10, "fields": {"MaxHealth": 40}},
    {"type": "Gun", "fields": {"shootCooldown": 0.3, "muzzle": 2, "health": 10}},
    {"type": "Label", "fields": {"text": "3 Lv"}}]},
  {"id": 2, "name": "Muzzle", "parent": 1, "position": [0, 1.2, 0.5], "components": [{"type": "Label"}]},
  {"id": 3, "name": "Mark", "parent": 1, "position": [0, 2, 0], "components": [{"type": "Health"}]}]})";

// Parses the text once, outside the loop, so that the time measured is that of Instantiate.
void BM_InstantiateTemplate(benchmark::State& state) {
  Engine engine;
  engine.components().Register<Health>("Health");
  engine.components().Register<Gun>("Gun");
  engine.components().Register<Label>("Label");
  AssetDatabase& db = AssetDatabase::Install(engine, ".");
  AssetErrors errors;
  Template soldier(*db.ParseTreeText(kSoldier, "Soldier.json", true, errors));
  std::vector<SceneObject*> made;
  // Room for a full batch, so push_back does not reallocate inside the timed part; clear() keeps
  // the capacity.
  made.reserve(256);
  for (auto _ : state) {
    made.push_back(&soldier.Instantiate(engine, {1, 0, 2}, Quaternion::identity()));
    if (made.size() == 256) {
      state.PauseTiming();
      // Removal the way the game does it, so the engine's queues stay short.
      for (SceneObject* o : made) engine.Destroy(*o);
      // Runs the frame that carries out the queued removals, with the timer paused; the pointers
      // are then stale, so the list is emptied.
      engine.RunFrame(1.0f / 60.0f);
      made.clear();
      state.ResumeTiming();
    }
  }
  // Keep in step with kSoldier: three components on Soldier, one on Muzzle and one on Mark make 5.
  state.counters["objects"] = 3;
  state.counters["components"] = 5;
}
BENCHMARK(BM_InstantiateTemplate);

void BM_ParseTemplate(benchmark::State& state) {
  Engine engine;
  engine.components().Register<Health>("Health");
  engine.components().Register<Gun>("Gun");
  engine.components().Register<Label>("Label");
  AssetDatabase& db = AssetDatabase::Install(engine, ".");
  for (auto _ : state) {
    // A fresh list for each parse, so nothing carries over between iterations.
    AssetErrors errors;
    benchmark::DoNotOptimize(db.ParseTreeText(kSoldier, "Soldier.json", true, errors));
  }
}
BENCHMARK(BM_ParseTemplate);

}  // namespace
}  // namespace nox
