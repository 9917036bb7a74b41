/*
 * Finds the rectangle a graphic is drawn in and exposes its colour and pointer flag to field
 * visitors.
 */
#include "engine/ui/Graphic.h"

#include "engine/core/FieldVisitor.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/RectTransform.h"

namespace nox {

// Null when the object has no RectTransform.
RectTransform* Graphic::rectTransform() const { return GetComponent<RectTransform>(); }

void Graphic::VisitFields(FieldVisitor& v) {
  v.Field("color", color);
  v.Field("raycastTarget", raycastTarget);
}

}  // namespace nox
