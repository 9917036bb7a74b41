#pragma once

namespace nox {
class Component;
class SceneObject;
}

class HealthController;

// Lets the enemy AI see fighters. Every started health component's object is
// a target of the engine's AI world until the component is destroyed, and
// the world's hostility test reads the teams as they are at that moment, so
// a host that changes sides is seen as the side it is on now.
class FighterTargets {
 public:
  // From the fighter's start step; installs the hostility test unless the
  // world already has one.
  static void Add(HealthController& fighter);
  // From the fighter's destruction; the object stays a target while another
  // started health component lives on it.
  static void Remove(HealthController& fighter);
  // A living viewer goes after a living fighter of another team. Without a
  // health component on either side the AI world's own rule holds: hostile.
  static bool IsHostile(const nox::SceneObject& viewer, const nox::SceneObject& target);

 private:
  // The same test as the AI world's side rule: a fighter's side is its
  // health component (the viewer's may sit on an ancestor).
  static const nox::Component* TargetSide(const nox::SceneObject& target);
  static const nox::Component* ViewerSide(const nox::SceneObject& viewer);
  static bool IsHostileSide(const nox::Component* viewer, const nox::Component* target);
};
