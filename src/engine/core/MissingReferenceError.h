#pragma once
#include <stdexcept>
#include <string>

namespace nox {

// Raised when code dereferences a reference whose target is gone or was
// never set. The frame loop catches it around each callback, logs one error
// and carries on with the next callback.
class MissingReferenceError : public std::runtime_error {
 public:
  explicit MissingReferenceError(const std::string& what) : std::runtime_error(what) {}
};

}  // namespace nox
