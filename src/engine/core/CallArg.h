#pragma once
#include <string>
#include <variant>

#include "engine/core/Ref.h"
#include "engine/core/Vector3.h"

namespace nox {

// The one argument an operation called by name can take: none, a string, a
// number, a scene object or component, or a point (animation events and
// event lists set in the assets call components this way).
using CallArg = std::variant<std::monostate, std::string, float, int, RefBase, Vector3>;

}  // namespace nox
