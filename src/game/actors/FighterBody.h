#pragma once
#include "engine/core/FieldVisitor.h"
#include "engine/core/Ref.h"
#include "engine/core/Vector3.h"

namespace nox {
class Animator;
class Engine;
class Template;
class Transform;
}  // namespace nox

// The reactions of an animated fighter's body to its health's callbacks:
// the damage animation with blood on the nearest bone, and the death
// animation with the body left behind. Enemies and followers share them.
class FighterBody {
 public:
  // Among the active transforms under the animator's object (itself
  // included), the first one for each bone name of the rig, the one nearest
  // to `point` below 100 units; the earlier bone wins a tie. Empty if none.
  static nox::Ref<nox::Transform> NearestBone(nox::Animator& animator, nox::Vector3 point);
  // "damage" while alive, then a blood copy on the nearest bone, removed 3 s later.
  static void Damage(nox::Animator& animator, bool alive, const nox::AssetRef<nox::Template>& bloodTemplate,
                     nox::Vector3 hitPoint);
  // The body stays in the world at the scene root and plays "death" under root motion.
  static void Death(nox::Animator& animator);
};
