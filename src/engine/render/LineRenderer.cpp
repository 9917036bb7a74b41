/*
 * Stores a line's points and lists it with the render system while enabled, in addition to what
 * the Renderer base does.
 */
#include "engine/render/LineRenderer.h"

#include "engine/core/FieldVisitor.h"
#include "engine/core/Transform.h"
#include "engine/render/RenderSystem.h"

namespace nox {

// A negative count empties the line; growing keeps the existing points and appends default ones.
void LineRenderer::SetPositionCount(int count) { points_.resize(count > 0 ? static_cast<size_t>(count) : 0); }

void LineRenderer::SetPosition(int index, Vector3 p) {
  // Writing never grows the list, so SetPositionCount must come first; an index out of range is
  // ignored.
  if (index >= 0 && index < positionCount()) points_[static_cast<size_t>(index)] = p;
}

Vector3 LineRenderer::GetPosition(int index) const {
  if (index < 0 || index >= positionCount()) return {};
  return points_[static_cast<size_t>(index)];
}

Vector3 LineRenderer::WorldPoint(int index) const {
  Vector3 p = GetPosition(index);
  // Local points are transformed only on reading, so the line follows its object.
  return useWorldSpace ? p : transform().TransformPoint(p);
}

void LineRenderer::OnEnable() {
  Renderer::OnEnable();
  RenderSystem::Of(engine()).lines().Add(this);
}

void LineRenderer::OnDisable() {
  Renderer::OnDisable();
  RenderSystem::Of(engine()).lines().Remove(this);
}

void LineRenderer::VisitFields(FieldVisitor& v) {
  Renderer::VisitFields(v);
  v.Field("startWidth", startWidth);
  v.Field("endWidth", endWidth);
  v.Field("color", color);
  v.Field("useWorldSpace", useWorldSpace);
  v.Field("loop", loop);
  v.Field("positions", points_);
}

}  // namespace nox
