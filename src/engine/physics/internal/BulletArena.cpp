#include "engine/physics/internal/BulletArena.h"

#include <sys/mman.h>

#include <LinearMath/btAlignedAllocator.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <mutex>
#include <thread>

namespace nox::detail {

namespace {

constexpr size_t kReserve = size_t{16} << 30;  // address space only: pages are taken as they are touched
constexpr size_t kGrain = 16;
constexpr size_t kSmallLimit = 64 * 1024;

// Each block is preceded by its rounded size; a free block holds the next free
// block of its size where its payload was, so freeing never allocates.
struct alignas(kGrain) Header {
  size_t size;
};

class Arena {
 public:
  bool Reserve() {
    void* p = mmap(nullptr, kReserve, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (p == MAP_FAILED) return false;
    base_ = top_ = static_cast<char*>(p);
    end_ = base_ + kReserve;
    owner_ = std::this_thread::get_id();
    return true;
  }

  bool Holds(const void* p) const { return p >= base_ && p < end_; }

  void* Allocate(size_t size, int alignment) {
    if (!base_ || alignment > static_cast<int>(kGrain) || std::this_thread::get_id() != owner_) return nullptr;
    const size_t need = (std::max<size_t>(size, sizeof(char*)) + kGrain - 1) / kGrain * kGrain;
    std::lock_guard<std::mutex> hold(lock_);
    char*& head = FreeHead(need);
    char* payload = head;
    if (payload) {
      head = *reinterpret_cast<char**>(payload);
    } else {
      if (static_cast<size_t>(end_ - top_) < sizeof(Header) + need) return nullptr;
      reinterpret_cast<Header*>(top_)->size = need;
      payload = top_ + sizeof(Header);
      top_ += sizeof(Header) + need;
    }
    ++live_;
    return payload;
  }

  void Free(void* p) {
    char* payload = static_cast<char*>(p);
    std::lock_guard<std::mutex> hold(lock_);
    char*& head = FreeHead(reinterpret_cast<Header*>(payload - sizeof(Header))->size);
    *reinterpret_cast<char**>(payload) = head;
    head = payload;
    --live_;
  }

  void RestartIfEmpty() {
    std::lock_guard<std::mutex> hold(lock_);
    if (!base_ || live_ != 0 || top_ == base_) return;
    madvise(base_, static_cast<size_t>(top_ - base_), MADV_DONTNEED);
    top_ = base_;
    small_.fill(nullptr);
    large_.clear();
  }

  BulletArenaState State() {
    std::lock_guard<std::mutex> hold(lock_);
    return {base_ != nullptr, live_, static_cast<size_t>(top_ - base_)};
  }

 private:
  char*& FreeHead(size_t rounded) {
    if (rounded <= kSmallLimit) return small_[rounded / kGrain];
    return large_[rounded];
  }

  char* base_ = nullptr;
  char* top_ = nullptr;
  char* end_ = nullptr;
  std::thread::id owner_;
  std::mutex lock_;
  std::array<char*, kSmallLimit / kGrain + 1> small_{};
  std::map<size_t, char*> large_;
  size_t live_ = 0;
};

// Never destroyed: Bullet objects held by statics are freed after main returns.
Arena& TheArena() {
  static Arena* const arena = new Arena;
  return *arena;
}

void* HeapAllocate(size_t size, int alignment) {
  void* p = nullptr;
  const size_t align = std::max<size_t>(static_cast<size_t>(alignment), sizeof(void*));
  return posix_memalign(&p, align, size ? size : 1) == 0 ? p : nullptr;
}

void* Allocate(size_t size, int alignment) {
  if (void* p = TheArena().Allocate(size, alignment)) return p;
  return HeapAllocate(size, alignment);
}

void Free(void* p) {
  if (!p) return;
  if (TheArena().Holds(p)) {
    TheArena().Free(p);
  } else {
    std::free(p);
  }
}

// Installed before main, so that no Bullet block is ever made by another
// allocator and later handed to this one.
struct Installer {
  Installer() {
    if (TheArena().Reserve()) btAlignedAllocSetCustomAligned(&Allocate, &Free);
  }
};
const Installer installer;

}  // namespace

void BulletArenaWorldCreated() { TheArena().RestartIfEmpty(); }

BulletArenaState BulletArenaNow() { return TheArena().State(); }

}  // namespace nox::detail
