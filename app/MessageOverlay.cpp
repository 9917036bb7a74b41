/*
 * Lays out the messages afresh on each call, from the top down, guessing each plate's height from
 * its text's length.
 */
#include "app/MessageOverlay.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/gfx/DrawList.h"

namespace nox::app {

void MessageOverlay::Collect(Engine& engine, DrawList& list) {
  const float w = static_cast<float>(engine.screen().width), h = static_cast<float>(engine.screen().height);
  const float size = std::max(12.0f, std::min(w, h) * 0.035f);
  const float wrap = w - size * 2.0f;
  float top = h - size;
  for (const Message& m : messages_) {
    // An expired message stays stored but takes no room, so later ones move up.
    if (engine.time().timeExact >= m.until) continue;
    // Room for the wrapped lines, judged by the font's average advance.
    const float lines = std::ceil(static_cast<float>(m.text.size()) * size * 0.6f / wrap) + 1.0f;
    // On 800 x 600, size is 21 and wrap 758: 100 characters give 2 lines plus a spare one, a plate
    // of 96.6.
    const float plate = size * 1.2f * lines + size;
    list.AddRect({size * 0.5f, top - plate, w - size, plate, {0.35f, 0.04f, 0.06f, 0.92f}});
    TextDraw t;
    t.text = m.text;
    t.pixelSize = size;
    t.wrapWidth = wrap;
    t.align = TextAlign::Center;
    t.screen = {w * 0.5f, top - plate * 0.5f - size * 0.35f};
    list.AddText(t);
    top -= plate + size * 0.5f;
  }
}

}  // namespace nox::app
