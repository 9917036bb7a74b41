// Trigger and collision reports, delivered to the behaviours that listen.
#include <utility>

#include "engine/core/Behaviour.h"
#include "engine/core/Engine.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/internal/WorldState.h"

namespace nox {

namespace {

// The behaviours of a collider's object that override a physics callback,
// listed again only when the object's components changed, and looked at
// once per dispatch: within one no component can go away (removal waits for
// the end of the frame), and behaviours added by a report hear from the next
// dispatch on. A behaviour's callbacks are fixed before it joins an object.
// The union of their callbacks lets a report to an object nobody listens on
// cost one test.
constexpr unsigned kPhysicsCallbacks =
    Behaviour::kTriggerEnter | Behaviour::kTriggerStay | Behaviour::kTriggerExit | Behaviour::kCollisionEnter;

}  // namespace

// A collider that moves with a rigid body on another object (a volume on a
// child of a compound body) reports to that body's object too, after its
// own: listeners on the root hear every part, each report once.
//
// While the collider stays in the world the body it moves with changes only
// when the world builds it anew, which clears listenersBodyKnown_: until then
// only the two objects' versions are compared, not looked up through the body.
void PhysicsWorld::Impl::ListListeners(Collider& c) {
  c.listenersSerial_ = dispatchSerial;
  const SceneObject& object = c.sceneObject();
  if (c.listenersBodyKnown_ && c.listenersVersion_ == object.componentsVersion() &&
      (!c.listenersBody_ || c.listenersBodyVersion_ == c.listenersBody_->componentsVersion()))
    return;
  c.listenersBodyKnown_ = c.proxy_ != nullptr;
  const Rigidbody* body = c.attachedRigidbody();
  const SceneObject* bodyObject = body && &body->sceneObject() != &object ? &body->sceneObject() : nullptr;
  const uint64_t bodyVersion = bodyObject ? bodyObject->componentsVersion() : 0;
  if (c.listenersVersion_ == object.componentsVersion() && c.listenersBody_ == bodyObject &&
      c.listenersBodyVersion_ == bodyVersion)
    return;
  c.listenersVersion_ = object.componentsVersion();
  c.listenersBody_ = bodyObject;
  c.listenersBodyVersion_ = bodyVersion;
  // A sole listener stays out of the list, so that a new collider with one
  // (every bolt) allocates nothing here.
  c.listeners_.clear();
  c.listenerMask_ = 0;
  c.soleListener_ = nullptr;
  auto add = [&](const SceneObject& o) {
    for (const auto& comp : o.components()) {
      Behaviour* b = AsBehaviour(*comp);
      if (!b || !(b->callbackMask() & kPhysicsCallbacks)) continue;
      c.listenerMask_ |= b->callbackMask();
      if (!c.soleListener_ && c.listeners_.empty()) {
        c.soleListener_ = b;
        continue;
      }
      if (c.soleListener_) c.listeners_.push_back(std::exchange(c.soleListener_, nullptr));
      c.listeners_.push_back(b);
    }
  };
  add(object);
  if (bodyObject) add(*bodyObject);
}

// Only behaviours whose class overrides the callback are called: a crowd of
// overlapping volumes makes stay reports the bulk of a step. Inlined into
// each delivery: left as a call, the stays' two calls cost a tenth of the walk.
template <class F>
[[gnu::always_inline]] inline void PhysicsWorld::Impl::Deliver(Collider& receiver, unsigned callbackBit, const char* callback, F&& call) {
  if (receiver.listenersSerial_ != dispatchSerial) [[unlikely]]
    ListListeners(receiver);
  if (!(receiver.listenerMask_ & callbackBit)) return;
  // One listener, the usual case, is read from the collider itself; the
  // collider's mask is its mask.
  if (Behaviour* sole = receiver.soleListener_) {
    self.engine_.Guard(*sole, callback, [&] { call(*sole); });
    return;
  }
  for (Behaviour* b : receiver.listeners_)
    if (b->Handles(callbackBit)) self.engine_.Guard(*b, callback, [&] { call(*b); });
}

// Stays are most of a crowd's reports: DispatchAll delivers them here
// directly, without Dispatch's call and switch.
[[gnu::always_inline]] inline void PhysicsWorld::Impl::DispatchStay(const PhysicsEvent& e) {
  Collider& a = *e.a;
  Collider& b = *e.b;
  Deliver(a, Behaviour::kTriggerStay, "OnTriggerStay", [&](Behaviour& x) { x.OnTriggerStay(b); });
  Deliver(b, Behaviour::kTriggerStay, "OnTriggerStay", [&](Behaviour& x) { x.OnTriggerStay(a); });
  ++self.stats_.reports;
}

void PhysicsWorld::Impl::Dispatch(const PhysicsEvent& e) {
  Collider& a = *e.a;
  Collider& b = *e.b;
  switch (e.kind) {
    case PhysicsEvent::kNone:
      return;
    case PhysicsEvent::kTriggerEnter:
      Deliver(a, Behaviour::kTriggerEnter, "OnTriggerEnter", [&](Behaviour& x) { x.OnTriggerEnter(b); });
      Deliver(b, Behaviour::kTriggerEnter, "OnTriggerEnter", [&](Behaviour& x) { x.OnTriggerEnter(a); });
      break;
    case PhysicsEvent::kTriggerStay:
      return DispatchStay(e);
    case PhysicsEvent::kTriggerExit:
      Deliver(a, Behaviour::kTriggerExit, "OnTriggerExit", [&](Behaviour& x) { x.OnTriggerExit(b); });
      Deliver(b, Behaviour::kTriggerExit, "OnTriggerExit", [&](Behaviour& x) { x.OnTriggerExit(a); });
      break;
    case PhysicsEvent::kCollisionEnter: {
      const CollisionRecord& r = collisions[e.collision];
      Collision toA{&b, b.attachedRigidbody(), {contacts.data() + r.contactsA, r.contactCount},
                    r.velocityOfBRelativeToA};
      Collision toB{&a, a.attachedRigidbody(), {contacts.data() + r.contactsB, r.contactCount},
                    -r.velocityOfBRelativeToA};
      Deliver(a, Behaviour::kCollisionEnter, "OnCollisionEnter", [&](Behaviour& x) { x.OnCollisionEnter(toA); });
      Deliver(b, Behaviour::kCollisionEnter, "OnCollisionEnter", [&](Behaviour& x) { x.OnCollisionEnter(toB); });
      break;
    }
  }
  ++self.stats_.reports;
}

// A crowd's reports name colliders, listeners and objects that lie apart in
// memory, and delivery spent most of its time waiting on each in turn: those
// of the reports a few places ahead start loading early, the colliders first
// and what they point to once they are in. Every collider in the list exists
// (a destroyed one takes its reports with it), and the rest are only hints.
// A hint holds one of the core's few line-fill slots until its line is in, and
// with the slots full the walk waits: so only lines a report reads are asked
// for, each once. Inlined into the walk, as every report runs it.
[[gnu::always_inline]] inline void PhysicsWorld::Impl::PrefetchForDispatch(size_t i) const {
  constexpr size_t kCollidersAhead = 16, kListingsAhead = 8, kListenersAhead = 4;
  const size_t left = events.size() - i;
  const PhysicsEvent* e = events.data() + i;
  if (left > kCollidersAhead) {
    PrefetchDelivery(*e[kCollidersAhead].a);
    PrefetchDelivery(*e[kCollidersAhead].b);
  }
  if (left > kListingsAhead) {
    PrefetchListing(*e[kListingsAhead].a);
    PrefetchListing(*e[kListingsAhead].b);
  }
  if (left > kListenersAhead) {
    PrefetchListeners(*e[kListenersAhead].a, *e[kListenersAhead].b);
    PrefetchListeners(*e[kListenersAhead].b, *e[kListenersAhead].a);
  }
}

// The bytes of a collider a delivery reads: its object pointer and listener
// fields, from offset 24 to 64, on one line or two.
[[gnu::always_inline]] inline void PhysicsWorld::Impl::PrefetchDelivery(const Collider& c) {
  const char* bytes = reinterpret_cast<const char*>(&c);
  detail::PrefetchLines(bytes + 24, 1);
  detail::PrefetchLines(bytes + 63, 1);
}

// What Deliver reads past the collider: its listener and, for the usual
// listener that asks the partner's object for a component, what that lookup
// reads.
[[gnu::always_inline]] inline void PhysicsWorld::Impl::PrefetchListeners(const Collider& c,
                                                                          const Collider& partner) {
  if (const Behaviour* sole = c.soleListener_) {
    detail::PrefetchLines(sole, 2);
    partner.sceneObject().PrefetchLookup();
  }
}

// On a collider's first report of a dispatch, what ListListeners compares:
// the rest of the collider and the versions of its object and its body's.
// Asked for further ahead, as the objects are reached through the collider.
[[gnu::always_inline]] inline void PhysicsWorld::Impl::PrefetchListing(const Collider& c) const {
  if (c.listenersSerial_ == dispatchSerial) [[likely]]
    return;
  const char* bytes = reinterpret_cast<const char*>(&c);
  detail::PrefetchLines(bytes + 64, 2);
  detail::PrefetchLines(bytes + sizeof(Collider) - 1, 1);
  c.sceneObject().PrefetchLookup();
  if (c.listenersBody_) c.listenersBody_->PrefetchLookup();
}

namespace {
// From how many reports on the walk loads what they read ahead.
constexpr size_t kHintedReports = 256;
}  // namespace

void PhysicsWorld::Impl::DispatchAll() {
  dispatching = true;
  ++dispatchSerial;
  // A short list's colliders and listeners stay in the cache from step to
  // step, and hints there would only cost their instructions.
  const bool ahead = events.size() >= kHintedReports;
  for (size_t i = 0; i < events.size(); ++i) {
    if (ahead) PrefetchForDispatch(i);
    PhysicsEvent e = events[i];  // a report may add leaves, moving the list
    if (e.kind == PhysicsEvent::kTriggerStay) [[likely]]
      DispatchStay(e);
    else
      Dispatch(e);
  }
  events.clear();
  contacts.clear();
  collisions.clear();
  dispatching = false;
}

}  // namespace nox
