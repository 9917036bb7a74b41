#pragma once
#include "engine/core/Component.h"

namespace nox {

// A soft dark disc on the ground under its object: the object's world
// position is the disc's centre and its height is the ground's, so the
// component goes on the object whose origin stands on the floor (a
// fighter's feet). Drawn over the lit ground, under everything standing on it.
class BlobShadow : public Component {
 public:
  float radius = 0.5f;   // world units
  float opacity = 0.5f;  // darkness at the centre, 0..1

  void OnEnable() override;
  void OnDisable() override;
  void VisitFields(FieldVisitor& v) override;
};

}  // namespace nox
