#pragma once
#include "engine/core/Color.h"
#include "engine/core/Component.h"

namespace nox {

class RectTransform;

// Something drawn in its object's rectangle. With raycastTarget set it also
// catches the pointer: the topmost such element under the pointer receives
// pointer events (or its nearest ancestor that handles them).
class Graphic : public Component {
 public:
  Color color = Color::white();
  bool raycastTarget = true;

  RectTransform* rectTransform() const;
  void VisitFields(FieldVisitor& v) override;
};

}  // namespace nox
