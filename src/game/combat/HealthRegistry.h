#pragma once
#include <vector>

#include "engine/core/EngineSystem.h"

namespace nox {
class Engine;
}

class HealthController;

// The engine's set of live health components, kept from their start step to
// their destruction. Held by the engine as a system so that every engine
// (each test makes its own) has its own set.
class HealthRegistry : public nox::EngineSystem {
 public:
  // The engine's registry, added on first use. Only from a behaviour's frame
  // calls: systems cannot be added while the engine walks them.
  static HealthRegistry& Of(nox::Engine& engine);

  void Add(HealthController& c);
  void Remove(HealthController& c);
  const std::vector<HealthController*>& controllers() const { return controllers_; }

 private:
  std::vector<HealthController*> controllers_;
};
