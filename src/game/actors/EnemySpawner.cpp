/*
 * Runs an endless wave loop as a routine, launched by Start once at least one template is set. For
 * each copy a flat direction is drawn once, then distances along it until a downward ray finds
 * ground, and Spawn puts a random usable template there with a patrol. The player's position is
 * read anew for each candidate and again for the patrol, so a moving player shifts both.
 */
#include "game/actors/EnemySpawner.h"

#include <algorithm>
#include <climits>

#include "engine/ai/AiMovement.h"
#include "engine/assets/Template.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/flow/LevelManager.h"
#include "game/player/PlayerController.h"

using nox::Vector3;

namespace {

// The ray starts 10 above a candidate and runs 100 down, so it covers ground from 10 above to 90
// below the player's height.
constexpr float kRayHeight = 10.0f;
constexpr float kRayLength = 100.0f;
constexpr float kPatrolWait = 0.02f;

// The template list with every entry required, so the asset check names
// each unset one.
class RequiredTemplates final : public nox::ListAccess {
 public:
  explicit RequiredTemplates(std::vector<nox::AssetRef<nox::Template>>& list) : list_(list) {}
  size_t size() const override { return list_.size(); }
  void resize(size_t n) override { list_.resize(n); }
  void VisitElement(nox::FieldVisitor& v, size_t i, std::string_view name) override {
    v.Field(name, list_[i], nox::kFieldRequired);
  }

 private:
  std::vector<nox::AssetRef<nox::Template>>& list_;
};

}  // namespace

void EnemySpawner::Start() {
  usable_.clear();
  for (const auto& t : enemyTemplates)
    if (t) usable_.push_back(t.get());
  // Stopping here keeps Spawn from drawing an index into an empty list.
  if (usable_.empty()) {
    engine().log().Error("EnemySpawner on '" + sceneObject().name + "' has no enemy template set; it spawns nothing");
    return;
  }
  StartRoutine(Spawning());
}

nox::Routine EnemySpawner::Spawning() {
  nox::Random& random = engine().random();
  for (;;) {
    // Both bounds inclusive (computed wide, so a maximum of INT_MAX does not overflow).
    const int count = random.Range(minCountPerIteration,
                                   static_cast<int>(std::min<long long>(maxCountPerIteration + 1LL, INT_MAX)));
    // A minimum of 2 and a maximum of 4 call Range(2, 5), which gives 2, 3 or 4; a count of zero
    // makes an empty wave that still waits out the cooldown.
    for (int i = 0; i < count; ++i) {
      Vector3 dir = random.insideUnitSphere();
      dir.y = 0.0f;  // flattened, not normalised: the distance is |dir| times the factor
      Vector3 point = Candidate(dir);
      bool found = false;
      while (!found) {
        found = FindGround(point);
        // A miss keeps the direction and draws a new distance; the wait below limits the search to
        // one ray per frame.
        if (!found) point = Candidate(dir);
        co_await nox::WaitForEndOfFrame{};
      }
      Spawn(point);
    }
    co_await nox::WaitForSeconds{cooldown};
  }
}

Vector3 EnemySpawner::PlayerPosition() const { return LevelManager::Instance()->player->transform().position(); }

Vector3 EnemySpawner::Candidate(Vector3 dir) {
  // With a direction of length 0.5 and a factor of 10 the point lies 5 units from the player.
  return PlayerPosition() + dir * engine().random().Range(minOffsetFromPlayer, maxOffsetFromPlayer);
}

bool EnemySpawner::FindGround(Vector3& point) const {
  const auto* physics = engine().GetSystem<nox::PhysicsWorld>();
  nox::RaycastHit hit;
  if (!physics || !physics->Raycast(point + Vector3(0, kRayHeight, 0), Vector3(0, -1, 0), kRayLength,
                                    raycastLayerMask, hit))
    return false;
  point = hit.point;
  return true;
}

void EnemySpawner::Spawn(Vector3 point) {
  const int last = static_cast<int>(usable_.size());
  // Range leaves out its upper bound, so passing the size cannot give an index past the end.
  const nox::Template& chosen = *usable_[static_cast<size_t>(engine().random().Range(0, last))];
  nox::SceneObject& copy = chosen.Instantiate(engine());
  copy.transform().SetPosition(point);
  ++spawned_;
  auto* movement = copy.GetComponent<nox::AiMovement>();
  if (!movement) return;
  movement->patrolMode = nox::PatrolMode::Loop;
  const Vector3 player = PlayerPosition();
  // Needs the position set above: the point takes its height from the copy and only x and z from
  // the player.
  movement->AddPatrolPoint({player.x, copy.transform().position().y, player.z});
  movement->waitTime = kPatrolWait;
  if (auto* agent = copy.GetComponent<nox::NavMeshAgent>()) agent->Warp(point);
}

void EnemySpawner::VisitFields(nox::FieldVisitor& v) {
  // The adapter only refers to enemyTemplates, so a resize through it changes the spawner's own
  // list.
  RequiredTemplates templates(enemyTemplates);
  v.List("enemyTemplates", templates);
  v.Field("raycastLayerMask", raycastLayerMask);
  v.Field("minCountPerIteration", minCountPerIteration);
  v.Field("maxCountPerIteration", maxCountPerIteration);
  v.Field("minOffsetFromPlayer", minOffsetFromPlayer);
  v.Field("maxOffsetFromPlayer", maxOffsetFromPlayer);
  v.Field("cooldown", cooldown);
}
