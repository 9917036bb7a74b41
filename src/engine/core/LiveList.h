#pragma once
#include <cstddef>
#include <vector>

#include "engine/core/PointerIndex.h"

namespace nox {

// The enabled members of one kind, kept by a system in enabling order.
// Members may leave while the system walks the list (a callback disables an
// object): the slot is emptied and the gap closed after the walk.
//
// Each member's position is indexed, so joining and leaving cost the same in
// a crowd as alone (every bolt's renderers join and leave). A member leaving
// outside a walk empties its slot too; the gaps are closed, from the first one
// on, when the list is next read (or is half gaps), so a frame's removals
// shift it once.
template <class T>
class LiveList {
 public:
  void Add(T* item) {
    if (index_.Find(item) != PointerIndex::kNone) return;
    index_.Set(item, items_.size());
    items_.push_back(item);
  }
  void Remove(T* item) {
    const size_t at = index_.Take(item);
    if (at == PointerIndex::kNone) return;
    items_[at] = nullptr;
    if (at < firstHole_) firstHole_ = at;
    // A list nobody reads (renderers in a headless run) still closes its
    // gaps once they are half of it.
    if (++holes_ * 2 > items_.size()) Settle();
  }
  // Calls f on every member present when the walk began and still present.
  template <class F>
  void ForEach(F&& f) {
    Settle();
    ++walking_;
    const size_t n = items_.size();
    for (size_t i = 0; i < n; ++i)
      if (T* item = items_[i]) f(*item);
    --walking_;
  }
  // Members in order; may hold empty slots only while a walk is under way.
  const std::vector<T*>& items() const {
    Settle();
    return items_;
  }
  size_t size() const {
    Settle();
    return items_.size();
  }

 private:
  // Closing the gaps changes no member and no order, so readers may do it.
  void Settle() const {
    if (firstHole_ == PointerIndex::kNone || walking_ > 0) return;
    size_t to = firstHole_;
    for (size_t from = firstHole_; from < items_.size(); ++from)
      if (T* item = items_[from]) {
        items_[to] = item;
        index_.Set(item, to++);
      }
    items_.resize(to);
    firstHole_ = PointerIndex::kNone;
    holes_ = 0;
  }

  mutable std::vector<T*> items_;
  mutable PointerIndex index_;
  mutable size_t firstHole_ = PointerIndex::kNone;
  mutable size_t holes_ = 0;
  int walking_ = 0;
};

}  // namespace nox
