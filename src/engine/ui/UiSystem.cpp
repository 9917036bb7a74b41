#include "engine/ui/UiSystem.h"

#include <algorithm>
#include <memory>

#include "engine/core/Engine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace nox {
namespace {

// Parents first, each handing its rectangle down, so no node walks up its
// chain for its parent's size.
void RelayoutTree(Transform& t, const RectTransform::Rect& parent) {
  RectTransform::Rect own;
  if (auto* r = t.sceneObject().GetComponent<RectTransform>()) {
    r->Relayout(parent);
    own = r->RectIn(parent);
  }
  for (Transform* child : t.children()) RelayoutTree(*child, own);
}

// The last raycast-target graphic under `p` in drawing order, within this subtree.
void HitTree(Transform& t, Vector2 p, bool root, SceneObject*& hit) {
  SceneObject& o = t.sceneObject();
  if (!o.activeInHierarchy()) return;
  if (!root && o.GetComponent<Canvas>()) return;  // a nested canvas is searched in its own turn
  for (const auto& c : o.components()) {
    auto* g = dynamic_cast<Graphic*>(c.get());
    if (!g || !g->enabled() || !g->raycastTarget) continue;
    RectTransform* r = g->rectTransform();
    if (r && r->ContainsWorldPoint(p)) {
      hit = &o;
      break;
    }
  }
  for (Transform* child : t.children()) HitTree(*child, p, false, hit);
}

// The nearest of the hit object and its ancestors with a behaviour handling `callback`.
SceneObject* HandlerFor(SceneObject* hit, unsigned callback) {
  for (Transform* t = hit ? &hit->transform() : nullptr; t; t = t->parent())
    for (const auto& c : t->sceneObject().components())
      if (auto* b = AsBehaviour(*c); b && b->Handles(callback) && b->isActiveAndEnabled())
        return &t->sceneObject();
  return nullptr;
}

}  // namespace

UiSystem& UiSystem::Of(Engine& engine) {
  if (auto* s = engine.GetSystem<UiSystem>()) return *s;
  return engine.AddSystem(std::make_unique<UiSystem>(engine));
}

const std::vector<Canvas*>& UiSystem::DrawOrder() {
  order_.clear();
  for (Canvas* c : canvases_.items())
    if (c && !c->worldSpace) order_.push_back(c);
  // Insertion sort: stable like std::stable_sort, but it never allocates, and
  // there are only a few canvases.
  for (size_t i = 1; i < order_.size(); ++i)
    for (size_t j = i; j > 0 && order_[j]->sortingOrder < order_[j - 1]->sortingOrder; --j)
      std::swap(order_[j], order_[j - 1]);
  return order_;
}

SceneObject* UiSystem::Raycast(Vector2 screen) {
  SceneObject* hit = nullptr;
  for (Canvas* c : DrawOrder()) HitTree(c->transform(), screen, true, hit);
  return hit;
}

void UiSystem::BeginFrame() {
  Layout();
  RoutePointer();
}

void UiSystem::Layout() {
  const Screen& screen = engine_.screen();
  canvases_.ForEach([&screen](Canvas& c) {
    // A world canvas (a mark over each fighter) is placed like any object:
    // only what it holds is laid out, and most hold nothing.
    if (!c.worldSpace) c.FitScreen(screen.width, screen.height, screen.safeAreaKnown ? &screen.safeArea : nullptr);
    const std::vector<Transform*>& children = c.sceneObject().transform().children();
    if (children.empty()) return;
    const RectTransform::Rect canvas = c.rectTransform().rect();
    for (Transform* child : children) RelayoutTree(*child, canvas);
  });
}

void UiSystem::Send(SceneObject* target, unsigned callback, void (Behaviour::*fn)(const PointerEventData&)) {
  if (!target) return;
  Ref<SceneObject> alive(target);
  const auto& components = target->components();
  for (size_t i = 0; i < components.size() && alive; ++i) {
    auto* b = AsBehaviour(*components[i]);
    if (!b || !b->Handles(callback) || !b->isActiveAndEnabled()) continue;
    engine_.Guard(*b, "pointer event", [&] { (b->*fn)(data_); });
  }
}

void UiSystem::RoutePointer() {
  const Input& in = engine_.input();
  const Vector2 pos = in.mousePosition();
  const bool down = in.GetMouseButtonDown(0);
  const bool up = in.GetMouseButtonUp(0);
  if (!down && !up && !held_) {
    data_.position = pos;
    return;
  }
  data_.delta = pos - data_.position;
  data_.position = pos;
  data_.pointerCurrentRaycast = Ref<SceneObject>(Raycast(pos));

  if (down) {
    SceneObject* hit = data_.pointerCurrentRaycast.get();
    held_ = true;
    data_.delta = Vector2::zero();
    data_.pressPosition = pos;
    data_.dragging = false;
    SceneObject* press = HandlerFor(hit, Behaviour::kPointerDown);
    if (!press) press = HandlerFor(hit, Behaviour::kPointerUp);
    data_.pointerPress = Ref<SceneObject>(press);
    data_.pointerDrag =
        Ref<SceneObject>(HandlerFor(hit, Behaviour::kBeginDrag | Behaviour::kDrag | Behaviour::kEndDrag));
    Send(press, Behaviour::kPointerDown, &Behaviour::OnPointerDown);
  }

  if (held_ && data_.pointerDrag) {
    SceneObject* drag = data_.pointerDrag.get();
    if (!data_.dragging && (pos - data_.pressPosition).magnitude() >= dragThreshold) {
      data_.dragging = true;
      Send(drag, Behaviour::kBeginDrag, &Behaviour::OnBeginDrag);
    }
    if (data_.dragging && !(data_.delta == Vector2::zero())) Send(data_.pointerDrag.get(), Behaviour::kDrag, &Behaviour::OnDrag);
  }

  if (up && held_) {
    held_ = false;
    Send(data_.pointerPress.get(), Behaviour::kPointerUp, &Behaviour::OnPointerUp);
    if (data_.dragging) Send(data_.pointerDrag.get(), Behaviour::kEndDrag, &Behaviour::OnEndDrag);
    data_.dragging = false;
    data_.pointerPress = Ref<SceneObject>();
    data_.pointerDrag = Ref<SceneObject>();
  }
}

}  // namespace nox
