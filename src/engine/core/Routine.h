#pragma once
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace nox {

// A timed routine: a C++20 coroutine started on a behaviour with
// Behaviour::StartRoutine. Its first step runs at once, inside the start
// call. Awaitables and the frame phase that resumes them:
//   co_await WaitForSeconds{s}  routine phase of the first later frame whose
//                               game time is at least start-of-wait + s
//   co_await NextFrame{}        routine phase of the next frame
//   co_await WaitForEndOfFrame{} end-of-frame phase, after drawing, of this
//                               frame (or the next, if issued in that phase)
//   co_await WaitUntil{pred}    routine phase of the first later frame in
//                               which pred() is true
// A routine ends when it returns, when stopped, or when its behaviour's
// object is deactivated or destroyed; disabling the behaviour alone does not
// end it. Coroutine lambdas must not capture: the captures would dangle once
// the lambda object is gone. Pass what they need as parameters.
class Routine {
 public:
  enum class Wait : uint8_t { None, Seconds, NextFrame, EndOfFrame, Until };

  struct promise_type {
    Wait wait = Wait::None;
    float seconds = 0.0f;
    std::function<bool()> until;
    std::exception_ptr error;

    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception() noexcept { error = std::current_exception(); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : handle_(h) {}
  Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      if (handle_) handle_.destroy();
      handle_ = std::exchange(o.handle_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() {
    if (handle_) handle_.destroy();
  }

  Handle Release() { return std::exchange(handle_, {}); }
  explicit operator bool() const { return static_cast<bool>(handle_); }

 private:
  Handle handle_;
};

struct WaitForSeconds {
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept {
    h.promise().wait = Routine::Wait::Seconds;
    h.promise().seconds = seconds;
  }
  void await_resume() const noexcept {}
};

struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept { h.promise().wait = Routine::Wait::NextFrame; }
  void await_resume() const noexcept {}
};

struct WaitForEndOfFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept { h.promise().wait = Routine::Wait::EndOfFrame; }
  void await_resume() const noexcept {}
};

struct WaitUntil {
  std::function<bool()> predicate;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) {
    h.promise().wait = Routine::Wait::Until;
    h.promise().until = std::move(predicate);
  }
  void await_resume() const noexcept {}
};

// Names one started routine; stays harmless after the routine has ended.
struct RoutineHandle {
  uint64_t id = 0;
  explicit operator bool() const { return id != 0; }
  bool operator==(const RoutineHandle&) const = default;
};

}  // namespace nox
