#pragma once
#include "engine/core/Vector3.h"

namespace nox {

// Answers whether something solid (a wall) lies between two points. The
// game supplies one backed by its physics; without one nothing blocks sight.
class LineOfSight {
 public:
  virtual ~LineOfSight() = default;
  virtual bool IsBlocked(Vector3 from, Vector3 to) const = 0;
};

}  // namespace nox
