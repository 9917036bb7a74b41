#include "engine/core/ObjectArena.h"

#include <algorithm>
#include <bit>
#include <cstdlib>

#include <sys/mman.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define NOX_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define NOX_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
#define NOX_POISON(p, n) ((void)(p), (void)(n))
#define NOX_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace nox {

namespace {

// The first slab of a pool is small, so a level with one object of a class
// holds little; each further slab doubles, up to kMaxSlab.
constexpr size_t kMinSlab = size_t{1} << 10;
constexpr size_t kMaxSlab = size_t{1} << 16;
constexpr size_t kSlotsFirst = 4;
// Objects above this share a slab with too few others to be worth it.
constexpr size_t kMaxSlot = kMaxSlab / 8;

struct SlabHeader {
  ObjectArena::Pool* pool;
  uint32_t index;  // the slab's place in its pool, in the order slabs were made
  uint32_t used;   // slots handed out and not given back
};

size_t RoundUp(size_t n, size_t to) { return (n + to - 1) / to * to; }

// Full-size slabs are mapped on their own: the heap's aligned allocation
// leaves a touched free block on each side of every slab, which at a crowd's
// thousand slabs costs megabytes of resident memory. Under the sanitizer they
// stay on the heap, where its leak checker looks for pointers.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kMapSlabs = false;
#else
constexpr bool kMapSlabs = true;
#endif

char* NewSlab(size_t size) {
  if (!kMapSlabs || size < kMaxSlab) {
    auto* base = static_cast<char*>(std::aligned_alloc(size, size));
    if (!base) throw std::bad_alloc();
    return base;
  }
  // Twice the size, then the unaligned ends given back.
  void* m = mmap(nullptr, 2 * size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (m == MAP_FAILED) throw std::bad_alloc();
  auto* raw = static_cast<char*>(m);
  char* base = raw + (size - reinterpret_cast<uintptr_t>(raw) % size) % size;
  if (base > raw) munmap(raw, static_cast<size_t>(base - raw));
  if (base + size < raw + 2 * size) munmap(base + size, static_cast<size_t>(raw + 2 * size - (base + size)));
  return base;
}

void FreeSlab(char* base, size_t size) {
  if (!kMapSlabs || size < kMaxSlab) {
    std::free(base);
  } else {
    munmap(base, size);
  }
}

SlabHeader& HeaderOf(void* slot, uint8_t shift) {
  return *reinterpret_cast<SlabHeader*>(reinterpret_cast<uintptr_t>(slot) & ~((uintptr_t{1} << shift) - 1));
}

}  // namespace

class ObjectArena::Pool {
 public:
  Pool(size_t slot, size_t align) : slot_(slot), first_(RoundUp(sizeof(SlabHeader), align)) {}
  ~Pool() {
    // A slab with a slot still in use (a component kept past its engine)
    // stays until its last slot is given back; a leaked one stays for the
    // leak checker to report.
    for (const Slab& s : slabs_) {
      if (Header(s)->used == 0) {
        FreeSlab(s.base, s.size);
      } else {
        Header(s)->pool = nullptr;
      }
    }
  }
  Pool(const Pool&) = delete;
  Pool& operator=(const Pool&) = delete;

  Slot Take() {
    if (!free_.empty()) {
      std::pop_heap(free_.begin(), free_.end(), Later);
      const Slot s = free_.back().slot;
      free_.pop_back();
      return Hand(s);
    }
    if (slabs_.empty() || bump_ + slot_ > slabs_.back().size) Grow();
    const Slab& last = slabs_.back();
    const Slot s{last.base + bump_, static_cast<uint8_t>(std::countr_zero(last.size))};
    bump_ += slot_;
    return Hand(s);
  }

  void Give(void* p, uint8_t shift) {
    NOX_POISON(p, slot_);
    SlabHeader& h = HeaderOf(p, shift);
    --h.used;
    --inUse_;
    const auto offset = static_cast<uint64_t>(static_cast<char*>(p) - reinterpret_cast<char*>(&h));
    free_.push_back({{p, shift}, uint64_t{h.index} << 32 | offset});
    std::push_heap(free_.begin(), free_.end(), Later);
  }

  size_t inUse() const { return inUse_; }
  size_t held() const {
    size_t n = 0;
    for (const Slab& s : slabs_) n += s.size;
    return n;
  }

 private:
  struct Slab {
    char* base;
    size_t size;
  };
  static SlabHeader* Header(const Slab& s) { return reinterpret_cast<SlabHeader*>(s.base); }

  // A freed slot with its place: its slab's index, then its offset in it.
  struct Freed {
    Slot slot;
    uint64_t place;
  };
  // The heap's order: the earliest place comes out first.
  static bool Later(const Freed& a, const Freed& b) { return a.place > b.place; }

  Slot Hand(const Slot& s) {
    NOX_UNPOISON(s.memory, slot_);
    ++HeaderOf(s.memory, s.shift).used;
    ++inUse_;
    return s;
  }

  void Grow() {
    size_t size = slabs_.empty() ? std::bit_ceil(std::max(kMinSlab, first_ + kSlotsFirst * slot_))
                                 : std::min(slabs_.back().size * 2, kMaxSlab);
    size = std::max(size, std::bit_ceil(first_ + slot_));
    char* base = NewSlab(size);
    ::new (base) SlabHeader{this, static_cast<uint32_t>(slabs_.size()), 0};
    NOX_POISON(base + first_, size - first_);
    slabs_.push_back({base, size});
    bump_ = first_;
  }

  size_t slot_;
  size_t first_;  // offset of a slab's first slot
  std::vector<Slab> slabs_;
  size_t bump_ = 0;  // next untouched slot's offset in the last slab
  // Freed slots, the earliest place on top, so a level loaded after another
  // fills the same slots in the same order as the first.
  std::vector<Freed> free_;
  size_t inUse_ = 0;
};

ObjectArena::ObjectArena() = default;
ObjectArena::~ObjectArena() = default;

ObjectArena::Pool* ObjectArena::PoolFor(const std::type_info& type, size_t size, size_t align) {
  const size_t slot = RoundUp(size, std::max<size_t>(align, 16));
  if (slot > kMaxSlot || align > kMinSlab) return nullptr;
  std::unique_ptr<Pool>& p = pools_[std::type_index(type)];
  if (!p) p = std::make_unique<Pool>(slot, std::max<size_t>(align, 16));
  return p.get();
}

ObjectArena::Slot ObjectArena::Allocate(Pool& pool) { return pool.Take(); }

void ObjectArena::Release(void* slot, uint8_t shift) {
  SlabHeader& h = HeaderOf(slot, shift);
  if (h.pool) {
    h.pool->Give(slot, shift);
  } else if (--h.used == 0) {
    FreeSlab(reinterpret_cast<char*>(&h), size_t{1} << shift);  // a slab its pool left behind
  }
}

size_t ObjectArena::slotsInUse() const {
  size_t n = 0;
  for (const auto& [type, pool] : pools_) n += pool->inUse();
  return n;
}

size_t ObjectArena::bytesHeld() const {
  size_t n = 0;
  for (const auto& [type, pool] : pools_) n += pool->held();
  return n;
}

}  // namespace nox
