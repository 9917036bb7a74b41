/*
 * Ties component types to text names in the registry it is given; the names are separate strings,
 * so renaming a class does not change the name it is registered under.
 */
#include "engine/render/RenderComponents.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/render/BlobShadow.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"

namespace nox {

void RegisterRenderComponents(ComponentRegistry& registry) {
  registry.Register<MeshRenderer>("MeshRenderer");
  registry.Register<ParticleSystem>("ParticleSystem");
  registry.Register<LineRenderer>("LineRenderer");
  registry.Register<Camera>("Camera");
  registry.Register<BlobShadow>("BlobShadow");
}

}  // namespace nox
