#pragma once
#include <string>
#include <vector>

namespace nox {

// The progress of one asynchronous scene load. The caller may keep it or
// drop it; the load goes on either way.
struct SceneLoadOperation {
  std::string sceneName;
  bool isDone = false;
  bool succeeded = false;
  std::vector<std::string> errors = {};  // why it failed: each names the file and place
};

}  // namespace nox
