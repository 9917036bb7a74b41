/*
 * Builds a complete player creature out of scene objects in a bare engine, so a test can drive it
 * with scripted keys and look at the results. The fixture plugs its scripted input into the
 * engine, and MakeCreature then creates the objects, adds the components and links them by hand.
 * The pointers a test needs come back in one struct. The wiring has to be finished before the
 * first frame runs, since that frame starts the components.
 */
#pragma once
// A playable creature for game tests: the player controller with its health,
// legs and arms skeletons, pose copiers, event relay, two visual tiers
// (minimal levels 1 and 3), level mark and possession-only object, under a
// level manager and a HUD mode switch. Every animator runs one controller
// that knows all the creature's and HUD's parameters, so tests can read them.
#include <memory>
#include <string>

#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Label.h"
#include "game/combat/HealthController.h"
#include "game/flow/LevelManager.h"
#include "game/flow/UI_LevelManager.h"
#include "game/player/AnimatorListener.h"
#include "game/player/MotionCapturer.h"
#include "game/player/PlayerController.h"
#include "game/player/UI_Label.h"
#include "game/player/VisualLevelData.h"
#include "support/GameTest.h"

namespace nox::test {

// Builds a new controller on each call, so a caller may extend its copy without touching
// another's: SoldierController in Host.h adds two triggers to these seven triggers and two bools,
// giving eleven parameters.
inline std::shared_ptr<AnimatorController> TestController() {
  auto c = std::make_shared<AnimatorController>();
  using T = AnimatorParameterType;
  for (const char* name : {"jump_up", "jump_down", "scale_up", "scale_down", "death", "victim_mode", "free_mode"})
    c->parameters.push_back({name, T::Trigger, 0.0f});
  for (const char* name : {"movement", "pulse"}) c->parameters.push_back({name, T::Bool, 0.0f});
  c->states.push_back({"Idle", {}, 1.0f});
  return c;
}

// Plain pointers to objects that live in the engine; copying the struct copies no scene object,
// and the pointers are good only while those objects exist.
struct Creature {
  PlayerController* pc = nullptr;
  HealthController* health = nullptr;
  Rigidbody* body = nullptr;
  Animator* legs = nullptr;
  Animator* arms = nullptr;
  VisualLevelData* tiers[2] = {};
  Label* label = nullptr;
  SceneObject* noxOnly = nullptr;
  LevelManager* level = nullptr;
  Animator* hudModes = nullptr;
  MotionCapturer* armsCopier = nullptr;
  AnimatorListener* listener = nullptr;

  // Goes through pc, so it needs a creature filled in by MakeCreature.
  SceneObject& object() const { return pc->sceneObject(); }
};

class CreatureTest : public GameTest {
 protected:
  CreatureTest() { engine.input().SetSource(&script); }
  // The key goes down, and up again, in the next frame.
  void TapNextFrame(KeyCode key) { script.Key(engine.time().frameCount + 1, key); }

  Animator& AnimatorOn(SceneObject& o) {
    auto& a = o.AddComponent<Animator>();
    a.SetRuntimeAnimatorController(controller);
    return a;
  }

  // Each tier carries three animators on child objects of its own, so a test can tell which of
  // them was driven. With two tiers, the legs, the arms and the HUD, a creature has nine
  // animators.
  VisualLevelData& Tier(Transform& parent, const std::string& name, int minimalLevel) {
    SceneObject& o = Make(name, &parent);
    auto& tier = o.AddComponent<VisualLevelData>();
    tier.minimalLevel = minimalLevel;
    tier.noxAnimator = &AnimatorOn(Make(name + "Nox", &o.transform()));
    tier.creatureScaleAnimator = &AnimatorOn(Make(name + "Scale", &o.transform()));
    tier.creatureAnimator = &AnimatorOn(Make(name + "Body", &o.transform()));
    return tier;
  }

  // Built but not started: the first frame runs the creature's set-up.
  Creature MakeCreature(float maxHealth = 10.0f) {
    Creature c;
    SceneObject& level = Make("Level");
    c.level = &level.AddComponent<LevelManager>();
    auto& hud = level.AddComponent<UI_LevelManager>();
    c.hudModes = &AnimatorOn(Make("Hud"));
    hud.modesAnimator = c.hudModes;

    SceneObject& body = Make("Creature");
    Transform& root = body.transform();
    c.pc = &body.AddComponent<PlayerController>();
    c.health = &body.AddComponent<HealthController>();
    c.health->MaxHealth = maxHealth;
    c.body = &body.AddComponent<Rigidbody>();
    c.level->player = c.pc;

    c.legs = &AnimatorOn(Make("Legs", &root));
    Make("Hip", &c.legs->transform());
    c.arms = &AnimatorOn(Make("Arms", &root));
    Make("Hip", &c.arms->transform());
    auto& legsCopier = Make("LegsCopier", &root).AddComponent<MotionCapturer>();
    c.armsCopier = &Make("ArmsCopier", &root).AddComponent<MotionCapturer>();
    c.armsCopier->targetRoot = &c.arms->transform();
    c.listener = &Make("Listener", &root).AddComponent<AnimatorListener>();
    // The index is not the level: tiers[0] starts at level 1 and tiers[1] at level 3.
    c.tiers[0] = &Tier(root, "Tier1", 1);
    c.tiers[1] = &Tier(root, "Tier3", 3);
    SceneObject& mark = Make("Mark", &root);
    c.label = &mark.AddComponent<Label>();
    mark.AddComponent<UI_Label>().tmp = c.label;
    c.noxOnly = &Make("NoxOnly", &root);

    PlayerController& pc = *c.pc;
    pc.victimLegsAnimator = c.legs;
    pc.victimArmsAnimator = c.arms;
    pc.levelMark = mark.GetComponent<UI_Label>();
    pc.healthController = c.health;
    // These fields are set by name through VisitFields, and a name the controller does not list
    // fails the test. SetRefs resizes the list to the targets given, so visualLevels ends up with
    // exactly two entries, in this order.
    DesignValues::SetRef(pc, "physicsBody", c.body);
    DesignValues::SetRefs(pc, "visualLevels", {c.tiers[0], c.tiers[1]});
    DesignValues::SetRef(pc, "legsMotionCapturer", &legsCopier);
    DesignValues::SetRef(pc, "armsMotionCapturer", c.armsCopier);
    DesignValues::SetRef(pc, "animatorListener", c.listener);
    DesignValues::SetRefs(pc, "activateOnNox", {c.noxOnly});
    return c;
  }

  // Reads the trigger as a flag through GetBool; the animator must not be null.
  static bool Trigger(Animator* a, const char* name) { return a->GetBool(name); }

  // One instance shared by every animator that AnimatorOn sets up, so a parameter added here
  // reaches them all.
  std::shared_ptr<AnimatorController> controller = TestController();
  ScriptedInput script;
};

}  // namespace nox::test
