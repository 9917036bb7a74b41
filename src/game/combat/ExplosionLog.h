#pragma once
#include <string>
#include <vector>

#include "engine/core/EngineSystem.h"
#include "engine/core/Vector3.h"

// What the grenades' explosions did since the last read: where each went off
// and the names of the objects it pushed. Only an observer (the run's trace)
// adds it to an engine; without it the explosions record nothing.
class ExplosionLog : public nox::EngineSystem {
 public:
  struct Entry {
    nox::Vector3 point;
    std::vector<std::string> pushed;
  };
  std::vector<Entry> entries;
};
