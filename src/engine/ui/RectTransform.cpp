/*
 * Derives rectangles from the parent's rectangle and keeps the Transform's local position in step
 * with the anchors. reference_ records the anchor point last used, so Relayout can move the object
 * by the anchor's shift alone. Until placed_ is set, anchoredPosition_ holds the design value;
 * from then on the position is read back from the Transform.
 */
#include "engine/ui/RectTransform.h"

#include "engine/core/FieldVisitor.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"

namespace nox {

RectTransform::Rect RectTransform::parentRect() const {
  Transform* parent = transform().parent();
  if (!parent) return {};
  auto* r = parent->sceneObject().GetComponent<RectTransform>();
  return r ? r->rect() : Rect{};
}

RectTransform::Rect RectTransform::rect() const { return RectIn(parentRect()); }

RectTransform::Rect RectTransform::RectIn(const Rect& p) const {
  // A parent 400 wide with anchors 0.25 to 0.75 and sizeDelta 20 gives 220; with a pivot of 0.5
  // the left edge is at -110.
  float w = p.width * (anchorMax.x - anchorMin.x) + sizeDelta.x;
  float h = p.height * (anchorMax.y - anchorMin.y) + sizeDelta.y;
  return {-pivot.x * w, -pivot.y * h, w, h};
}

Vector2 RectTransform::AnchorReferenceIn(const Rect& p) const {
  // The pivot picks a point between the anchors: for anchors 0.25 to 0.75, pivot 0 gives 0.25 and
  // pivot 0.5 gives 0.5.
  Vector2 share(anchorMin.x + (anchorMax.x - anchorMin.x) * pivot.x, anchorMin.y + (anchorMax.y - anchorMin.y) * pivot.y);
  return {p.x + p.width * share.x, p.y + p.height * share.y};
}

Vector2 RectTransform::anchoredPosition() const {
  if (!placed_) return anchoredPosition_;
  // Computed from the Transform, so moves made directly on it are included.
  return transform().localPosition().xy() - reference_;
}

void RectTransform::SetAnchoredPosition(Vector2 p) {
  reference_ = AnchorReference();
  placed_ = true;
  Vector3 local = transform().localPosition();
  // Depth is not part of the layout, so z is kept.
  transform().SetLocalPosition(Vector3(reference_.x + p.x, reference_.y + p.y, local.z));
}

void RectTransform::Relayout() { Relayout(parentRect()); }

void RectTransform::Relayout(const Rect& parent) {
  Vector2 now = AnchorReferenceIn(parent);
  if (!placed_) {
    SetAnchoredPosition(anchoredPosition_);
    return;
  }
  // An unmoved anchor means no write to the Transform.
  if (now == reference_) return;
  Vector3 local = transform().localPosition();
  // Adds only the difference, so an anchor going from 100 to 150 moves the object by 50 and keeps
  // offsets set through the Transform.
  transform().SetLocalPosition(Vector3(local.x + now.x - reference_.x, local.y + now.y - reference_.y, local.z));
  reference_ = now;
}

void RectTransform::Awake() {
  // SetAnchoredPosition or Relayout may have run before waking; the design offset must not be
  // applied twice.
  if (placed_) return;
  // Without a rectangular parent there is nothing to anchor to: the object
  // stays where its transform puts it (a world canvas above a character),
  // moved only by an anchored position the assets give.
  if (!HasRectParent()) {
    Vector3 local = transform().localPosition();
    // With a zero reference, anchoredPosition() equals the local position.
    reference_ = Vector2::zero();
    placed_ = true;
    transform().SetLocalPosition(Vector3(local.x + anchoredPosition_.x, local.y + anchoredPosition_.y, local.z));
    return;
  }
  SetAnchoredPosition(anchoredPosition_);
}

bool RectTransform::HasRectParent() const {
  Transform* parent = transform().parent();
  return parent && parent->sceneObject().GetComponent<RectTransform>();
}

void RectTransform::GetWorldCorners(Vector3 corners[4]) const {
  Rect r = rect();
  const Transform& t = transform();
  corners[0] = t.TransformPoint(Vector3(r.x, r.y, 0));
  corners[1] = t.TransformPoint(Vector3(r.x, r.y + r.height, 0));
  corners[2] = t.TransformPoint(Vector3(r.x + r.width, r.y + r.height, 0));
  corners[3] = t.TransformPoint(Vector3(r.x + r.width, r.y, 0));
}

bool RectTransform::ContainsWorldPoint(Vector2 p) const {
  // The point has no depth, so it borrows the object's own z before going into the local frame.
  Vector3 local = transform().InverseTransformPoint(Vector3(p.x, p.y, transform().position().z));
  return rect().Contains(local.xy());
}

void RectTransform::VisitFields(FieldVisitor& v) {
  // Refreshes the stored value, so a visitor that reads gets the current position and not the
  // design value.
  if (placed_) anchoredPosition_ = anchoredPosition();
  Vector2 before = anchoredPosition_;
  v.Field("anchorMin", anchorMin);
  v.Field("anchorMax", anchorMax);
  v.Field("pivot", pivot);
  v.Field("sizeDelta", sizeDelta);
  v.Field("anchoredPosition", anchoredPosition_);
  // Moves the object only if the visitor changed the position. Changed anchors take effect at the
  // next Relayout.
  if (placed_ && !(anchoredPosition_ == before)) SetAnchoredPosition(anchoredPosition_);
}

}  // namespace nox
