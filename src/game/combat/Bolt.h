#pragma once
#include <cstdint>

#include "engine/core/Behaviour.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace nox {
class Collider;
struct RaycastHit;
class SceneObject;
}  // namespace nox
class HealthController;

// A gun's projectile: flies straight along its forward axis, damages the
// living fighters of other teams its trigger volume touches, one pierce
// each, and is removed when its pierces are spent, on a wall, or when its
// life time runs out. Before its first frame a short ray from the muzzle
// catches whatever stands right in front of it.
//
// A spent bolt (one whose removal is asked for) hits nothing more, and a
// fighter that both the muzzle ray and the trigger volume find is hit once:
// a bolt fired point-blank meets its target through both in the same frame.
// The shooter's own colliders (its body, its range volume, anything beneath
// the shooter's object) never spend the bolt.
class Bolt : public nox::Behaviour {
 public:
  // The shooter's team, set when the bolt is fired.
  int32_t team = 0;
  // The fighter that fired the bolt; not a design value.
  nox::Ref<nox::SceneObject> shooter;

  bool spent() const { return spent_; }

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnTriggerEnter(nox::Collider& other) override;
  void VisitFields(nox::FieldVisitor& v) override;

 private:
  nox::Routine MuzzleRoutine();
  bool MuzzleRay(nox::RaycastHit& hit) const;
  bool IsShooters(const nox::Collider& c) const;
  // Damages `target` if it is a living fighter of another team; true if it was.
  bool TryDamage(HealthController* target);
  void SpendPierce();
  void Remove();

  float damage = 0.0f;
  float speed = 0.0f;
  int32_t pierceCount = 0;
  float lifeTime = 5.0f;

  int wallLayer_ = -1;
  bool spent_ = false;
  // The fighter under the muzzle ray, and whether this bolt has hit it yet.
  nox::Ref<HealthController> muzzleFighter_;
  bool muzzleFighterHit_ = false;
};
