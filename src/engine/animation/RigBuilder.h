#pragma once
#include "engine/animation/Rig.h"
#include "engine/core/Component.h"

namespace nox {

// Builds the rig's bones as child objects of its own object, at their rest
// poses, when it wakes. A copy of an object whose bones are already built
// (a template copy) keeps the copied bones and builds nothing.
class RigBuilder : public Component {
 public:
  AssetRef<Rig> rig;

  // Builds the bones now unless they exist; true when it built them.
  bool Build();

  void Awake() override { Build(); }
  void VisitFields(FieldVisitor& v) override;
};

}  // namespace nox
