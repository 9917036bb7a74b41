/*
 * Turns the canvases of the UI system into rect and text draws, once per Collect. World canvases
 * are walked as they are met, screen canvases afterwards in sorted order. Walk goes down the
 * object tree and hands each enabled image or label to AddImage or AddLabel. Label strings live in
 * a pool that the draws point into, so a list must be used up before the next Collect rewrites
 * them.
 */
#include "engine/gfx/UiDrawSource.h"

#include <algorithm>
#include <utility>

#include "engine/core/Engine.h"
#include "engine/gfx/DrawList.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

namespace nox {
namespace {

// Sprites are asset names; round ones draw with the built-in disc or ring.
Sprite SpriteFor(const std::string& name) {
  auto has = [&](const char* word) { return name.find(word) != std::string::npos; };
  // Ring words are tested first, so "CircleOutline" gives a ring and not a disc. The match is
  // case-sensitive: "RING" falls through to White.
  if (has("Ring") || has("ring") || has("Outline") || has("outline")) return Sprite::Ring;
  if (has("Circle") || has("circle") || has("Knob") || has("knob") || has("Disc") || has("disc")) return Sprite::Circle;
  return Sprite::White;
}

FillMode FillFor(const Image& image) {
  if (image.type != ImageType::Filled) return FillMode::None;
  switch (image.fillMethod) {
    case FillMethod::Horizontal: return FillMode::Horizontal;
    case FillMethod::Vertical: return FillMode::Vertical;
    case FillMethod::Radial360: return FillMode::Radial;
  }
  return FillMode::None;
}

// A pressed button darkens the images on its object, so a press shows.
Color PressedLook(const Image& image) {
  // The button must sit on the same object as the image; alpha is kept, so a press changes
  // brightness but not transparency.
  Color c = image.color;
  const Button* button = image.GetComponent<Button>();
  if (!button || !button->pressed()) return c;
  return {c.r * 0.6f, c.g * 0.6f, c.b * 0.6f, c.a};
}

}  // namespace

// Hands out the next pooled string, adding one only when all are taken. It may still hold an older
// text, so the caller must overwrite it.
std::string& UiDrawSource::NextText() {
  if (used_ == texts_.size()) texts_.emplace_back();
  return texts_[used_++];
}

void UiDrawSource::Collect(Engine& engine, DrawList& list) {
  // Makes all pooled strings free again while keeping their memory.
  used_ = 0;
  // Looked up, never added: this runs inside the engine's walk over its systems.
  UiSystem* found = engine.GetSystem<UiSystem>();
  if (!found) return;
  UiSystem& ui = *found;
  // Screen canvases by sorting order, stable, sorted in place by insertion
  // (there are few, and a library sort would allocate every frame).
  order_.clear();
  for (Canvas* c : ui.canvases().items()) {
    if (!c) continue;
    if (c->worldSpace) {
      Walk(c->transform(), true, list);
      continue;
    }
    order_.push_back(c);
    // Moves the new canvas forward past those with a higher order: after 0 and 5, a 3 swaps once
    // to give 0, 3, 5. The strict > keeps equal orders as they came.
    for (size_t i = order_.size() - 1; i > 0 && order_[i - 1]->sortingOrder > c->sortingOrder; --i)
      std::swap(order_[i - 1], order_[i]);
  }
  for (Canvas* c : order_) Walk(c->transform(), false, list);
}

void UiDrawSource::Walk(const Transform& t, bool world, DrawList& list) {
  const SceneObject& o = t.sceneObject();
  // An inactive object hides its whole subtree, while a disabled component below is skipped alone.
  if (!o.activeInHierarchy()) return;
  for (const auto& c : o.components()) {
    if (!c->enabled()) continue;
    // Images on world canvases are not drawn; only their labels are.
    if (const auto* image = dynamic_cast<const Image*>(c.get()); image && !world) AddImage(*image, list);
    if (const auto* label = dynamic_cast<const Label*>(c.get())) AddLabel(*label, world, list);
  }
  for (const Transform* child : t.children()) Walk(*child, world, list);
}

void UiDrawSource::AddImage(const Image& image, DrawList& list) {
  const RectTransform* rt = image.rectTransform();
  if (!rt || image.color.a <= 0.0f) return;
  Vector3 corners[4];
  rt->GetWorldCorners(corners);
  RectDraw r;
  // World corners come lower-left, upper-left, upper-right, lower-right; the
  // quad takes them counter-clockwise from the lower-left.
  const int order[4] = {0, 3, 2, 1};
  // Grows a box around the four corners, so a rotated image gets upright bounds besides its true
  // quad.
  float x0 = corners[0].x, y0 = corners[0].y, x1 = x0, y1 = y0;
  for (int i = 0; i < 4; ++i) {
    const Vector3& c = corners[order[i]];
    r.corners[i] = Vector2(c.x, c.y);
    x0 = std::min(x0, c.x), y0 = std::min(y0, c.y), x1 = std::max(x1, c.x), y1 = std::max(y1, c.y);
  }
  r.quad = true;
  r.x = x0;
  r.y = y0;
  r.width = x1 - x0;
  r.height = y1 - y0;
  r.color = PressedLook(image);
  r.sprite = SpriteFor(image.sprite);
  r.fill = FillFor(image);
  r.fillAmount = image.fillAmount();
  list.AddRect(r);
}

void UiDrawSource::AddLabel(const Label& label, bool world, DrawList& list) {
  const RectTransform* rt = label.rectTransform();
  if (!rt || label.text().empty()) return;
  std::string& text = NextText();
  Color colour = label.color;
  // A rich label is joined into one string and drawn in a single colour, that of its first run, or
  // the label's own when there are no runs.
  if (label.richText) {
    runs_.clear();
    label.GetRuns(runs_);
    text.clear();
    for (const Label::Run& run : runs_) text += run.text;
    if (!runs_.empty()) colour = runs_.front().color;
  } else {
    text = label.text();
  }
  // Runs can join to nothing even when the label's text is not empty.
  if (text.empty()) return;
  Vector3 corners[4];
  rt->GetWorldCorners(corners);
  TextDraw t;
  t.text = text;
  t.color = colour;
  if (world) {
    t.inWorld = true;
    // Corners 0 and 2 are diagonal, so their mean is the rectangle's centre, however it is turned.
    t.world = (corners[0] + corners[2]) * 0.5f;
    t.worldSize = label.fontSize * label.transform().lossyScale().y;
    list.AddText(t);
    return;
  }
  float scale = label.transform().lossyScale().y;
  t.pixelSize = label.fontSize * scale;
  t.wrapWidth = corners[2].x - corners[0].x;
  float middle = (corners[0].y + corners[2].y) * 0.5f;
  // With font size 20 and scale 2 the text is 40 pixels high, and y lies 14 below the middle.
  t.screen.y = middle - t.pixelSize * 0.35f;  // the cap height's middle sits on the rect's middle
  // The anchor x is the rectangle's left edge, centre or right edge, and must match the align
  // value set beside it.
  switch (label.alignment) {
    case TextAlignment::Left: t.screen.x = corners[0].x; t.align = TextAlign::Left; break;
    case TextAlignment::Center: t.screen.x = (corners[0].x + corners[2].x) * 0.5f; t.align = TextAlign::Center; break;
    case TextAlignment::Right: t.screen.x = corners[2].x; t.align = TextAlign::Right; break;
  }
  list.AddText(t);
}

}  // namespace nox
