/*
 * Draws the counter's text over a plate, both sized from the screen's height.
 */
#include "app/FpsOverlay.h"

#include "engine/core/Engine.h"
#include "engine/gfx/DrawList.h"

namespace nox::app {

void FpsOverlay::Collect(Engine& engine, DrawList& list) {
  if (!visible) return;
  const float h = static_cast<float>(engine.screen().height);
  const float size = h * 0.025f;
  // Screen y grows upward: at height 1000, size is 25 and the plate spans y 956 to 996.
  list.AddRect({4, h - size * 1.6f - 4, size * 4.2f, size * 1.6f, {0, 0, 0, 0.6f}});
  TextDraw t;
  t.text = counter.text();
  t.screen = {4 + size * 0.3f, h - 4 - size * 1.2f};
  t.pixelSize = size;
  t.color = {0.6f, 1.0f, 0.6f, 1};
  list.AddText(t);
}

}  // namespace nox::app
