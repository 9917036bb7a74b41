#pragma once
#include <string>

namespace nox {

class ComponentRegistry;

// The level designer's reference: every registered component with each of
// its design values, the value's type and its default, as Markdown. It is
// read from the components themselves, through the same VisitFields walk
// the loader uses, so it lists exactly what a scene file may set.
std::string ComponentReference(const ComponentRegistry& registry);

}  // namespace nox
