#pragma once
// Enemies for the creature to possess: an EnemyController with its health,
// an animated body whose rig names three bones, and optionally the enemy AI
// package's components, a navigation agent, a Victim marker, a level mark,
// a weapon and a target finder. Built beside the creature of Creature.h,
// with an aim target finder on the creature.
#include <memory>
#include <string>

#include "engine/ai/AiAnimation.h"
#include "engine/ai/AiMovement.h"
#include "engine/ai/AiVision.h"
#include "engine/animation/AnimationComponents.h"
#include "engine/animation/Rig.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/assets/Template.h"
#include "engine/navigation/NavigationComponents.h"
#include "engine/navigation/NavigationSystem.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "game/actors/EnemyController.h"
#include "game/actors/PlayerFollower.h"
#include "game/actors/Victim.h"
#include "game/combat/AimTargetFinder.h"
#include "game/combat/TargetFinder.h"
#include "game/combat/Weapon_Base.h"
#include "support/Creature.h"

namespace nox::test {

inline std::shared_ptr<AnimatorController> SoldierController() {
  auto c = TestController();
  using T = AnimatorParameterType;
  for (const char* name : {"damage", "shot"}) c->parameters.push_back({name, T::Trigger, 0.0f});
  return c;
}

inline std::shared_ptr<Rig> ThreeBoneRig() {
  auto rig = std::make_shared<Rig>();
  for (const char* name : {"Hips", "Spine", "Head"}) {
    SkeletonBone bone;
    bone.name = name;
    rig->skeleton.push_back(bone);
  }
  return rig;
}

struct Host {
  EnemyController* enemy = nullptr;
  HealthController* health = nullptr;
  Animator* animator = nullptr;
  Transform* bones[3] = {};
  Weapon_Base* weapon = nullptr;
  TargetFinder* finder = nullptr;
  MeshRenderer* renderer = nullptr;

  // The host's root object; it outlives `enemy` when the host becomes a follower.
  SceneObject* root = nullptr;
  SceneObject& object() const { return *root; }
};

struct HostOptions {
  int level = 1;
  float lifeTimeMultiplier = 1.0f;
  bool boss = false;
  bool ai = false;      // AiMovement, AiAnimation, AiVision and an agent
  bool armed = false;   // a weapon and a target finder under the body
  float maxHealth = 100.0f;
};

// The follower a released host becomes: the follower's health (team 0, 50),
// its agent, an animated rig with a pose copier, and the container that
// receives the host's body.
inline constexpr const char* kFollowerTemplate = R"({"objects": [
  {"id": 1, "name": "Follower", "components": [
    {"type": "PlayerFollower", "id": 2, "fields": {"animator": 5, "visualContainer": 6, "agent": 3,
      "healthController": 4, "motionCapturer": 8, "playerOffsetRange": [2, 4]}},
    {"type": "NavMeshAgent", "id": 3},
    {"type": "HealthController", "id": 4, "fields": {"Team": 0, "MaxHealth": 50}}]},
  {"id": 6, "name": "VisualContainer", "parent": 1},
  {"id": 7, "name": "FollowerRig", "parent": 1, "components": [
    {"type": "Animator", "id": 5}, {"type": "MotionCapturer", "id": 8, "fields": {"targetRoot": 7}}]},
  {"id": 9, "name": "Hips", "parent": 7}
]})";

class PossessionTest : public CreatureTest {
 protected:
  void SetUp() override {
    c = MakeCreature();
    DesignValues::Set(*c.pc, "maxTimeInAir", 5.0f);
    DesignValues::SetAsset(*c.pc, "noxMaterial", coat);
    // Finders start their routines when enabled: their fields come first.
    SceneObject& aimRoot = Make("AimRoot", &c.object().transform());
    aimRoot.SetActive(false);
    aim = &aimRoot.AddComponent<AimTargetFinder>();
    aim->aimRoot = &aimRoot.transform();
    DesignValues::SetRef(*aim, "ownHealthController", c.health);
    DesignValues::SetRef(*c.pc, "aimTargetFinder", aim);
    aimRoot.SetActive(true);
  }

  // Released hosts become followers made from kFollowerTemplate.
  void KeepHosts() {
    RegisterAnimationComponents(engine.components());
    RegisterNavigationComponents(engine.components());
    NavigationSystem::Of(engine);
    AssetErrors errors;
    auto tree = AssetDatabase::Install(engine).ParseTreeText(kFollowerTemplate, "Follower.json", true, errors);
    ASSERT_TRUE(tree) << JoinErrors(errors);
    DesignValues::SetAsset(*c.pc, "playerFollowerTemplate", std::make_shared<Template>(std::move(*tree)));
    c.level->absorbVictim = false;
  }

  Host MakeHost(const std::string& name, Vector3 at, HostOptions o = {}) {
    Host h;
    SceneObject& root = Make(name);
    root.transform().SetPosition(at);
    h.root = &root;
    h.enemy = &root.AddComponent<EnemyController>();
    h.health = &root.AddComponent<HealthController>();
    h.health->MaxHealth = o.maxHealth;
    h.health->Team = 1;
    h.enemy->HC = h.health;
    h.enemy->level = o.level;
    h.enemy->lifeTimeMultiplier = o.lifeTimeMultiplier;
    h.enemy->boss = o.boss;

    SceneObject& body = Make(name + "Body", &root.transform());
    h.animator = &body.AddComponent<Animator>();
    h.animator->SetRuntimeAnimatorController(soldier);
    h.animator->SetAvatar(rig);
    h.enemy->animator = h.animator;
    Transform* parent = &body.transform();
    for (int i = 0; i < 3; ++i) {
      h.bones[i] = &Make(rig->skeleton[static_cast<size_t>(i)].name, parent).transform();
      parent = h.bones[i];
    }
    h.renderer = &body.AddComponent<MeshRenderer>();
    h.enemy->bodyRenderers.push_back(h.renderer);

    if (o.ai) {
      root.AddComponent<NavMeshAgent>();
      root.AddComponent<AiMovement>();
      root.AddComponent<AiAnimation>();
      root.AddComponent<AiVision>();
    }
    if (o.armed) {
      SceneObject& gun = Make(name + "Gun", h.bones[1]);
      h.weapon = &gun.AddComponent<Weapon_Base>();
      h.weapon->owner = h.health;
      SceneObject& sense = Make(name + "Sense", &root.transform());
      sense.SetActive(false);
      h.finder = &sense.AddComponent<TargetFinder>();
      h.finder->weapon = h.weapon;
      DesignValues::SetRef(*h.finder, "ownerHC", h.health);
      sense.SetActive(true);
    }
    return h;
  }

  // Runs quarter-second frames until the capture routine has handed the
  // host over (0.15 s, the approach, 0.2 s).
  void FinishCapture() { Frames(8, kQuarter); }

  static constexpr float kQuarter = 0.25f;
  Creature c;
  AimTargetFinder* aim = nullptr;
  std::shared_ptr<Material> coat = std::make_shared<Material>();
  std::shared_ptr<AnimatorController> soldier = SoldierController();
  std::shared_ptr<Rig> rig = ThreeBoneRig();
};

}  // namespace nox::test
