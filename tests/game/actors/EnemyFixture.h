#pragma once
// A hand-built enemy for tests of its controller: health on team 1, a body
// with a small rig (bones Hips, Chest, Head, RightHand) whose animator knows
// the enemy's animation parameters, a rigid body, a capsule, and a level
// mark. Built but not started: the first frame runs the start steps.
#include <memory>
#include <string>

#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/animation/Rig.h"
#include "engine/assets/Template.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Label.h"
#include "game/actors/EnemyController.h"
#include "game/combat/HealthController.h"
#include "game/player/UI_Label.h"
#include "support/GameTest.h"

namespace nox::test {

inline std::shared_ptr<AnimatorController> EnemyAnimations() {
  auto c = std::make_shared<AnimatorController>();
  using T = AnimatorParameterType;
  for (const char* name : {"damage", "death", "shot"}) c->parameters.push_back({name, T::Trigger, 0.0f});
  c->parameters.push_back({"movement", T::Bool, 0.0f});
  c->states.push_back({"Idle", {}, 1.0f});
  return c;
}

inline std::shared_ptr<Rig> EnemyRig(std::initializer_list<const char*> names) {
  auto rig = std::make_shared<Rig>();
  for (const char* n : names) {
    SkeletonBone b;
    b.name = n;
    rig->skeleton.push_back(b);
  }
  return rig;
}

// A one-object template named `name`.
inline std::shared_ptr<Template> OneObjectTemplate(const std::string& name) {
  ObjectTree tree;
  ObjectDesc root;
  root.name = name;
  tree.objects.push_back(root);
  return std::make_shared<Template>(std::move(tree));
}

struct Enemy {
  EnemyController* ec = nullptr;
  HealthController* hc = nullptr;
  Animator* animator = nullptr;
  Rigidbody* body = nullptr;
  CapsuleCollider* collider = nullptr;
  Label* mark = nullptr;
  Transform* hips = nullptr;
  Transform* chest = nullptr;
  Transform* head = nullptr;
  Transform* hand = nullptr;

  SceneObject& object() const { return ec->sceneObject(); }
  Transform& bodyRoot() const { return animator->transform(); }
};

class EnemyTest : public GameTest {
 protected:
  // The enemy stands at `at`; its bones sit above it: hips 1, chest 1.5,
  // head 1.75, right hand 0.5 to the side at 1 (values exact in floats, so
  // equal distances are equal).
  Enemy MakeEnemy(Vector3 at = {}, float health = 10.0f) {
    Enemy e;
    SceneObject& root = Make("Enemy");
    root.transform().SetPosition(at);
    e.hc = &root.AddComponent<HealthController>();
    e.hc->Team = 1;
    e.hc->MaxHealth = health;
    e.body = &root.AddComponent<Rigidbody>();
    e.collider = &root.AddComponent<CapsuleCollider>();
    e.ec = &root.AddComponent<EnemyController>();
    SceneObject& body = Make("Body", &root.transform());
    e.animator = &body.AddComponent<Animator>();
    e.animator->SetRuntimeAnimatorController(EnemyAnimations());
    e.animator->SetAvatar(EnemyRig({"Hips", "Chest", "Head", "RightHand"}));
    e.hips = &Bone(body.transform(), "Hips", {0, 1, 0});
    e.chest = &Bone(*e.hips, "Chest", {0, 0.5f, 0});
    e.head = &Bone(*e.chest, "Head", {0, 0.25f, 0});
    e.hand = &Bone(*e.chest, "RightHand", {0.5f, -0.5f, 0});
    SceneObject& mark = Make("Mark", &root.transform());
    e.mark = &mark.AddComponent<Label>();
    auto& label = mark.AddComponent<UI_Label>();
    label.tmp = e.mark;
    e.ec->HC = e.hc;
    e.ec->animator = e.animator;
    e.ec->physicsBody = e.body;
    e.ec->collider = e.collider;
    e.ec->levelMark = &label;
    return e;
  }

  Transform& Bone(Transform& parent, const char* name, Vector3 local) {
    Transform& t = Make(name, &parent).transform();
    t.SetLocalPosition(local);
    return t;
  }

  // Every live object of that name.
  int Count(const std::string& name) {
    int n = 0;
    for (Transform* t : engine.FindObjectsOfType<Transform>())
      if (t->sceneObject().name == name) ++n;
    return n;
  }
};

}  // namespace nox::test
