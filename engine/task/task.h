#pragma once
// Frame-stepped tasks as C++20 coroutines.
//
// A task is lazy until a scheduler starts it; starting runs it synchronously up to its first
// wait. Waits never complete in the frame they began: NextFrame resumes in the next task phase,
// Seconds/RealSeconds accumulate the phases' delta times from the next frame on, Until/While test
// at once (no suspension when already satisfied) and then once per task phase. Awaiting a child
// task runs the child at once; the parent resumes in the phase the child ends. Stopping a task
// frees its coroutine frame (and its children's); nothing resumes after that.
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace engine {

class TaskScheduler;

enum class WaitKind : uint8_t { None, NextFrame, Seconds, RealSeconds, Until, While };

struct TaskEntry {
  std::coroutine_handle<> root;  // owned
  std::coroutine_handle<> leaf;  // innermost suspended coroutine of the chain
  WaitKind wait = WaitKind::None;
  double waitFor = 0;  // seconds to wait
  double waited = 0;   // seconds accumulated
  int waitFrame = 0;   // frame in which the wait began
  std::function<bool()> predicate;
  // Owner (component or object); 0 = none.
  uint32_t ownerIndex = 0;
  uint32_t ownerGeneration = 0;
  TaskScheduler* scheduler = nullptr;
  bool running = false;
  bool stopRequested = false;
  bool finished = false;
};

namespace detail {
struct PromiseBase {
  TaskEntry* entry = nullptr;
  std::coroutine_handle<> continuation;
  std::exception_ptr exception;

  std::suspend_always initial_suspend() noexcept { return {}; }
  struct FinalAwaiter {
    bool await_ready() noexcept { return false; }
    template <class P>
    std::coroutine_handle<> await_suspend(std::coroutine_handle<P> h) noexcept {
      auto c = h.promise().continuation;
      return c ? c : std::noop_coroutine();
    }
    void await_resume() noexcept {}
  };
  FinalAwaiter final_suspend() noexcept { return {}; }
  void unhandled_exception();
};

template <class T>
struct ValuePromise : PromiseBase {
  std::optional<T> value;
  template <class U>
  void return_value(U&& v) {
    value.emplace(std::forward<U>(v));
  }
};
struct VoidPromise : PromiseBase {
  void return_void() {}
};

// Records a wait in the running task's entry.
template <class P>
TaskEntry* EntryOf(std::coroutine_handle<P> h) {
  return h.promise().entry;
}
int CurrentFrame();
}  // namespace detail

template <class T = void>
class [[nodiscard]] Task {
 public:
  struct promise_type : std::conditional_t<std::is_void_v<T>, detail::VoidPromise, detail::ValuePromise<T>> {
    Task get_return_object() { return Task(std::coroutine_handle<promise_type>::from_promise(*this)); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Task() = default;
  explicit Task(Handle h) : h_(h) {}
  Task(Task&& o) noexcept : h_(std::exchange(o.h_, {})) {}
  Task& operator=(Task&& o) noexcept {
    if (this != &o) {
      Destroy();
      h_ = std::exchange(o.h_, {});
    }
    return *this;
  }
  Task(const Task&) = delete;
  Task& operator=(const Task&) = delete;
  ~Task() { Destroy(); }

  bool valid() const { return static_cast<bool>(h_); }
  bool done() const { return !h_ || h_.done(); }

  // Awaiting a task from another task: the child runs now, inside the parent's entry.
  bool await_ready() const noexcept { return !h_ || h_.done(); }
  template <class P>
  std::coroutine_handle<> await_suspend(std::coroutine_handle<P> parent) noexcept {
    h_.promise().entry = parent.promise().entry;
    h_.promise().continuation = parent;
    return h_;
  }
  T await_resume() {
    if (h_ && h_.promise().exception) std::rethrow_exception(h_.promise().exception);
    if constexpr (!std::is_void_v<T>) {
      if (h_ && h_.promise().value) return std::move(*h_.promise().value);
      return T{};
    }
  }

  // Hands the frame to a scheduler.
  Handle Release() { return std::exchange(h_, {}); }

 private:
  void Destroy() {
    if (h_) h_.destroy();
    h_ = {};
  }
  Handle h_;
};

// ---- waits ----
struct NextFrameAwaiter {
  bool await_ready() const noexcept { return false; }
  template <class P>
  void await_suspend(std::coroutine_handle<P> h) noexcept {
    TaskEntry* e = detail::EntryOf(h);
    e->leaf = h;
    e->wait = WaitKind::NextFrame;
    e->waitFrame = detail::CurrentFrame();
  }
  void await_resume() const noexcept {}
};

struct SecondsAwaiter {
  double seconds;
  WaitKind kind;
  bool await_ready() const noexcept { return false; }
  template <class P>
  void await_suspend(std::coroutine_handle<P> h) noexcept {
    TaskEntry* e = detail::EntryOf(h);
    e->leaf = h;
    e->wait = seconds <= 0 ? WaitKind::NextFrame : kind;
    e->waitFor = seconds;
    e->waited = 0;
    e->waitFrame = detail::CurrentFrame();
  }
  void await_resume() const noexcept {}
};

struct PredicateAwaiter {
  std::function<bool()> predicate;
  WaitKind kind;  // Until or While
  bool Satisfied() const {
    bool v = predicate ? predicate() : true;
    return kind == WaitKind::Until ? v : !v;
  }
  bool await_ready() const { return Satisfied(); }
  template <class P>
  void await_suspend(std::coroutine_handle<P> h) {
    TaskEntry* e = detail::EntryOf(h);
    e->leaf = h;
    e->wait = kind;
    e->predicate = std::move(predicate);
    e->waitFrame = detail::CurrentFrame();
  }
  void await_resume() const noexcept {}
};

inline NextFrameAwaiter NextFrame() { return {}; }
// Scaled game time: holds while the time scale is 0.
inline SecondsAwaiter Seconds(double s) { return {s, WaitKind::Seconds}; }
// Unscaled time: runs on while the game is paused.
inline SecondsAwaiter RealSeconds(double s) { return {s, WaitKind::RealSeconds}; }
inline PredicateAwaiter Until(std::function<bool()> pred) { return {std::move(pred), WaitKind::Until}; }
inline PredicateAwaiter While(std::function<bool()> pred) { return {std::move(pred), WaitKind::While}; }

// Weak handle to a started task. Reads not running after the end, a stop or the owner's death.
class TaskHandle {
 public:
  TaskHandle() = default;
  explicit TaskHandle(std::weak_ptr<TaskEntry> e) : entry_(std::move(e)) {}
  bool IsRunning() const;
  void Stop();
  bool operator==(const TaskHandle& o) const {
    return !entry_.owner_before(o.entry_) && !o.entry_.owner_before(entry_);
  }

 private:
  std::weak_ptr<TaskEntry> entry_;
};

}  // namespace engine
