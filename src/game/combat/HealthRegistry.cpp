/*
 * Keeps one list of fighters per engine as plain pointers, none listed twice, so a fighter has to
 * be removed before its memory goes.
 */
#include "game/combat/HealthRegistry.h"

#include <algorithm>
#include <memory>

#include "engine/core/Engine.h"

HealthRegistry& HealthRegistry::Of(nox::Engine& engine) {
  if (auto* r = engine.GetSystem<HealthRegistry>()) return *r;
  return engine.AddSystem(std::make_unique<HealthRegistry>());
}

void HealthRegistry::Add(HealthController& c) {
  if (std::find(controllers_.begin(), controllers_.end(), &c) == controllers_.end()) controllers_.push_back(&c);
}

void HealthRegistry::Remove(HealthController& c) { std::erase(controllers_, &c); }
