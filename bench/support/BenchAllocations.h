#pragma once
// Counts heap allocations so a benchmark can report allocations per frame or
// per shot. Include it in exactly one source file of a benchmark program: it
// replaces the global operator new. The replacement pair is malloc/free
// underneath, which GCC cannot see through.
#include <atomic>
#include <cstdlib>
#include <new>

#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
static std::atomic<long> g_allocations{0};
void* operator new(std::size_t n) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
