#pragma once
#include <bitset>
#include <cstdint>
#include <vector>

#include "engine/core/KeyCode.h"
#include "engine/core/Vector2.h"

namespace nox {

class Input;

// Something that feeds the input state at the start of each frame: the
// window's event pump, a replay file, or a test script.
class InputSource {
 public:
  virtual ~InputSource() = default;
  virtual void Poll(Input& input, uint64_t frame) = 0;
};

// Input as the game reads it during a frame. Positions are screen pixels
// with the origin at the bottom-left corner. The pointer is the mouse or the
// first touch. Edge tests ("went down this frame") hold for the one frame in
// which the change was fed.
class Input {
 public:
  bool GetKeyDown(KeyCode k) const { return test(down_, k); }
  bool GetKeyUp(KeyCode k) const { return test(up_, k); }
  bool GetKey(KeyCode k) const { return test(held_, k); }

  Vector2 mousePosition() const { return pointer_; }
  bool GetMouseButtonDown(int button = 0) const { return button == 0 && pointerWentDown_; }
  bool GetMouseButtonUp(int button = 0) const { return button == 0 && pointerWentUp_; }
  bool GetMouseButton(int button = 0) const { return button == 0 && pointerHeld_; }
  bool anyKeyDown() const { return anyDown_; }
  // False while the application is in the background: its window unfocused,
  // minimised or hidden. The frame loop pauses game time meanwhile.
  bool applicationFocused() const { return focused_; }

  // Feeding side, used by input sources.
  void BeginFrame();
  void PressKey(KeyCode k);
  void ReleaseKey(KeyCode k);
  void MovePointer(Vector2 screenPixels) { pointer_ = screenPixels; }
  void PointerDown(Vector2 screenPixels);
  void PointerUp(Vector2 screenPixels);
  void SetApplicationFocused(bool focused) { focused_ = focused; }

  void SetSource(InputSource* source) { source_ = source; }
  InputSource* source() const { return source_; }

 private:
  using Keys = std::bitset<static_cast<size_t>(KeyCode::Max)>;
  static bool test(const Keys& set, KeyCode k) {
    auto i = static_cast<size_t>(k);
    return i < set.size() && set.test(i);
  }
  Keys down_, up_, held_;
  Vector2 pointer_;
  bool pointerWentDown_ = false, pointerWentUp_ = false, pointerHeld_ = false, anyDown_ = false;
  bool focused_ = true;
  InputSource* source_ = nullptr;
};

// Scripted input for tests and demos: actions fed at given frame numbers.
class ScriptedInput : public InputSource {
 public:
  ScriptedInput& Key(uint64_t frame, KeyCode k);              // press and release within the frame
  ScriptedInput& KeyDown(uint64_t frame, KeyCode k);
  ScriptedInput& KeyUp(uint64_t frame, KeyCode k);
  ScriptedInput& PointerDown(uint64_t frame, Vector2 p);
  ScriptedInput& PointerMove(uint64_t frame, Vector2 p);
  ScriptedInput& PointerUp(uint64_t frame, Vector2 p);
  void Poll(Input& input, uint64_t frame) override;

 private:
  enum class Kind { Tap, Down, Up, PDown, PMove, PUp };
  struct Action {
    uint64_t frame;
    Kind kind;
    KeyCode key;
    Vector2 p;
  };
  std::vector<Action> actions_;
};

}  // namespace nox
