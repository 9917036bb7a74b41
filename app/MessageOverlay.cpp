#include "app/MessageOverlay.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/gfx/DrawList.h"

namespace nox::app {

void MessageOverlay::Collect(Engine& engine, DrawList& list) {
  const float w = static_cast<float>(engine.screen().width), h = static_cast<float>(engine.screen().height);
  const float size = std::max(12.0f, std::min(w, h) * 0.035f);
  const float plate = size * 6.0f;  // room for four wrapped lines
  float top = h - size;
  for (const std::string& m : messages_) {
    list.AddRect({size * 0.5f, top - plate, w - size, plate, {0.35f, 0.04f, 0.06f, 0.92f}});
    TextDraw t;
    t.text = m;
    t.pixelSize = size;
    t.wrapWidth = w - size * 2.0f;
    t.align = TextAlign::Center;
    t.screen = {w * 0.5f, top - plate * 0.5f - size * 0.35f};
    list.AddText(t);
    top -= plate + size * 0.5f;
  }
}

}  // namespace nox::app
