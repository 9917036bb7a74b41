/*
 * Lays an extra material over a body's renderers for a short time after a damaging hit. The damage
 * callback sets the countdown and shows the material; the frame update runs the countdown and
 * takes the material off. One shown flag pairs each adding with one removal.
 */
#include "game/combat/HitFlash.h"

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "game/combat/HealthController.h"

void HitFlash::Start() {
  if (renderers.empty()) {
    std::vector<nox::Renderer*> own;
    sceneObject().GetComponents(own);
    for (nox::Renderer* r : own) renderers.emplace_back(r);
  }
  Follow();
}

void HitFlash::Follow() {
  // Leaves an existing subscription alone, so calling this every frame adds no second one.
  if (health_) return;
  HealthController* found = sceneObject().GetComponentInParent<HealthController>();
  if (!found) return;
  health_ = found;
  // The callback holds a reference instead of `this`, so a hit reported after this component is
  // gone does nothing.
  nox::Ref<HitFlash> self(this);
  damageSub_ = found->OnDamage += [self](float damage, nox::Vector3) {
    if (HitFlash* f = self.get()) f->OnHit(damage);
  };
}

void HitFlash::Unsubscribe() {
  if (HealthController* h = health_.get()) h->OnDamage.Unsubscribe(damageSub_);
  health_ = nullptr;
}

void HitFlash::OnHit(float damage) {
  if (damage <= 0.0f || !isActiveAndEnabled()) return;
  // A hit during a flash only restarts the time, since Show returns early while shown.
  left_ = flashTime;
  Show();
}

void HitFlash::Update() {
  Follow();
  if (!shown_) return;
  left_ -= engine().time().deltaTime;
  if (left_ <= 0.0f) Hide();
}

void HitFlash::Show() {
  if (shown_ || !flashMaterial) return;
  for (const auto& r : renderers)
    if (nox::Renderer* renderer = r.get()) renderer->AddMaterial(flashMaterial);
  shown_ = true;
}

void HitFlash::Hide() {
  if (!shown_) return;
  for (const auto& r : renderers)
    if (nox::Renderer* renderer = r.get()) renderer->RemoveMaterial(flashMaterial.get());
  shown_ = false;
}

// A flash never outlives its component: a body switched off or removed
// mid-flash keeps its own look.
void HitFlash::OnDisable() { Hide(); }

void HitFlash::OnDestroy() { Unsubscribe(); }

void HitFlash::VisitFields(nox::FieldVisitor& v) {
  v.Field("renderers", renderers);
  v.Field("flashMaterial", flashMaterial, nox::kFieldRequired);
  v.Field("flashTime", flashTime, nox::FieldRange{0.0f, 10.0f});
}
