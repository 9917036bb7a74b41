#pragma once
#include <cstdint>

#include "engine/core/Quaternion.h"
#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"

namespace nox {

// The shared random generator (xoshiro128**), seedable and identical on
// every platform.
class Random {
 public:
  explicit Random(uint64_t seed = 0x6E6F78) { Seed(seed); }
  void Seed(uint64_t seed);

  uint32_t NextUInt();
  // Whole number from minInclusive up to, not including, maxExclusive;
  // minInclusive when the range is empty.
  int Range(int minInclusive, int maxExclusive);
  // Float between the bounds, both included.
  float Range(float minInclusive, float maxInclusive);
  float value();  // [0, 1], both included
  Vector3 insideUnitSphere();
  Vector3 onUnitSphere();
  Vector2 insideUnitCircle();
  Quaternion rotation();

 private:
  uint32_t s_[4];
};

}  // namespace nox
