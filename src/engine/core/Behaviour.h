#pragma once
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"

namespace nox {

class Collider;
struct Collision;
struct PointerEventData;

// Base of the game's components. The engine calls, on the main thread:
//   Awake, OnEnable           when it comes alive on an active object
//   Start                     once, before its first FixedUpdate or Update
//   FixedUpdate               every physics step, before the step
//   Update                    every frame
//   LateUpdate                every frame, after animation
//   OnDisable, OnDestroy      when switched off / removed
// Frame calls reach enabled behaviours on active objects only. Trigger and
// collision reports reach every behaviour of the collider's object, enabled
// or not. A behaviour that does not override Update, LateUpdate or
// FixedUpdate costs nothing in that phase (override them as public members).
class Behaviour : public Component {
 public:
  enum Callbacks : unsigned { kFixedUpdate = 1, kUpdate = 2, kLateUpdate = 4, kAll = 7 };
  // Which event callbacks a class overrides, so the animation and UI systems
  // call only behaviours that listen (kept apart from the frame-list bits).
  enum EventCallbacks : unsigned {
    kPointerDown = 1u << 8,
    kPointerUp = 1u << 9,
    kBeginDrag = 1u << 10,
    kDrag = 1u << 11,
    kEndDrag = 1u << 12,
    kAnimatorIK = 1u << 13,
    kTriggerEnter = 1u << 14,
    kTriggerStay = 1u << 15,
    kTriggerExit = 1u << 16,
    kCollisionEnter = 1u << 17,
  };

  Behaviour() : Component(true) {}

  virtual void Start() {}
  virtual void FixedUpdate() {}
  virtual void Update() {}
  virtual void LateUpdate() {}

  virtual void OnTriggerEnter(Collider&) {}
  virtual void OnTriggerStay(Collider&) {}
  virtual void OnTriggerExit(Collider&) {}
  virtual void OnCollisionEnter(const Collision&) {}
  virtual void OnAnimatorIK(int /*layer*/) {}
  virtual void OnPointerDown(const PointerEventData&) {}
  virtual void OnPointerUp(const PointerEventData&) {}
  virtual void OnBeginDrag(const PointerEventData&) {}
  virtual void OnDrag(const PointerEventData&) {}
  virtual void OnEndDrag(const PointerEventData&) {}

  // Starts a routine on this behaviour; its first step runs before this returns.
  RoutineHandle StartRoutine(Routine routine);
  void StopRoutine(RoutineHandle handle);
  void StopAllRoutines();

  bool started() const { return started_; }
  unsigned callbackMask() const { return callbackMask_; }
  bool Handles(unsigned eventCallback) const { return (callbackMask_ & eventCallback) != 0; }

 private:
  friend class Engine;
  friend class RoutineScheduler;
  friend void PrepareBehaviour(Component&, unsigned);
  unsigned callbackMask_ = ~0u;  // everything, until AddComponent or the registry says what the class overrides
  int listSlot_[3] = {-1, -1, -1};
  bool started_ = false;
  bool inStartQueue_ = false;
  size_t startSlot_ = 0;  // index in the engine's start queue while inStartQueue_
  uint32_t routineCount_ = 0;
};

// Which frame callbacks T overrides, found at compile time so that
// behaviours without per-frame work are never called per frame.
template <class T>
unsigned CallbackMaskOf() {
  if constexpr (!std::is_base_of_v<Behaviour, T>) {
    return 0;
  } else {
    unsigned m = 0;
    if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), void (Behaviour::*)()>) m |= Behaviour::kFixedUpdate;
    if constexpr (!std::is_same_v<decltype(&T::Update), void (Behaviour::*)()>) m |= Behaviour::kUpdate;
    if constexpr (!std::is_same_v<decltype(&T::LateUpdate), void (Behaviour::*)()>) m |= Behaviour::kLateUpdate;
    using PointerFn = void (Behaviour::*)(const PointerEventData&);
    if constexpr (!std::is_same_v<decltype(&T::OnPointerDown), PointerFn>) m |= Behaviour::kPointerDown;
    if constexpr (!std::is_same_v<decltype(&T::OnPointerUp), PointerFn>) m |= Behaviour::kPointerUp;
    if constexpr (!std::is_same_v<decltype(&T::OnBeginDrag), PointerFn>) m |= Behaviour::kBeginDrag;
    if constexpr (!std::is_same_v<decltype(&T::OnDrag), PointerFn>) m |= Behaviour::kDrag;
    if constexpr (!std::is_same_v<decltype(&T::OnEndDrag), PointerFn>) m |= Behaviour::kEndDrag;
    if constexpr (!std::is_same_v<decltype(&T::OnAnimatorIK), void (Behaviour::*)(int)>) m |= Behaviour::kAnimatorIK;
    using TriggerFn = void (Behaviour::*)(Collider&);
    if constexpr (!std::is_same_v<decltype(&T::OnTriggerEnter), TriggerFn>) m |= Behaviour::kTriggerEnter;
    if constexpr (!std::is_same_v<decltype(&T::OnTriggerStay), TriggerFn>) m |= Behaviour::kTriggerStay;
    if constexpr (!std::is_same_v<decltype(&T::OnTriggerExit), TriggerFn>) m |= Behaviour::kTriggerExit;
    if constexpr (!std::is_same_v<decltype(&T::OnCollisionEnter), void (Behaviour::*)(const Collision&)>)
      m |= Behaviour::kCollisionEnter;
    return m;
  }
}

// The component as a behaviour, or nullptr: the flag Behaviour's constructor
// sets answers without dynamic_cast's walk of the class hierarchy.
inline Behaviour* AsBehaviour(Component& c) { return c.isBehaviour() ? static_cast<Behaviour*>(&c) : nullptr; }

}  // namespace nox
