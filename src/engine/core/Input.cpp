/*
 * Turns fed key and pointer changes into held state plus edge flags for the current frame, and
 * replays scripted actions through the same feeding calls. BeginFrame has to run before a frame's
 * changes are fed: it wipes the edges, while held keys, the pointer position and the held button
 * carry over.
 */
#include "engine/core/Input.h"

namespace nox {

void Input::BeginFrame() {
  down_.reset();
  up_.reset();
  pointerWentDown_ = pointerWentUp_ = anyDown_ = false;
}

void Input::PressKey(KeyCode k) {
  auto i = static_cast<size_t>(k);
  // A press of a key already held stops here, so auto-repeat raises no second down edge. Codes of
  // 320 and up are dropped too, as are negative ones, which become huge as size_t.
  if (i >= held_.size() || held_.test(i)) return;
  held_.set(i);
  down_.set(i);
  anyDown_ = true;
}

void Input::ReleaseKey(KeyCode k) {
  auto i = static_cast<size_t>(k);
  if (i >= held_.size() || !held_.test(i)) return;
  held_.reset(i);
  up_.set(i);
}

void Input::PointerDown(Vector2 p) {
  pointer_ = p;
  if (pointerHeld_) return;
  pointerHeld_ = pointerWentDown_ = true;
  anyDown_ = true;
}

void Input::PointerUp(Vector2 p) {
  pointer_ = p;
  if (!pointerHeld_) return;
  pointerHeld_ = false;
  pointerWentUp_ = true;
}

ScriptedInput& ScriptedInput::Key(uint64_t f, KeyCode k) { actions_.push_back({f, Kind::Tap, k, {}}); return *this; }
ScriptedInput& ScriptedInput::KeyDown(uint64_t f, KeyCode k) { actions_.push_back({f, Kind::Down, k, {}}); return *this; }
ScriptedInput& ScriptedInput::KeyUp(uint64_t f, KeyCode k) { actions_.push_back({f, Kind::Up, k, {}}); return *this; }
ScriptedInput& ScriptedInput::PointerDown(uint64_t f, Vector2 p) { actions_.push_back({f, Kind::PDown, KeyCode::None, p}); return *this; }
ScriptedInput& ScriptedInput::PointerMove(uint64_t f, Vector2 p) { actions_.push_back({f, Kind::PMove, KeyCode::None, p}); return *this; }
ScriptedInput& ScriptedInput::PointerUp(uint64_t f, Vector2 p) { actions_.push_back({f, Kind::PUp, KeyCode::None, p}); return *this; }

void ScriptedInput::Poll(Input& input, uint64_t frame) {
  // The list is scanned whole and never consumed, so actions may be added in any frame order;
  // those sharing a frame run in the order added.
  for (const Action& a : actions_) {
    if (a.frame != frame) continue;
    switch (a.kind) {
      case Kind::Tap:
        // For a key not yet held, both edges land in one frame: GetKeyDown and GetKeyUp are true
        // while GetKey is already false.
        input.PressKey(a.key);
        input.ReleaseKey(a.key);
        break;
      case Kind::Down: input.PressKey(a.key); break;
      case Kind::Up: input.ReleaseKey(a.key); break;
      case Kind::PDown: input.PointerDown(a.p); break;
      case Kind::PMove: input.MovePointer(a.p); break;
      case Kind::PUp: input.PointerUp(a.p); break;
    }
  }
}

}  // namespace nox
