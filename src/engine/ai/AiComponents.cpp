/*
 * Hands the registry four component types, each under a string equal to its class name, and keeps
 * no state of its own.
 */
#include "engine/ai/AiComponents.h"

#include "engine/ai/AiAnimation.h"
#include "engine/ai/AiMovement.h"
#include "engine/ai/AiVision.h"
#include "engine/ai/NoiseSource.h"
#include "engine/core/ComponentRegistry.h"

namespace nox {

void RegisterAiComponents(ComponentRegistry& registry) {
  registry.Register<AiMovement>("AiMovement");
  registry.Register<AiVision>("AiVision");
  registry.Register<AiAnimation>("AiAnimation");
  registry.Register<NoiseSource>("NoiseSource");
}

}  // namespace nox
