#pragma once
#include <string>

#include "engine/core/CallArg.h"
#include "engine/core/Callbacks.h"

namespace nox {

class Object;

// The callback an event list set in the assets runs: calls `method` by name
// on the target when it still exists. A component target gets the call
// itself; an object target answers "SetActive" (with a number, 0 is off)
// and otherwise passes the call to the first of its components that knows
// the method. A call nobody knows is logged as an error, never thrown.
Action MakeEventCall(Object* target, std::string method, CallArg arg);

}  // namespace nox
