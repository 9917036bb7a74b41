#include "engine/core/Object.h"

#include <new>

namespace nox {

#ifdef __SANITIZE_ADDRESS__
// The sanitizer build keeps every block on the heap, where it watches them.
void* LifeBlock::operator new(std::size_t size) { return ::operator new(size); }
void LifeBlock::operator delete(void* p) noexcept { ::operator delete(p); }
#else
namespace {

// Freed blocks, each holding the next where its counts were. Constant
// initialised and never destroyed, so blocks released by statics after main
// returns still find it. A list past its cap hands blocks back to the heap,
// so a scene torn down at once does not keep its blocks for good.
struct FreeLifeBlock {
  FreeLifeBlock* next;
};
static_assert(sizeof(LifeBlock) >= sizeof(FreeLifeBlock), "a free block holds the next one");
constexpr size_t kKeptLifeBlocks = size_t{1} << 16;
FreeLifeBlock* freeLifeBlocks = nullptr;
size_t keptLifeBlocks = 0;

}  // namespace

void* LifeBlock::operator new(std::size_t size) {
  if (FreeLifeBlock* f = freeLifeBlocks) {
    freeLifeBlocks = f->next;
    --keptLifeBlocks;
    return f;
  }
  return ::operator new(size);
}

void LifeBlock::operator delete(void* p) noexcept {
  if (!p) return;
  if (keptLifeBlocks >= kKeptLifeBlocks) {
    ::operator delete(p);
    return;
  }
  auto* f = static_cast<FreeLifeBlock*>(p);
  f->next = freeLifeBlocks;
  freeLifeBlocks = f;
  ++keptLifeBlocks;
}
#endif

}  // namespace nox
