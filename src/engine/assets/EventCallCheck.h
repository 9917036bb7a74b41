#pragma once
#include <string>

#include "engine/assets/AssetError.h"

namespace nox {

class BuildList;
class ObjectTree;

// Finds the event calls of a parsed scene or template that nothing on their
// target answers, as a click would find them. Whether a component answers a
// method is asked the way an event call asks it, through Component::Call:
// a fresh component of the target's class, on an inactive object of a bare
// engine of its own (so it never wakes and reaches no system of the game),
// is called with the method; false means its class has no such operation,
// anything else (true, or an exception from the operation that followed)
// means it has. An object target also answers SetActive.
// With a build list, texts marked kFieldSceneName must name one of its scenes.
void CheckEventCalls(const ObjectTree& tree, const std::string& file, const BuildList* build, AssetErrors& errors);

}  // namespace nox
