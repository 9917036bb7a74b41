/*
 * Fits a screen canvas to the screen by working out a scale, taking off the safe-area insets, then
 * setting the rectangle's size in canvas units and the transform's pose in pixels. FitScreen
 * drives these steps and can be repeated, as it writes only pose values that changed. Awake does a
 * first fit, while enabling and disabling add the canvas to the UI system's list and remove it.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/Engine.h"
#include "engine/core/FieldVisitor.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

namespace nox {

namespace {

template <class T>
bool SameBits(const T& a, const T& b) {
  return std::memcmp(&a, &b, sizeof(T)) == 0;
}

}  // namespace

float Canvas::ScaleFor(int width, int height) const {
  if (referenceResolution.x <= 0.0f || referenceResolution.y <= 0.0f) return scaleFactor;
  // Log-space mix, so that matching halfway treats growth in either direction alike.
  float w = std::log2(static_cast<float>(width) / referenceResolution.x);
  // For an 800x300 reference on a 1600x1200 screen, w is 1 and h is 2. Mode 1 gives scale 2, mode
  // 2 gives 4, and an even mix gives 2^1.5, about 2.83.
  float h = std::log2(static_cast<float>(height) / referenceResolution.y);
  if (screenMatchMode == 1) return std::exp2(std::min(w, h));
  if (screenMatchMode == 2) return std::exp2(std::max(w, h));
  return std::exp2(w + (h - w) * matchWidthOrHeight);
}

ScreenInsets Canvas::SafeInsets(int width, int height, float scale, const ScreenInsets* platform) const {
  if (!fitSafeArea) return {};
  if (platform) return *platform;
  ScreenInsets in;
  // The margin is in canvas units but insets are in pixels, hence the scale.
  float margin = safeAreaMargin * scale;
  // A square screen counts as portrait.
  if (height >= width) in.top = margin;
  else in.left = in.right = margin;
  return in;
}

// Adds the component if the object lacks one, so even this const call can change the object.
RectTransform& Canvas::rectTransform() const {
  if (auto* r = GetComponent<RectTransform>()) return *r;
  return sceneObject().AddComponent<RectTransform>();
}

void Canvas::FitScreen(int width, int height, const ScreenInsets* platformSafeArea) {
  if (worldSpace) return;
  float s = ScaleFor(width, height);
  // The size below is divided by s, so a zero or negative scale falls back to 1.
  if (s <= 0.0f) s = 1.0f;
  ScreenInsets in = SafeInsets(width, height, s, platformSafeArea);
  // Insets wider than the screen still leave one pixel, keeping the size positive.
  float w = std::max(1.0f, static_cast<float>(width) - in.left - in.right);
  float h = std::max(1.0f, static_cast<float>(height) - in.top - in.bottom);
  RectTransform& r = rectTransform();
  r.anchorMin = r.anchorMax = r.pivot = Vector2(0.5f, 0.5f);
  r.sizeDelta = Vector2(w / s, h / s);
  // A screen canvas may sit under another object (kept across scene loads),
  // so its world pose is set and its parent's scale divided out.
  Vector3 parentScale = transform().parent() ? transform().parent()->lossyScale() : Vector3::one();
  // A parent flattened to almost zero scale is treated as scale 1 to avoid dividing by zero.
  auto safe = [](float v) { return std::fabs(v) > 1e-12f ? v : 1.0f; };
  // Each frame fits the canvas again; values it already has are not written,
  // so an unchanged screen leaves the whole interface's cached poses valid.
  Transform& t = transform();
  const Transform* parent = t.parent();
  const Quaternion rotation =
      parent ? Quaternion::Inverse(parent->rotation()) * Quaternion::identity() : Quaternion::identity();
  if (!SameBits(rotation.normalized(), t.localRotation())) t.SetLocalRotation(rotation);
  const Vector3 scale(s / safe(parentScale.x), s / safe(parentScale.y), 1.0f / safe(parentScale.z));
  if (!SameBits(scale, t.localScale())) t.SetLocalScale(scale);
  // Centre of the area left by the insets: 1080x1920 with 100 off the top gives (540, 910).
  const Vector3 at(in.left + w * 0.5f, in.bottom + h * 0.5f, 0.0f);
  const Vector3 local = parent ? parent->InverseTransformPoint(at) : at;
  if (!SameBits(local, t.localPosition())) t.SetLocalPosition(local);
}

void Canvas::Awake() {
  rectTransform();
  const Screen& screen = engine().screen();
  // Null tells SafeInsets to use safeAreaMargin instead.
  FitScreen(screen.width, screen.height, screen.safeAreaKnown ? &screen.safeArea : nullptr);
}

void Canvas::OnEnable() { UiSystem::Of(engine()).canvases().Add(this); }

void Canvas::OnDisable() { UiSystem::Of(engine()).canvases().Remove(this); }

void Canvas::VisitFields(FieldVisitor& v) {
  v.Field("sortingOrder", sortingOrder);
  v.Field("worldSpace", worldSpace);
  v.Field("scaleFactor", scaleFactor);
  v.Field("referenceResolution", referenceResolution);
  v.Field("matchWidthOrHeight", matchWidthOrHeight);
  v.Field("screenMatchMode", screenMatchMode);
  v.Field("fitSafeArea", fitSafeArea);
  v.Field("safeAreaMargin", safeAreaMargin);
}

}  // namespace nox
