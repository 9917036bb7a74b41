#include "engine/ai/AiWorld.h"

#include <algorithm>

#include "engine/ai/AiVision.h"
#include "engine/core/Engine.h"

namespace nox {

AiWorld& AiWorld::Of(Engine& engine) {
  if (auto* world = engine.GetSystem<AiWorld>()) return *world;
  return engine.AddSystem(std::make_unique<AiWorld>());
}

void AiWorld::AddTarget(Transform& target, int priority, float aimHeight) {
  for (AiTarget& t : targets_)
    if (t.transform == &target) {
      t.priority = priority;
      t.aimHeight = aimHeight;
      return;
    }
  targets_.push_back({Ref<Transform>(target), priority, aimHeight});
}

void AiWorld::RemoveTarget(const Transform& target) {
  std::erase_if(targets_, [&](const AiTarget& t) { return t.transform.get() == &target; });
}

bool AiWorld::IsHostile(const SceneObject& viewer, const SceneObject& target) const {
  if (&viewer == &target) return false;
  return !hostility_ || hostility_(viewer, target);
}

void AiWorld::Register(AiVision& vision) {
  if (std::find(visions_.begin(), visions_.end(), &vision) == visions_.end()) visions_.push_back(&vision);
}

void AiWorld::Unregister(AiVision& vision) { std::erase(visions_, &vision); }

int AiWorld::AlertWithin(Vector3 origin, float range) {
  // Alert callbacks may disable or add visions; walk a copy.
  alerting_.assign(visions_.begin(), visions_.end());
  int alerted = 0;
  for (const Ref<AiVision>& v : alerting_) {
    AiVision* vision = v.get();
    if (!vision || !vision->isActiveAndEnabled()) continue;
    if (Vector3::Distance(vision->transform().position(), origin) >= range) continue;
    if (vision->Alert(origin)) ++alerted;
  }
  alerting_.clear();
  return alerted;
}

void AiWorld::EndFrame() {
  std::erase_if(targets_, [](const AiTarget& t) { return !t.transform; });
}

}  // namespace nox
