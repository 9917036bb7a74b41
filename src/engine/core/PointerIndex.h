#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace nox {

// Positions of pointers in a list, by open addressing with linear probing:
// finding, setting and forgetting one takes a few probes however long the
// list is, and nothing is allocated unless the table grows.
class PointerIndex {
 public:
  static constexpr size_t kNone = SIZE_MAX;

  size_t Find(const void* key) const {
    if (slots_.empty()) return kNone;
    for (size_t i = Home(key);; i = (i + 1) & mask_) {
      if (slots_[i].key == key) return slots_[i].at;
      if (!slots_[i].key) return kNone;
    }
  }

  // Adds the key at this position, or moves it there.
  void Set(const void* key, size_t at) {
    if ((count_ + 1) * 2 > slots_.size()) Grow();
    size_t i = Home(key);
    while (slots_[i].key && slots_[i].key != key) i = (i + 1) & mask_;
    if (!slots_[i].key) {
      slots_[i].key = key;
      ++count_;
    }
    slots_[i].at = at;
  }

  // Forgets the key and returns its position, or kNone if it was not there.
  size_t Take(const void* key) {
    if (slots_.empty()) return kNone;
    for (size_t i = Home(key);; i = (i + 1) & mask_) {
      if (!slots_[i].key) return kNone;
      if (slots_[i].key == key) {
        const size_t at = slots_[i].at;
        Erase(i);
        --count_;
        return at;
      }
    }
  }

  size_t size() const { return count_; }

 private:
  struct Slot {
    const void* key = nullptr;
    size_t at = 0;
  };

  size_t Home(const void* key) const {
    return static_cast<size_t>((reinterpret_cast<uintptr_t>(key) * 0x9E3779B97F4A7C15ull) >> shift_);
  }

  // Closes the gap at i by moving back each later entry of the run that may
  // stand there, so that every search still meets its key before an empty slot.
  void Erase(size_t i) {
    for (size_t j = (i + 1) & mask_; slots_[j].key; j = (j + 1) & mask_) {
      const size_t home = Home(slots_[j].key);
      const bool homeInGap = i <= j ? (i < home && home <= j) : (i < home || home <= j);
      if (homeInGap) continue;
      slots_[i] = slots_[j];
      i = j;
    }
    slots_[i] = {};
  }

  void Grow() {
    std::vector<Slot> old;
    old.swap(slots_);
    int bits = 4;
    while ((size_t{1} << bits) < old.size() * 2) ++bits;
    slots_.assign(size_t{1} << bits, Slot{});
    mask_ = slots_.size() - 1;
    shift_ = 64 - bits;
    count_ = 0;
    for (const Slot& s : old)
      if (s.key) Set(s.key, s.at);
  }

  std::vector<Slot> slots_;
  size_t mask_ = 0;
  int shift_ = 63;
  size_t count_ = 0;
};

}  // namespace nox
