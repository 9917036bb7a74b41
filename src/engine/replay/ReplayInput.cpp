/*
 * Plays a recording back by turning each stored event of a frame into the matching call on Input,
 * in stored order.
 */
#include "engine/replay/ReplayInput.h"

namespace nox {

void ReplayInput::Poll(Input& input, uint64_t frame) {
  // Frames count from 1, so frame 1 reads frames[0]; frame 0 and frames past the recording's end
  // feed nothing.
  if (frame == 0 || frame > file_.frames.size()) return;
  for (const InputEvent& e : file_.frames[frame - 1].events) {
    switch (e.kind) {
      case InputEvent::Kind::KeyDown: input.PressKey(e.key); break;
      case InputEvent::Kind::KeyUp: input.ReleaseKey(e.key); break;
      case InputEvent::Kind::PointerDown: input.PointerDown(e.position); break;
      case InputEvent::Kind::PointerMove: input.MovePointer(e.position); break;
      case InputEvent::Kind::PointerUp: input.PointerUp(e.position); break;
      case InputEvent::Kind::Background: input.SetApplicationFocused(false); break;
      case InputEvent::Kind::Foreground: input.SetApplicationFocused(true); break;
    }
  }
}

}  // namespace nox
