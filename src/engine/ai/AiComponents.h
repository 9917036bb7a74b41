#pragma once

namespace nox {

class ComponentRegistry;

// Registers the enemy AI components under their asset names.
void RegisterAiComponents(ComponentRegistry& registry);

}  // namespace nox
