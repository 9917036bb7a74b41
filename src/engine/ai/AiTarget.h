#pragma once
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

namespace nox {

// Something visions may see. Higher priority wins over nearer; the aim
// point sits `aimHeight` above the transform's origin.
struct AiTarget {
  Ref<Transform> transform;
  int priority = 0;
  float aimHeight = 1.0f;
};

}  // namespace nox
