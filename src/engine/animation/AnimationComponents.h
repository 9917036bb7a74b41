#pragma once

namespace nox {

class ComponentRegistry;

// Registers Animator, RigBuilder and RigRenderer by their class names.
void RegisterAnimationComponents(ComponentRegistry& registry);

}  // namespace nox
