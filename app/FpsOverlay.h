#pragma once
#include "engine/gfx/DrawSource.h"
#include "engine/platform/FpsCounter.h"

namespace nox::app {

// The frame rate in the top-left corner, over a dark plate, while shown.
class FpsOverlay : public DrawSource {
 public:
  bool visible = false;
  FpsCounter counter;
  void Collect(Engine& engine, DrawList& list) override;
};

}  // namespace nox::app
