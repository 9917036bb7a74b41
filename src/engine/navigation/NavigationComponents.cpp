/*
 * Makes NavMeshAgent known to a component registry, so it can be found by name.
 */
#include "engine/navigation/NavigationComponents.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/navigation/NavMeshAgent.h"

namespace nox {

void RegisterNavigationComponents(ComponentRegistry& registry) { registry.Register<NavMeshAgent>("NavMeshAgent"); }

}  // namespace nox
