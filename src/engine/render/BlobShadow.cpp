/*
 * Puts a blob shadow on the render system's shadow list while it is enabled and shows its fields
 * to visitors.
 */
#include "engine/render/BlobShadow.h"

#include "engine/core/FieldVisitor.h"
#include "engine/render/RenderSystem.h"

namespace nox {

void BlobShadow::OnEnable() { RenderSystem::Of(engine()).shadows().Add(this); }

void BlobShadow::OnDisable() { RenderSystem::Of(engine()).shadows().Remove(this); }

void BlobShadow::VisitFields(FieldVisitor& v) {
  v.Field("radius", radius);
  v.Field("opacity", opacity);
}

}  // namespace nox
