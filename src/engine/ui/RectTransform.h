#pragma once
#include "engine/core/Component.h"
#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"

namespace nox {

// A rectangle in its parent rectangle: anchors (shares of the parent's
// size), a pivot (share of its own size), the pivot's offset from the anchor
// point (anchoredPosition) and the size beyond the anchors' span
// (sizeDelta). The object's Transform keeps the position: anchoredPosition
// reads and writes its local position, and a parent that changes size moves
// its children with their anchors. Under a screen canvas world positions
// are screen pixels.
class RectTransform : public Component {
 public:
  struct Rect {
    float x = 0, y = 0, width = 0, height = 0;  // x, y: the lower-left corner
    Vector2 min() const { return {x, y}; }
    Vector2 max() const { return {x + width, y + height}; }
    Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    bool Contains(Vector2 p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
  };

  Vector2 anchorMin{0.5f, 0.5f};
  Vector2 anchorMax{0.5f, 0.5f};
  Vector2 pivot{0.5f, 0.5f};
  Vector2 sizeDelta{100.0f, 100.0f};

  Vector2 anchoredPosition() const;
  void SetAnchoredPosition(Vector2 p);

  // The rectangle in the object's local frame (the pivot at the origin).
  Rect rect() const;
  // The four corners in world space: lower-left, upper-left, upper-right, lower-right.
  void GetWorldCorners(Vector3 corners[4]) const;
  // True when the world point (a screen pixel under a screen canvas) lies in the rectangle, edges included.
  bool ContainsWorldPoint(Vector2 p) const;
  // The parent's rectangle in the parent's local frame; empty without a rectangular parent.
  Rect parentRect() const;

  // Follows a change of the parent's size; the UI system calls this each frame, parents first.
  void Relayout();
  // The same, for a walk down the tree that already knows the parent's
  // rectangle (what parentRect() answers).
  void Relayout(const Rect& parent);
  // What rect() answers when the parent's rectangle is `parent`.
  Rect RectIn(const Rect& parent) const;

  void Awake() override;
  void VisitFields(FieldVisitor& v) override;

 private:
  Vector2 AnchorReference() const { return AnchorReferenceIn(parentRect()); }
  Vector2 AnchorReferenceIn(const Rect& parent) const;
  bool HasRectParent() const;
  Vector2 anchoredPosition_;  // the design value, applied when the component wakes
  Vector2 reference_;         // anchor point the local position was last placed against
  bool placed_ = false;
};

}  // namespace nox
