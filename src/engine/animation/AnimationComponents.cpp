/*
 * Ties each animation component type to the name it is registered under, so the registry can tell
 * the types apart by name.
 */
#include "engine/animation/AnimationComponents.h"

#include "engine/animation/Animator.h"
#include "engine/animation/RigBuilder.h"
#include "engine/animation/RigRenderer.h"
#include "engine/core/ComponentRegistry.h"

namespace nox {

void RegisterAnimationComponents(ComponentRegistry& registry) {
  registry.Register<Animator>("Animator");
  registry.Register<RigBuilder>("RigBuilder");
  registry.Register<RigRenderer>("RigRenderer");
}

}  // namespace nox
