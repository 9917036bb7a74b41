#pragma once
#include "engine/core/Component.h"
#include "engine/core/ScreenInsets.h"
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
  // With a reference resolution: 0 mixes width and height by
  // matchWidthOrHeight; 1 (expand) takes the smaller of the two scales, so
  // the whole reference rectangle fits on the screen in either orientation;
  // 2 (shrink) takes the larger.
  int screenMatchMode = 0;
  // Keeps the canvas rectangle clear of a status bar and cut-outs: the
  // platform's safe area where it reports one, otherwise safeAreaMargin
  // canvas units off the top edge in portrait and off both sides in landscape.
  bool fitSafeArea = false;
  float safeAreaMargin = 0.0f;

  // The scale from canvas units to screen pixels for a screen of this size.
  float ScaleFor(int width, int height) const;
  // Places the canvas over a screen of this size, inside its safe area
  // when fitSafeArea is set.
  void FitScreen(int width, int height, const ScreenInsets* platformSafeArea = nullptr);
  RectTransform& rectTransform() const;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void VisitFields(FieldVisitor& v) override;

 private:
  ScreenInsets SafeInsets(int width, int height, float scale, const ScreenInsets* platform) const;
};

}  // namespace nox
