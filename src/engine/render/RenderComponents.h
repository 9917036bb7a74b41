#pragma once

namespace nox {

class ComponentRegistry;

// Registers MeshRenderer, ParticleSystem, LineRenderer, Camera and BlobShadow by their class names.
void RegisterRenderComponents(ComponentRegistry& registry);

}  // namespace nox
