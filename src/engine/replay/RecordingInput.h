#pragma once
#include "engine/core/Input.h"
#include "engine/replay/InputRecordFile.h"

namespace nox {

// Wraps the real input source and writes down, each frame, the changes the
// game got to see: the key and pointer state after the wrapped source has
// fed the frame, compared with the state before. Taps that went down and
// up within one frame are kept in the order that gives the same state.
class RecordingInput : public InputSource {
 public:
  // `inner` may be null (a headless run records empty frames).
  RecordingInput(InputSource* inner, InputRecordFile& file) : inner_(inner), file_(file) {}

  void Poll(Input& input, uint64_t frame) override;
  void SetInner(InputSource* inner) { inner_ = inner; }
  // The frame's duration, known only once the frame has been timed.
  void SetFrameDuration(float dt) { dt_ = dt; }

 private:
  void RecordKeys(const Input& input, InputFrame& out) const;
  void RecordPointer(const Input& input, InputFrame& out);

  InputSource* inner_;
  InputRecordFile& file_;
  float dt_ = 0.0f;
  Vector2 lastPointer_;
  bool focused_ = true;
};

}  // namespace nox
