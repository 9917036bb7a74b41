#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

namespace nox {

// Memory for scene objects and components, one pool per class, owned by the
// engine context. Objects of a class made one after another lie next to each
// other (freed slots are taken again in the order they were first made), so a walk over
// one class reads consecutive lines and pages instead of striding over
// everything else the allocator placed between them. Each slab is aligned to
// its own power-of-two size and starts with a header naming its pool, so a
// slot is given back from its address and a shift the object keeps.
// Single-threaded, like the objects it holds.
class ObjectArena {
 public:
  class Pool;

  ObjectArena();
  ~ObjectArena();
  ObjectArena(const ObjectArena&) = delete;
  ObjectArena& operator=(const ObjectArena&) = delete;

  // The pool for objects of `type`, or null when they are too big to share
  // a slab with others (those come from the heap).
  Pool* PoolFor(const std::type_info& type, size_t size, size_t align);
  template <class T>
  Pool* PoolFor() {
    return PoolFor(typeid(T), sizeof(T), alignof(T));
  }

  // Makes a T in a slot of `pool` (on the heap without one) and notes the
  // slot in the object's `arenaShift_`, which its operator delete passes to
  // Release.
  template <class T, class... Args>
  static T* Make(Pool* pool, Args&&... args);
  // Gives a slot back to its pool; the slot is not read or written.
  static void Release(void* slot, uint8_t shift);

  // Slots in use across every pool, and the bytes of slabs held.
  size_t slotsInUse() const;
  size_t bytesHeld() const;

 private:
  struct Slot {
    void* memory;
    uint8_t shift;
  };
  static Slot Allocate(Pool& pool);

  std::unordered_map<std::type_index, std::unique_ptr<Pool>> pools_;
};

template <class T, class... Args>
T* ObjectArena::Make(Pool* pool, Args&&... args) {
  if (!pool) return new T(std::forward<Args>(args)...);
  const Slot slot = Allocate(*pool);
  T* made;
  try {
    made = ::new (slot.memory) T(std::forward<Args>(args)...);
  } catch (...) {
    Release(slot.memory, slot.shift);
    throw;
  }
  made->arenaShift_ = slot.shift;
  return made;
}

}  // namespace nox
