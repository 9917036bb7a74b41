#pragma once
#include "engine/core/Input.h"
#include "engine/replay/InputRecordFile.h"

namespace nox {

// Feeds a recording back: frame n of the engine gets the recorded frame n.
class ReplayInput : public InputSource {
 public:
  explicit ReplayInput(const InputRecordFile& file) : file_(file) {}

  void Poll(Input& input, uint64_t frame) override;
  size_t frameCount() const { return file_.frames.size(); }
  // The recorded duration of frame n (1-based).
  float FrameDuration(uint64_t frame) const { return file_.frames.at(frame - 1).dt; }

 private:
  const InputRecordFile& file_;
};

}  // namespace nox
