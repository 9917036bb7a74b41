#pragma once
// Counts the heap allocations a test program makes while a test asks for it.
// Include this in exactly one source file of a test program: it replaces the
// global operator new, the only way to see every allocation a frame makes. It
// takes from malloc as the library's own operator new does, so the library's
// operator delete still matches. The sanitizer build keeps its own allocator
// and counts nothing (kCounts).
#include <cstdlib>
#include <new>

namespace nox::test {

struct AllocationCounter {
  static inline bool counting = false;
  static inline long allocations = 0;
#ifdef __SANITIZE_ADDRESS__
  static constexpr bool kCounts = false;
#else
  static constexpr bool kCounts = true;
#endif
};

}  // namespace nox::test

#ifndef __SANITIZE_ADDRESS__
void* operator new(std::size_t size) {
  if (nox::test::AllocationCounter::counting) ++nox::test::AllocationCounter::allocations;
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
#endif
