#pragma once
#include <cstdint>

#include "engine/core/Behaviour.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/Ref.h"

namespace nox {
class Label;
}

// A dark copy behind a label in the world (a level mark), so that its text
// reads on light ground as well as on dark bodies. After every frame the
// `shadow` label shows the `source` label's text at the source's place and
// turn, moved `offset` world units toward the lower right of the source's
// face (the screen's, for a mark turned to the camera), and is switched off
// while the source is hidden. Marks are drawn in the order their canvases
// were enabled, so the shadow's object comes before the source's in its file.
class LabelShadow : public nox::Behaviour {
 public:
  void LateUpdate() override;
  void VisitFields(nox::FieldVisitor& v) override;

 private:
  // What the last placing read and left: while the source's and the
  // parent's world values, the offset and the shadow's own pose are as they
  // were, placing again would write nothing, so it is not worked out.
  struct Placed {
    const nox::Transform* source = nullptr;
    const nox::Transform* parent = nullptr;
    uint64_t sourceStamp = 0, parentStamp = 0, version = 0;
    float offset = 0.0f;
    bool known = false;
  };
  bool SamePlace(const Placed& now) const;

  nox::Ref<nox::Label> source;
  nox::Ref<nox::Label> shadow;
  float offset = 0.03f;
  Placed placed_;
};
