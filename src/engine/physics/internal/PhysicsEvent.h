#pragma once
// A physics report waiting for dispatch, and the allocator its list uses.
// Internal to the physics library.
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace nox {
class Collider;
}

namespace nox::detail {

// Elements a resize adds are left uninitialised: the trigger merge sizes its
// outputs for the most they can get and writes each element it keeps before
// trimming, so zeroing them first was wasted (thousands per step in a crowd).
template <class T>
struct NoInitAllocator : std::allocator<T> {
  template <class U>
  struct rebind {
    using other = NoInitAllocator<U>;
  };
  NoInitAllocator() = default;
  template <class U>
  NoInitAllocator(const NoInitAllocator<U>&) noexcept {}
  template <class U>
  void construct(U* p) noexcept {
    ::new (static_cast<void*>(p)) U;
  }
  template <class U, class... Args>
  void construct(U* p, Args&&... args) {
    ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
  }
};

// One report waiting for dispatch. Kept small: a crowd of volumes queues
// thousands of stays per step, and only collision enters carry more.
struct PhysicsEvent {
  enum Kind : uint8_t { kNone, kTriggerEnter, kTriggerStay, kTriggerExit, kCollisionEnter };
  PhysicsEvent() = default;  // uninitialised, for the merge's sized output (see NoInitAllocator)
  PhysicsEvent(Kind k, Collider* x, Collider* y, uint32_t c = 0) : kind(k), collision(c), a(x), b(y) {}
  Kind kind;
  uint32_t collision;  // kCollisionEnter: its record in the world's collision list
  Collider* a;
  Collider* b;
};

using EventList = std::vector<PhysicsEvent, NoInitAllocator<PhysicsEvent>>;

}  // namespace nox::detail
