#pragma once
#include <string>
#include <vector>

#include "engine/replay/TraceProvider.h"

namespace nox {

// Adds "sounds" to a frame's trace line: the asset paths of the clips
// started in that frame, in order; absent in frames without a new sound.
class AudioTrace final : public TraceProvider {
 public:
  void AddTraceFields(Engine& engine, TraceRecord& record) override;

 private:
  std::vector<std::string> paths_;
};

}  // namespace nox
