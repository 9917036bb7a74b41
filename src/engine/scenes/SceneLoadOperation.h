#pragma once
#include <string>

namespace nox {

// The progress of one asynchronous scene load. The caller may keep it or
// drop it; the load goes on either way.
struct SceneLoadOperation {
  std::string sceneName;
  bool isDone = false;
  bool succeeded = false;
};

}  // namespace nox
