#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/replay/InputFrame.h"

namespace nox {

// A run's input, frame by frame, with what else a replay needs to repeat
// the run: the seed, the screen size and, when the run did not start in the
// defaults, the scene it started in and its asset folder. Stored as text,
// one line per frame, floats written so they read back bit for bit:
//   nox-input 1
//   seed 42
//   screen 450 800
//   scene Level 1
//   assets tests/data/assets
//   1 0.0166666675 kd Q pd 120 300.5
class InputRecordFile {
 public:
  uint64_t seed = 0;
  int screenWidth = 0, screenHeight = 0;
  std::string scene;   // empty: the boot scene
  std::string assets;  // empty: the default asset folder
  std::vector<InputFrame> frames;

  bool Save(const std::string& path, std::string& error) const;
  // False with "path:line: what is wrong" in `error`; nothing is changed then.
  bool Load(const std::string& path, std::string& error);
  std::string ToText() const;
  bool FromText(const std::string& text, const std::string& name, std::string& error);
};

}  // namespace nox
