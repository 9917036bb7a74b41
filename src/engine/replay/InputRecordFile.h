#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/replay/InputFrame.h"

namespace nox {

// A run's input, frame by frame, with what else a replay needs to repeat
// the run: the seed and the screen size. Stored as text, one line per
// frame, floats written so they read back bit for bit:
//   nox-input 1
//   seed 42
//   screen 450 800
//   1 0.0166666675 kd Q pd 120 300.5
class InputRecordFile {
 public:
  uint64_t seed = 0;
  int screenWidth = 0, screenHeight = 0;
  std::vector<InputFrame> frames;

  bool Save(const std::string& path, std::string& error) const;
  // False with "path:line: what is wrong" in `error`; nothing is changed then.
  bool Load(const std::string& path, std::string& error);
  std::string ToText() const;
  bool FromText(const std::string& text, const std::string& name, std::string& error);
};

}  // namespace nox
