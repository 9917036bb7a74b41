#include "engine/core/Transform.h"

#include <algorithm>
#include <atomic>
#include <cstring>

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"

namespace nox {

namespace {

// Four floats added and multiplied lane by lane, each lane exactly as the
// scalar operation would round it.
using Column = float __attribute__((vector_size(16)));

Column LoadColumn(const float* p) {
  Column c;
  std::memcpy(&c, p, sizeof c);
  return c;
}

// The product of two affine matrices (last rows 0 0 0 1), term for term the
// sums of the general product without its terms that are zero, a column of
// three rows at a time: the same values as the sums one element at a time.
Matrix4x4 AffineProduct(const Matrix4x4& a, const Matrix4x4& b) {
  const Column a0 = LoadColumn(a.m), a1 = LoadColumn(a.m + 4), a2 = LoadColumn(a.m + 8), a3 = LoadColumn(a.m + 12);
  Matrix4x4 r;
  for (int c = 0; c < 4; ++c) {
    const float* bc = b.m + 4 * c;
    Column s = a0 * bc[0] + a1 * bc[1] + a2 * bc[2];
    if (c == 3) s += a3;
    std::memcpy(r.m + 4 * c, &s, 3 * sizeof(float));  // the last row stays 0 0 0 1
  }
  return r;
}

}  // namespace

namespace {

// Stamps are unique across transforms and engines, so a reader keyed to one
// never mistakes another transform's values, even one made at the same address.
std::atomic<uint64_t> nextWorldStamp{1};

std::atomic<size_t> watchedWithParent{0};
std::atomic<uint64_t> reparentings{0};

}  // namespace

// An object being freed leaves its parent without CountWatch; it is counted
// until it goes, which only errs on the safe side.
Transform::~Transform() {
  if (countedWatch_) watchedWithParent.fetch_sub(1, std::memory_order_relaxed);
}

size_t Transform::watchedChildren() { return watchedWithParent.load(std::memory_order_relaxed); }

uint64_t Transform::parentChanges() { return reparentings.load(std::memory_order_relaxed); }

void Transform::CountWatch() {
  const bool counted = watcher_ && parent_;
  if (counted == countedWatch_) return;
  countedWatch_ = counted;
  if (counted) watchedWithParent.fetch_add(1, std::memory_order_relaxed);
  else watchedWithParent.fetch_sub(1, std::memory_order_relaxed);
}

// The parent is made current first, so a chain of stale transforms is
// recomputed once from the top down.
void Transform::Recompute() const {
  WorldCache& w = world_;
  w.stamp = nextWorldStamp.fetch_add(1, std::memory_order_relaxed);
  Matrix4x4 local = Matrix4x4::TRS(localPosition_, localRotation_, localScale_);
  if (parent_) {
    const WorldCache& p = parent_->world();
    w.matrix = AffineProduct(p.matrix, local);
    // The product's last column is the parent's matrix applied to the local
    // position, with the same sums as MultiplyPoint3x4.
    w.position = {w.matrix.m[12], w.matrix.m[13], w.matrix.m[14]};
    w.rotation = p.rotation * localRotation_;
    w.scale = Vector3::Scale(p.scale, localScale_);
  } else {
    w.matrix = local;
    w.position = localPosition_;
    w.rotation = localRotation_;
    w.scale = localScale_;
  }
  w.stale = false;
  w.inverseStale = true;
}

const Matrix4x4& Transform::inverseWorld() const {
  const WorldCache& w = world();
  if (w.inverseStale) {
    world_.inverse = w.matrix.inverseAffine();
    world_.inverseStale = false;
  }
  return world_.inverse;
}

void Transform::MarkStale() {
  if (world_.stale) return;  // its descendants are stale already
  world_.stale = true;
  if (watcher_) watcher_->WorldPoseStale(watchTag_);
  for (Transform* c : children_) c->MarkStale();
}

bool Transform::SetLocalPoseUntold(const Vector3* position, const Quaternion* rotation) {
  if (position) {
    localPosition_ = *position;
    ++version_;
  }
  if (rotation) {
    localRotation_ = *rotation;
    ++version_;
  }
  if ((!position && !rotation) || world_.stale) return false;
  world_.stale = true;
  for (Transform* c : children_) c->MarkStale();
  return watcher_ != nullptr;
}

void Transform::SetPosition(Vector3 p) {
  SetLocalPosition(parent_ ? parent_->InverseTransformPoint(p) : p);
}

void Transform::SetRotation(Quaternion q) {
  SetLocalRotation(parent_ ? Quaternion::Inverse(parent_->rotation()) * q : q);
}

void Transform::SetPositionAndRotation(Vector3 p, Quaternion q) {
  SetPosition(p);
  SetRotation(q);
}

void Transform::LookAt(Vector3 worldPoint, Vector3 worldUp) {
  Vector3 d = worldPoint - position();
  if (d.sqrMagnitude() > 1e-12f) SetRotation(Quaternion::LookRotation(d, worldUp));
}

void Transform::Rotate(Vector3 e) { SetLocalRotation(localRotation_ * Quaternion::Euler(e)); }

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
  if (newParent == parent_) return;
  if (newParent && newParent->IsChildOf(*this)) return;  // would make a cycle
  // An object being removed keeps its place, and nothing joins one: a child
  // moved out would stay in the new parent's list after it is freed, and a
  // child moved in would outlive its parent.
  SceneObject& self = sceneObject();
  if (self.freeing_ || (newParent && newParent->sceneObject().freeing_)) {
    const SceneObject& dying = self.freeing_ ? self : newParent->sceneObject();
    self.engine().log().Error("'" + self.name + "' cannot be reparented while '" + dying.name +
                              "' is being removed; it keeps its parent");
    return;
  }
  Vector3 wp = position();
  Quaternion wr = rotation();
  Vector3 ws = lossyScale();
  if (parent_) std::erase(parent_->children_, this);
  parent_ = newParent;
  if (parent_) parent_->children_.push_back(this);
  reparentings.fetch_add(1, std::memory_order_relaxed);
  CountWatch();
  MarkStale();
  if (worldPositionStays) {
    SetPosition(wp);
    SetRotation(wr);
    Vector3 ps = parent_ ? parent_->lossyScale() : Vector3::one();
    auto safe = [](float a, float b) { return b != 0.0f ? a / b : a; };
    SetLocalScale({safe(ws.x, ps.x), safe(ws.y, ps.y), safe(ws.z, ps.z)});
  }
  ++version_;
  sceneObject().engine().OnParentChanged(sceneObject());
}

int Transform::GetSiblingIndex() const {
  if (!parent_) return 0;
  auto it = std::find(parent_->children_.begin(), parent_->children_.end(), this);
  return static_cast<int>(it - parent_->children_.begin());
}

bool Transform::IsChildOf(const Transform& other) const {
  for (const Transform* t = this; t; t = t->parent_)
    if (t == &other) return true;
  return false;
}

Transform& Transform::root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return *t;
}

Transform* Transform::Find(std::string_view name) const {
  for (Transform* c : children_) {
    if (c->sceneObject().name == name) return c;
    if (Transform* t = c->Find(name)) return t;
  }
  return nullptr;
}

}  // namespace nox
