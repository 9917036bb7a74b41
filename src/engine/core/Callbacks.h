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
  void AddListener(Action a) {
    if (a) listeners_.push_back(std::move(a));
  }
  void RemoveAllListeners() { listeners_.clear(); }
  void Invoke() const {
    if (listeners_.empty()) return;
    auto snapshot = listeners_;
    for (const Action& a : snapshot) a();
  }
  size_t size() const { return listeners_.size(); }
  bool empty() const { return listeners_.empty(); }

 private:
  std::vector<Action> listeners_;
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
