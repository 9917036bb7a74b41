/*
 * Keeps the fill amount within 0 to 1, whether it is set directly or through a field visitor.
 */
#include "engine/ui/Image.h"

#include "engine/core/FieldVisitor.h"
#include "engine/core/Mathf.h"

namespace nox {

void Image::SetFillAmount(float value) { fillAmount_ = Mathf::Clamp01(value); }

void Image::VisitFields(FieldVisitor& v) {
  Graphic::VisitFields(v);
  v.Field("sprite", sprite);
  v.Field("type", type);
  v.Field("fillMethod", fillMethod);
  v.Field("fillOrigin", fillOrigin);
  v.Field("preserveAspect", preserveAspect);
  v.Field("fillAmount", fillAmount_);
  // A visitor can write the member without SetFillAmount, so it is clamped again: 1.5 becomes 1.
  fillAmount_ = Mathf::Clamp01(fillAmount_);
}

}  // namespace nox
