#pragma once
#include <vector>

#include "engine/core/KeyCode.h"
#include "engine/core/Vector2.h"

namespace nox {

// What the input looked like to the game in one frame, as changes fed in
// order, and the frame's duration. Replaying the changes gives the game the
// same key and pointer state it saw.
struct InputEvent {
  // Background and Foreground: the application left the front or came back
  // (the frame loop pauses in between).
  enum class Kind { KeyDown, KeyUp, PointerDown, PointerMove, PointerUp, Background, Foreground };
  Kind kind;
  KeyCode key = KeyCode::None;
  Vector2 position;
  bool operator==(const InputEvent& o) const {
    return kind == o.kind && key == o.key && position.x == o.position.x && position.y == o.position.y;
  }
};

struct InputFrame {
  float dt = 0.0f;
  std::vector<InputEvent> events;
};

}  // namespace nox
