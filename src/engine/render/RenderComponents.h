#pragma once

namespace nox {

class ComponentRegistry;

// Registers MeshRenderer, ParticleSystem, LineRenderer and Camera by their class names.
void RegisterRenderComponents(ComponentRegistry& registry);

}  // namespace nox
