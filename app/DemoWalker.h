#pragma once
#include "engine/core/Behaviour.h"

namespace nox::app {

// Walks its object over the ground toward where the pointer is held,
// relative to the screen's centre, so a drag visibly steers it.
class DemoWalker : public Behaviour {
 public:
  float speed = 3.0f;
  float limit = 12.0f;  // half the side of the square it stays in
  void Update() override;
};

}  // namespace nox::app
