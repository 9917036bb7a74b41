#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Matrix4x4.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Vector3.h"

namespace nox {

// Position, rotation and scale of a scene object relative to its parent,
// with ordered children. World values are cached: a local change or a
// re-parenting marks the transform and its descendants stale, and a read
// recomputes a stale transform from its parent's cached values, so each
// transform is recomputed at most once per change however often it is read.
// A stale transform's descendants are always stale too, which lets marking
// stop at a child that is already stale.
class Transform final : public Component {
 public:
  Transform() = default;
  ~Transform() override;

  Vector3 localPosition() const { return localPosition_; }
  Quaternion localRotation() const { return localRotation_; }
  Vector3 localScale() const { return localScale_; }
  Vector3 localEulerAngles() const { return localRotation_.eulerAngles(); }
  void SetLocalPosition(Vector3 p) { localPosition_ = p; Changed(); }
  void SetLocalRotation(Quaternion q) { localRotation_ = q.normalized(); Changed(); }
  // Stores `q` as given: for a caller holding what SetLocalRotation would
  // store already (the Normalize of its value), so it is not worked out twice.
  void SetNormalizedLocalRotation(Quaternion q) { localRotation_ = q; Changed(); }
  void SetLocalScale(Vector3 s) { localScale_ = s; Changed(); }
  void SetLocalEulerAngles(Vector3 e) { SetLocalRotation(Quaternion::Euler(e)); }

  Vector3 position() const { return world().position; }
  Quaternion rotation() const { return world().rotation; }
  Vector3 eulerAngles() const { return rotation().eulerAngles(); }
  // Product of the scales along the parent chain (exact without skew).
  Vector3 lossyScale() const { return world().scale; }
  void SetPosition(Vector3 p);
  void SetRotation(Quaternion q);
  void SetEulerAngles(Vector3 e) { SetRotation(Quaternion::Euler(e)); }
  void SetPositionAndRotation(Vector3 p, Quaternion q);

  Vector3 forward() const { return rotation() * Vector3::forward(); }
  Vector3 right() const { return rotation() * Vector3::right(); }
  Vector3 up() const { return rotation() * Vector3::up(); }
  // Turns the transform so that forward points along `f` (up stays world up).
  void SetForward(Vector3 f) { SetRotation(Quaternion::LookRotation(f)); }
  void LookAt(Vector3 worldPoint, Vector3 worldUp = Vector3::up());
  void Rotate(Vector3 eulerDegrees);  // about the local axes
  void Translate(Vector3 worldDelta) { SetPosition(position() + worldDelta); }

  Matrix4x4 localToWorldMatrix() const { return world().matrix; }
  Matrix4x4 worldToLocalMatrix() const { return inverseWorld(); }
  Vector3 TransformPoint(Vector3 p) const { return world().matrix.MultiplyPoint3x4(p); }
  Vector3 InverseTransformPoint(Vector3 p) const { return inverseWorld().MultiplyPoint3x4(p); }
  Vector3 TransformDirection(Vector3 d) const { return rotation() * d; }
  Vector3 InverseTransformDirection(Vector3 d) const { return Quaternion::Inverse(rotation()) * d; }

  Transform* parent() const { return parent_; }
  // Re-parents (nullptr for the scene root). With worldPositionStays the
  // world pose is kept, otherwise the local values are.
  void SetParent(Transform* newParent, bool worldPositionStays = true);
  int childCount() const { return static_cast<int>(children_.size()); }
  Transform& GetChild(int index) const { return *children_.at(static_cast<size_t>(index)); }
  const std::vector<Transform*>& children() const { return children_; }
  int GetSiblingIndex() const;
  bool IsChildOf(const Transform& other) const;  // true for itself too
  Transform& root();
  // Depth-first search of the descendants by name, in sibling order.
  Transform* Find(std::string_view name) const;

  // Bumped on every local change; lets systems skip unchanged transforms.
  uint64_t version() const { return version_; }
  // A number no other world values of any transform have had: it changes
  // each time the world values are worked out again (reading it brings them
  // up to date), so what a reader derived from them holds while it stays.
  uint64_t worldStamp() const { return world().stamp; }

  // Told when a watched transform's cached world values go stale (a change
  // to it, to an ancestor or to its parenting), with the tag it was watched
  // with. A read refreshes the cache, so after a read the next change tells
  // again. One watcher at a time; it unwatches before it goes away.
  class Watcher {
   public:
    virtual void WorldPoseStale(int tag) = 0;

   protected:
    ~Watcher() = default;
  };
  void SetWatcher(Watcher* watcher, int tag = 0) {
    watcher_ = watcher;
    watchTag_ = tag;
    CountWatch();
  }
  Watcher* watcher() const { return watcher_; }
  int watchTag() const { return watchTag_; }

  // Across every engine of the process: how many watched transforms have a
  // parent (a write to any ancestor tells their watchers), and a count that
  // every re-parenting bumps. Work that writes transforms off the main
  // thread reads them to know that no write of its own reaches a watcher
  // and that the hierarchy it checked still stands.
  static size_t watchedChildren();
  static uint64_t parentChanges();

  // For a pool writing many roots at once: sets the local position (when
  // given, as SetLocalPosition does) and then the local rotation (when
  // given, stored as given, as SetNormalizedLocalRotation does), with the
  // same versions and stale marks, but leaves this transform's own watcher
  // untold. True when it would have been told: the caller tells it later,
  // in its own order. Only while watchedChildren() is 0, so no stale mark
  // reaches another watcher.
  bool SetLocalPoseUntold(const Vector3* position, const Quaternion* rotation);

  std::string TypeName() const override { return "Transform"; }

 private:
  friend class SceneObject;
  friend class Engine;

  // The world values, valid while `stale` is false; the inverse matrix has a
  // flag of its own since few transforms are ever asked for it.
  struct WorldCache {
    Matrix4x4 matrix;
    Matrix4x4 inverse;
    Quaternion rotation;
    Vector3 position;
    Vector3 scale{1, 1, 1};
    uint64_t stamp = 0;
    bool stale = true;
    bool inverseStale = true;
  };

  const WorldCache& world() const {
    if (world_.stale) Recompute();
    return world_;
  }
  const Matrix4x4& inverseWorld() const;
  void Recompute() const;
  void Changed() {
    ++version_;
    MarkStale();
  }
  void MarkStale();
  void CountWatch();

  Vector3 localPosition_{};
  Quaternion localRotation_{};
  Vector3 localScale_{1, 1, 1};
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  uint64_t version_ = 0;
  Watcher* watcher_ = nullptr;
  int watchTag_ = 0;
  bool countedWatch_ = false;  // in watchedChildren
  mutable WorldCache world_;
};

}  // namespace nox
