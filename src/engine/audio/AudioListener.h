#pragma once
#include "engine/core/Component.h"

namespace nox {

// The ears of spatial sounds: distance and side are measured from its
// object (the camera's follow point). The first enabled one is used.
class AudioListener final : public Component {
 public:
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace nox
