#pragma once

namespace nox {
class ComponentRegistry;
}

// Registers every game component under its class name for the asset files.
void RegisterGameComponents(nox::ComponentRegistry& registry);
