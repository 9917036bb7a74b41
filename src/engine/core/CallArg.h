#pragma once
#include <string>
#include <variant>

#include "engine/core/Ref.h"

namespace nox {

// The one argument an operation called by name can take: none, a string, a
// number, or a scene object or component (animation events and event lists
// set in the assets call components this way).
using CallArg = std::variant<std::monostate, std::string, float, int, RefBase>;

}  // namespace nox
