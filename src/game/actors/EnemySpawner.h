#pragma once
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/Ref.h"
#include "engine/core/Vector3.h"

namespace nox {
class Template;
}

// Sends waves of enemies at the player creature: each wave a random number
// of copies of its templates, each put on the ground at a random point
// around the creature (one ground search and at most one enemy per frame),
// with a patrol that ends where the creature stood; then a cooldown. The
// waves end for good when the spawner's object is deactivated.
class EnemySpawner : public nox::Behaviour {
 public:
  void Start() override;
  void VisitFields(nox::FieldVisitor& v) override;
  // Enemies this spawner has made so far.
  int spawned() const { return spawned_; }

 private:
  nox::Routine Spawning();
  nox::Vector3 PlayerPosition() const;
  nox::Vector3 Candidate(nox::Vector3 dir);
  bool FindGround(nox::Vector3& point) const;
  void Spawn(nox::Vector3 point);

  std::vector<nox::AssetRef<nox::Template>> enemyTemplates;
  int raycastLayerMask = ~1;
  int minCountPerIteration = 1;
  int maxCountPerIteration = 1;
  float minOffsetFromPlayer = 5.0f;
  float maxOffsetFromPlayer = 15.0f;
  float cooldown = 2.0f;

  // The set entries of enemyTemplates, chosen from with equal chance.
  std::vector<const nox::Template*> usable_;
  int spawned_ = 0;
};
