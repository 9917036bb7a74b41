#pragma once
#include <algorithm>
#include <cstddef>
#include <vector>

namespace nox {

// The enabled members of one kind, kept by a system in enabling order.
// Members may leave while the system walks the list (a callback disables an
// object): the slot is emptied and the gap closed after the walk.
template <class T>
class LiveList {
 public:
  void Add(T* item) {
    if (std::find(items_.begin(), items_.end(), item) == items_.end()) items_.push_back(item);
  }
  void Remove(T* item) {
    auto it = std::find(items_.begin(), items_.end(), item);
    if (it == items_.end()) return;
    if (walking_ > 0) {
      *it = nullptr;
      holes_ = true;
    } else {
      items_.erase(it);
    }
  }
  // Calls f on every member present when the walk began and still present.
  template <class F>
  void ForEach(F&& f) {
    ++walking_;
    const size_t n = items_.size();
    for (size_t i = 0; i < n; ++i)
      if (T* item = items_[i]) f(*item);
    if (--walking_ == 0 && holes_) {
      std::erase(items_, nullptr);
      holes_ = false;
    }
  }
  // Members in order; may hold empty slots only while a walk is under way.
  const std::vector<T*>& items() const { return items_; }
  size_t size() const { return items_.size(); }

 private:
  std::vector<T*> items_;
  int walking_ = 0;
  bool holes_ = false;
};

}  // namespace nox
