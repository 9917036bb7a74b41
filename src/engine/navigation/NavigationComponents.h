#pragma once

namespace nox {

class ComponentRegistry;

// Registers the navigation components under their asset names.
void RegisterNavigationComponents(ComponentRegistry& registry);

}  // namespace nox
