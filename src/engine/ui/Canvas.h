#pragma once
#include "engine/core/Component.h"
#include "engine/core/Vector2.h"

namespace nox {

class RectTransform;

// The root of a user interface. A screen canvas (the default) covers the
// screen: its object sits at the screen's centre, scaled so that its
// rectangle spans the screen, and the world positions of everything under
// it are screen pixels (origin bottom-left). With a reference resolution the
// scale follows the screen's size, mixing width and height by
// matchWidthOrHeight (0: width, 1: height); otherwise it is scaleFactor.
// A world canvas (worldSpace) is placed like any object and takes no
// pointer events.
class Canvas : public Component {
 public:
  int sortingOrder = 0;  // higher draws later, on top
  bool worldSpace = false;
  float scaleFactor = 1.0f;
  Vector2 referenceResolution;  // zero: none
  float matchWidthOrHeight = 0.0f;

  // The scale from canvas units to screen pixels for a screen of this size.
  float ScaleFor(int width, int height) const;
  // Places the canvas over a screen of this size.
  void FitScreen(int width, int height);
  RectTransform& rectTransform() const;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void VisitFields(FieldVisitor& v) override;
};

}  // namespace nox
