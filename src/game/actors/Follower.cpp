/*
 * Copies a target's position onto this object and ties its life to the target's through a listener
 * on the target's tracker. SetTarget is the one place that subscribes and LeaveTracker the one
 * that unsubscribes, so at most one listener is held at a time.
 */
#include "game/actors/Follower.h"

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "game/hud/TransformStateTracker.h"

void Follower::SetTarget(const nox::Ref<nox::Transform>& value) {
  LeaveTracker();
  target = value;
  nox::Transform* t = target.get();
  if (!t) return;
  transform().SetParent(nullptr, true);
  nox::SceneObject& followed = t->sceneObject();
  TransformStateTracker* tracker = followed.GetComponent<TransformStateTracker>();
  if (!tracker) tracker = &followed.AddComponent<TransformStateTracker>();
  tracker_ = tracker;
  // The callback holds a reference: a follower already gone is skipped.
  nox::Ref<Follower> self(this);
  destroyHandle_ = tracker->OnDestroyEvent.AddListener([self] {
    if (Follower* f = self.get()) f->DestroySceneObject();
  });
}

void Follower::LeaveTracker() {
  if (TransformStateTracker* tracker = tracker_.get()) tracker->OnDestroyEvent.RemoveListener(destroyHandle_);
  // Cleared so that a second call removes nothing.
  tracker_ = nullptr;
  destroyHandle_ = 0;
}

// Subscribes for a target set through the fields; if SetTarget already ran, its listener is
// dropped first.
void Follower::Start() { SetTarget(target); }

void Follower::LateUpdate() {
  if (nox::Transform* t = target.get()) transform().SetPosition(t->position() + offset);
}

void Follower::OnDestroy() { LeaveTracker(); }

void Follower::DestroySceneObject() { engine().Destroy(sceneObject()); }

void Follower::VisitFields(nox::FieldVisitor& v) {
  v.Field("target", target);
  v.Field("offset", offset);
}
