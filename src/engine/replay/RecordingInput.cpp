/*
 * Appends one frame to the recording per Poll, worked out from the state in Input: keys first,
 * then the pointer, then a change of focus against the value last seen.
 */
#include "engine/replay/RecordingInput.h"

namespace nox {

void RecordingInput::Poll(Input& input, uint64_t frame) {
  // Runs first, since the frame is read from what it leaves in input.
  if (inner_) inner_->Poll(input, frame);
  InputFrame& out = file_.frames.emplace_back();
  out.dt = dt_;
  RecordKeys(input, out);
  RecordPointer(input, out);
  if (input.applicationFocused() != focused_) {
    focused_ = input.applicationFocused();
    out.events.push_back({focused_ ? InputEvent::Kind::Foreground : InputEvent::Kind::Background, KeyCode::None, {}});
  }
}

void RecordingInput::RecordKeys(const Input& input, InputFrame& out) const {
  using Kind = InputEvent::Kind;
  for (int i = 1; i < static_cast<int>(KeyCode::Max); ++i) {
    auto k = static_cast<KeyCode>(i);
    bool down = input.GetKeyDown(k), up = input.GetKeyUp(k);
    if (!down && !up) continue;
    // The two edges do not tell their order, but the held state does: still down means up then
    // down, otherwise it was a tap.
    if (down && up && input.GetKey(k)) {
      out.events.push_back({Kind::KeyUp, k, {}});
      out.events.push_back({Kind::KeyDown, k, {}});
    } else {
      if (down) out.events.push_back({Kind::KeyDown, k, {}});
      if (up) out.events.push_back({Kind::KeyUp, k, {}});
    }
  }
}

void RecordingInput::RecordPointer(const Input& input, InputFrame& out) {
  using Kind = InputEvent::Kind;
  const Vector2 p = input.mousePosition();
  const bool down = input.GetMouseButtonDown(0), up = input.GetMouseButtonUp(0);
  if (down && up && input.GetMouseButton(0)) {
    out.events.push_back({Kind::PointerUp, KeyCode::None, p});
    out.events.push_back({Kind::PointerDown, KeyCode::None, p});
  } else if (down || up) {
    if (down) out.events.push_back({Kind::PointerDown, KeyCode::None, p});
    if (up) out.events.push_back({Kind::PointerUp, KeyCode::None, p});
  } else if (p.x != lastPointer_.x || p.y != lastPointer_.y) {
    out.events.push_back({Kind::PointerMove, KeyCode::None, p});
  }
  // Updated after presses and releases too, as those carry the position; otherwise the next frame
  // would record a needless move.
  lastPointer_ = p;
}

}  // namespace nox
