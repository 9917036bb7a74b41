#pragma once
#include <vector>

#include "engine/core/Asset.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Callbacks.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/Ref.h"
#include "engine/core/Vector3.h"

namespace nox {
class Material;
class Renderer;
}  // namespace nox
class HealthController;

// A struck fighter lights up: for `flashTime` seconds after each hit that
// takes health, `flashMaterial` (a colour above 1 brightens what it covers)
// is drawn over each of `renderers` (the renderers on this object when the
// list is empty). The fighter is the nearest health component on this object
// or above it, looked up again once it is gone, so a released host's body
// goes on flashing for the follower it became.
class HitFlash : public nox::Behaviour {
 public:
  bool flashing() const { return shown_; }

  void Start() override;
  void Update() override;
  void OnDisable() override;
  void OnDestroy() override;
  void VisitFields(nox::FieldVisitor& v) override;

 private:
  void Follow();
  void Unsubscribe();
  void OnHit(float damage);
  void Show();
  void Hide();

  std::vector<nox::Ref<nox::Renderer>> renderers;
  nox::AssetRef<nox::Material> flashMaterial;
  float flashTime = 0.1f;

  nox::Ref<HealthController> health_;
  nox::Multicast<float, nox::Vector3>::Id damageSub_ = 0;
  float left_ = 0.0f;
  bool shown_ = false;
};
