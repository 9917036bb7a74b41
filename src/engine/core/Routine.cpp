#include "engine/core/Routine.h"

#include <array>
#include <new>

namespace nox {

#ifdef __SANITIZE_ADDRESS__
// The sanitizer build keeps every frame on the heap, where it watches them.
void* Routine::promise_type::operator new(std::size_t size) { return ::operator new(size); }
void Routine::promise_type::operator delete(void* p, std::size_t) noexcept { ::operator delete(p); }
#else
namespace {

// Freed frames by size, 64 bytes a class, each holding the next free frame
// of its class. Frames above the largest class, and frames past a class's
// cap, go to the heap. Like the scheduler, used from one thread at a time.
constexpr size_t kFrameGrain = 64;
constexpr size_t kFrameClasses = 32;
constexpr size_t kKeptFrames = 4096;

struct FreeFrame {
  FreeFrame* next;
};

struct FrameClass {
  FreeFrame* head = nullptr;
  size_t kept = 0;
};

// Constant initialised and never destroyed: a routine may end after main returns.
std::array<FrameClass, kFrameClasses> freeFrames{};

size_t FrameClassOf(std::size_t size) { return (size + kFrameGrain - 1) / kFrameGrain; }

}  // namespace

void* Routine::promise_type::operator new(std::size_t size) {
  const size_t c = FrameClassOf(size);
  if (c >= kFrameClasses) return ::operator new(size);
  FrameClass& list = freeFrames[c];
  if (FreeFrame* f = list.head) {
    list.head = f->next;
    --list.kept;
    return f;
  }
  return ::operator new(c * kFrameGrain);
}

void Routine::promise_type::operator delete(void* p, std::size_t size) noexcept {
  if (!p) return;
  const size_t c = FrameClassOf(size);
  if (c >= kFrameClasses || freeFrames[c].kept >= kKeptFrames) {
    ::operator delete(p);
    return;
  }
  auto* f = static_cast<FreeFrame*>(p);
  f->next = freeFrames[c].head;
  freeFrames[c].head = f;
  ++freeFrames[c].kept;
}
#endif

}  // namespace nox
