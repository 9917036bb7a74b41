#pragma once
#include <vector>

#include "engine/core/Asset.h"
#include "engine/core/Component.h"
#include "engine/render/DrawItem.h"
#include "engine/render/Material.h"

namespace nox {

// Base of everything drawn in the world. Holds the renderer's list of
// material instances; reading it gives the list as it is, and SetMaterials
// replaces it (shared materials stay shared: Clone one to change it alone).
class Renderer : public Component {
 public:
  const std::vector<AssetRef<Material>>& materials() const { return materials_; }
  void SetMaterials(std::vector<AssetRef<Material>> materials) { materials_ = std::move(materials); }
  // The first material, or nullptr.
  Material* material() const { return materials_.empty() ? nullptr : materials_.front().get(); }
  void SetMaterial(AssetRef<Material> m);
  // Appends a material (drawn over the ones before it); removing takes out
  // every entry of that material and keeps the rest in order. Neither
  // allocates once the list has held that many materials.
  void AddMaterial(AssetRef<Material> m) { materials_.push_back(std::move(m)); }
  void RemoveMaterial(const Material* m);

  // Appends what this renderer draws this frame.
  virtual void CollectDrawItems(std::vector<DrawItem>& /*out*/) const {}

  void OnEnable() override;
  void OnDisable() override;
  void VisitFields(FieldVisitor& v) override;

 protected:
  std::vector<AssetRef<Material>> materials_;
};

}  // namespace nox
