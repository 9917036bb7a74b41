/*
 * Enters a renderer in the RenderSystem's list while it is enabled. The list is given a bare
 * pointer, so an override of OnEnable or OnDisable must call this one too.
 */
#include "engine/render/Renderer.h"

#include "engine/core/FieldVisitor.h"
#include "engine/render/RenderSystem.h"

namespace nox {

void Renderer::SetMaterial(AssetRef<Material> m) {
  // Later entries, such as overlays, stay.
  if (materials_.empty()) materials_.push_back(std::move(m));
  else materials_.front() = std::move(m);
}

void Renderer::RemoveMaterial(const Material* m) {
  std::erase_if(materials_, [m](const AssetRef<Material>& entry) { return entry.get() == m; });
}

void Renderer::OnEnable() { RenderSystem::Of(engine()).renderers().Add(this); }

void Renderer::OnDisable() { RenderSystem::Of(engine()).renderers().Remove(this); }

void Renderer::VisitFields(FieldVisitor& v) { v.Field("materials", materials_); }

}  // namespace nox
