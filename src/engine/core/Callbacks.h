#pragma once
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace nox {

// One parameterless callback; an empty one is never invoked.
using Action = std::function<void()>;
inline void InvokeAction(const Action& action) {
  if (action) action();
}

// A list of parameterless callbacks set in the assets or added at run time,
// invoked together in the order they were added. Listeners added or removed
// during Invoke take effect from the next Invoke.
class EventList {
 public:
  // Names one added callback; 0 names none.
  using Handle = uint64_t;

  // Returns the handle that removes this callback again (0 for an empty one,
  // which is not added).
  Handle AddListener(Action a) {
    if (!a) return 0;
    listeners_.push_back({++lastHandle_, std::move(a)});
    return lastHandle_;
  }
  // Removes the callback added under `handle`; nothing for 0 or one already gone.
  void RemoveListener(Handle handle) {
    if (handle == 0) return;
    std::erase_if(listeners_, [handle](const Listener& l) { return l.handle == handle; });
  }
  void RemoveAllListeners() { listeners_.clear(); }
  void Invoke() const {
    if (listeners_.empty()) return;
    auto snapshot = listeners_;
    for (const Listener& l : snapshot) l.action();
  }
  size_t size() const { return listeners_.size(); }
  bool empty() const { return listeners_.empty(); }

 private:
  struct Listener {
    Handle handle;
    Action action;
  };
  std::vector<Listener> listeners_;
  Handle lastHandle_ = 0;
};

// Code-side list of functions called in subscription order.
template <class... Args>
class Multicast {
 public:
  using Fn = std::function<void(Args...)>;
  using Id = uint64_t;

  Id Subscribe(Fn fn) {
    Id id = ++lastId_;
    subs_.push_back({id, std::move(fn)});
    return id;
  }
  Id operator+=(Fn fn) { return Subscribe(std::move(fn)); }
  void Unsubscribe(Id id) {
    std::erase_if(subs_, [id](const Sub& s) { return s.id == id; });
  }
  void Clear() { subs_.clear(); }
  size_t size() const { return subs_.size(); }
  // Subscribers added during the call wait for the next one; removed ones still run this once.
  void Invoke(Args... args) const {
    if (subs_.empty()) return;
    auto snapshot = subs_;
    for (const Sub& s : snapshot) s.fn(args...);
  }

 private:
  struct Sub {
    Id id;
    Fn fn;
  };
  std::vector<Sub> subs_;
  Id lastId_ = 0;
};

}  // namespace nox
