#pragma once
// Timed sequences: C++20 coroutines started on a component and resumed by the engine.
//
//   Sequence Door::swing() {
//     co_await wait(2.0f);          // game time; stands still while the time scale is 0
//     co_await nextFrame();
//     co_await until([&] { return opened; });
//     co_await loadOperation;       // an AsyncOperation
//   }
//   startSequence(swing());
//
// A sequence resumes on the first frame on which its wait is over, in the sequence phase of the
// frame (after the per-frame callbacks). It never resumes in the frame it suspended in.

#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>

namespace rh {

// A long-running operation (scene loads) that a sequence can wait for.
class AsyncOperation {
 public:
  virtual ~AsyncOperation() = default;
  virtual bool isDone() const = 0;
  virtual float progress() const = 0;  // 0 to 1
};

using SequenceId = uint64_t;

enum class WaitKind { None, Seconds, RealSeconds, Frame, Until, Async, Sequence };

struct WaitRequest {
  WaitKind kind = WaitKind::None;
  double seconds = 0.0;
  std::function<bool()> condition;
  std::shared_ptr<AsyncOperation> operation;
  SequenceId sequence = 0;
};

class Sequence {
 public:
  struct promise_type {
    WaitRequest request;
    bool failed = false;

    Sequence get_return_object() {
      return Sequence(std::coroutine_handle<promise_type>::from_promise(*this));
    }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();
  };
  using Handle = std::coroutine_handle<promise_type>;

  Sequence() = default;
  explicit Sequence(Handle h) : handle_(h) {}
  Sequence(Sequence&& other) noexcept : handle_(other.handle_) { other.handle_ = {}; }
  Sequence& operator=(Sequence&& other) noexcept;
  Sequence(const Sequence&) = delete;
  Sequence& operator=(const Sequence&) = delete;
  ~Sequence();

  // Hands the coroutine over to the engine.
  Handle release() {
    Handle h = handle_;
    handle_ = {};
    return h;
  }

 private:
  Handle handle_;
};

// Awaitable that records what the sequence waits for; the engine decides when to resume it.
struct WaitAwaiter {
  WaitRequest request;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Sequence::Handle h) { h.promise().request = std::move(request); }
  void await_resume() const noexcept {}
};

inline WaitAwaiter wait(double seconds) {
  return {{WaitKind::Seconds, seconds, nullptr, nullptr, 0}};
}
inline WaitAwaiter waitRealTime(double seconds) {
  return {{WaitKind::RealSeconds, seconds, nullptr, nullptr, 0}};
}
inline WaitAwaiter nextFrame() {
  return {{WaitKind::Frame, 0.0, nullptr, nullptr, 0}};
}
inline WaitAwaiter until(std::function<bool()> condition) {
  return {{WaitKind::Until, 0.0, std::move(condition), nullptr, 0}};
}
inline WaitAwaiter waitFor(std::shared_ptr<AsyncOperation> op) {
  return {{WaitKind::Async, 0.0, nullptr, std::move(op), 0}};
}
// Waits until another sequence (started with startSequence) has finished or been stopped.
inline WaitAwaiter waitForSequence(SequenceId id) {
  return {{WaitKind::Sequence, 0.0, nullptr, nullptr, id}};
}
inline WaitAwaiter operator co_await(std::shared_ptr<AsyncOperation> op) {
  return waitFor(std::move(op));
}

}  // namespace rh
