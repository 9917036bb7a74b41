#pragma once
// Fixture for physics tests: an engine with a physics world, one physics step
// per frame, builders for common bodies and a behaviour that logs every report.
#include <string>
#include <vector>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/ConstantForce.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/PlaneCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "support/EngineTest.h"

namespace nox::test {

inline constexpr float kStep = 0.02f;

// Logs reports as "enter other", "stay other", "exit other", "hit other" into a shared list.
struct ReportLog final : Behaviour {
  std::vector<std::string>* out = nullptr;
  std::vector<Collision> hits;           // copies, contacts excluded
  std::vector<ContactPoint> contacts;    // of every hit, in order
  void Write(const char* what, const Collider& other) {
    if (out) out->push_back(sceneObject().name + ": " + what + " " + other.sceneObject().name);
  }
  void OnTriggerEnter(Collider& other) override { Write("enter", other); }
  void OnTriggerStay(Collider& other) override { Write("stay", other); }
  void OnTriggerExit(Collider& other) override { Write("exit", other); }
  void OnCollisionEnter(const Collision& c) override {
    Write("hit", *c.collider);
    contacts.insert(contacts.end(), c.contacts.begin(), c.contacts.end());
    Collision copy = c;
    copy.contacts = {};
    hits.push_back(copy);
  }
};

class PhysicsTest : public EngineTest {
 protected:
  explicit PhysicsTest(PhysicsSettings settings = {})
      : physics(engine.AddSystem(std::make_unique<PhysicsWorld>(engine, settings))) {}
  // The engine (a base member) outlives `reports`, and taking its scenes down reports leaves.
  ~PhysicsTest() override {
    for (ReportLog* r : engine.FindObjectsOfType<ReportLog>(true)) r->out = nullptr;
  }

  // Runs whole frames of one physics step each.
  void Steps(int count) { Frames(count, kStep); }

  SceneObject& At(std::string name, Vector3 position, Transform* parent = nullptr) {
    SceneObject& o = Make(std::move(name), parent);
    o.transform().SetPosition(position);
    return o;
  }
  ReportLog& Record(SceneObject& o) {
    auto& log = o.AddComponent<ReportLog>();
    log.out = &reports;
    return log;
  }
  SphereCollider& Sphere(SceneObject& o, float radius, bool trigger = false) {
    auto& c = o.AddComponent<SphereCollider>();
    c.SetRadius(radius);
    c.SetIsTrigger(trigger);
    return c;
  }
  BoxCollider& Box(SceneObject& o, Vector3 size, bool trigger = false) {
    auto& c = o.AddComponent<BoxCollider>();
    c.SetSize(size);
    c.SetIsTrigger(trigger);
    return c;
  }
  CapsuleCollider& Capsule(SceneObject& o, float radius, float height, bool trigger = false) {
    auto& c = o.AddComponent<CapsuleCollider>();
    c.SetRadius(radius);
    c.SetHeight(height);
    c.SetIsTrigger(trigger);
    return c;
  }
  Rigidbody& Body(SceneObject& o, bool kinematic = false, bool gravity = true) {
    auto& rb = o.AddComponent<Rigidbody>();
    rb.SetIsKinematic(kinematic);
    rb.SetUseGravity(gravity);
    return rb;
  }
  SceneObject& Ground(float height = 0.0f) {
    SceneObject& g = At("ground", {0, height, 0});
    g.isStatic = true;
    g.AddComponent<PlaneCollider>();
    return g;
  }
  // Reports logged since the last call.
  std::vector<std::string> Take() {
    std::vector<std::string> r;
    r.swap(reports);
    return r;
  }

  PhysicsWorld& physics;
  std::vector<std::string> reports;
};

}  // namespace nox::test
