#pragma once
// Test components with one field of every kind, and a fixture with an asset
// root in a fresh temporary folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/Template.h"
#include "engine/core/FieldVisitor.h"
#include "support/EngineTest.h"
#include "support/Files.h"

namespace nox::test {

struct Health : Behaviour {
  int MaxHealth = 100;
  int Team = 1;
  void VisitFields(FieldVisitor& v) override {
    v.Field("MaxHealth", MaxHealth);
    v.Field("Team", Team);
  }
};

struct Slot {
  std::string bone = "hand";
  float weight = 1.0f;
  void VisitFields(FieldVisitor& v) {
    v.Field("bone", bone);
    v.Field("weight", weight);
  }
};

enum class FireMode { Single = 0, Burst = 1 };

// Every kind of design value. Awake records what it saw, to prove fields
// and references are in place before the first lifecycle call.
struct Gun : Behaviour {
  float shootCooldown = 0.5f;
  int ammo = 10;
  bool automatic = false;
  std::string label = "gun";
  Vector2 spread{0.1f, 0.2f};
  Vector3 offset{0, 1, 0};
  float weight = 2.0f;       // a ranged number
  Vector3 bounds{1, 1, 1};  // a ranged vector
  Quaternion aim{};
  Color tint = Color::white();
  FireMode mode = FireMode::Single;
  Ref<Transform> muzzle;
  Ref<SceneObject> owner;
  Ref<Health> health;
  AssetRef<Template> boltTemplate;
  std::vector<int> burst{1, 2};
  std::vector<Slot> slots;
  Slot grip;
  EventList onShot;

  bool sawMuzzleInAwake = false;
  void Awake() override { sawMuzzleInAwake = static_cast<bool>(muzzle); }

  void VisitFields(FieldVisitor& v) override {
    v.Field("shootCooldown", shootCooldown);
    v.Field("ammo", ammo);
    v.Field("automatic", automatic);
    v.Field("label", label);
    v.Field("spread", spread);
    v.Field("offset", offset);
    v.Field("weight", weight, kMassRange);
    v.Field("bounds", bounds, kSizeRange);
    v.Field("aim", aim);
    v.Field("tint", tint);
    v.Field("mode", mode);
    v.Field("muzzle", muzzle);
    v.Field("owner", owner);
    v.Field("health", health);
    v.Field("boltTemplate", boltTemplate);
    v.Field("burst", burst);
    v.Field("slots", slots);
    v.Field("grip", grip);
    v.Field("onShot", onShot);
  }
};

// A component that cannot work without its health component.
struct Needy : Behaviour {
  Ref<Health> health;
  void VisitFields(FieldVisitor& v) override { v.Field("health", health, kFieldRequired); }
};

// Answers operations called by name from event lists.
struct Button : Behaviour {
  std::vector<std::string> calls;
  bool Call(std::string_view method, const CallArg& arg) override {
    if (method != "Press") return false;
    std::string what(method);
    if (const auto* s = std::get_if<std::string>(&arg)) what += ":" + *s;
    if (const auto* i = std::get_if<int>(&arg)) what += ":" + std::to_string(*i);
    calls.push_back(what);
    return true;
  }
};

class AssetTest : public EngineTest {
 protected:
  AssetTest() {
    db = &AssetDatabase::Install(engine, root);
    engine.components().Register<Health>("Health");
    engine.components().Register<Gun>("Gun");
    engine.components().Register<Needy>("Needy");
    engine.components().Register<Button>("Button");
  }
  void Write(const std::string& path, const std::string& text) {
    std::filesystem::path p = root / path;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
  }
  // Parses a scene text and builds it in the active scene; empty on error.
  std::vector<SceneObject*> Build(const std::string& text) {
    errors.clear();
    std::optional<ObjectTree> tree = db->ParseTreeText(text, "test.json", false, errors);
    return tree ? tree->Instantiate(engine) : std::vector<SceneObject*>{};
  }
  std::vector<std::string> Messages() const {
    std::vector<std::string> out;
    for (const AssetError& e : errors) out.push_back(e.ToString());
    return out;
  }

  ScratchDir scratch{"assets"};
  std::filesystem::path root = scratch.path();
  AssetDatabase* db = nullptr;
  AssetErrors errors;
};

}  // namespace nox::test
