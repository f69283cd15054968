#pragma once
// The main-thread dispatch queue of an engine. Any thread may post work to it; the engine's main
// thread runs that work in this system's frame-begin phase, oldest first, once per frame. The
// engine itself is main-thread only, so this is how code running elsewhere (a network callback,
// a worker) gets something done in the game.
//
//   MainThreadPoster poster = MainThreadQueue::of(engine).poster();  // on the main thread
//   std::thread([poster] { poster.post([] { /* runs on the main thread */ }); }).detach();
//
// Posting locks a mutex and may allocate; a drain with nothing posted only takes the lock.
// The debug log is main-thread only, so nothing on the posting side writes to it.

#include <cstddef>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "platform/engine/engine_system.h"

namespace rh {

class Engine;
struct MainThreadInbox;

// A handle that posts to one engine's queue from any thread. Copies share the same queue. It
// stays safe to use after the engine is gone: posts are then refused.
class MainThreadPoster {
 public:
  MainThreadPoster() = default;  // posts nowhere

  // Queues `work` for the main thread. False (and the work is dropped) when this poster has no
  // queue, the queue's engine has shut down, or `work` is empty.
  bool post(std::function<void()> work) const;
  // True while the queue accepts work.
  bool isOpen() const;

 private:
  friend class MainThreadQueue;
  explicit MainThreadPoster(std::shared_ptr<MainThreadInbox> inbox) : inbox_(std::move(inbox)) {}

  std::shared_ptr<MainThreadInbox> inbox_;
};

class MainThreadQueue : public EngineSystem {
 public:
  // The engine's queue, installed on first use. Call it on the main thread (installing adds an
  // engine system); hand other threads a poster() instead of the engine.
  static MainThreadQueue& of(Engine& engine);

  // The thread that makes the queue counts as the main thread.
  MainThreadQueue();
  // Closes the queue: work still waiting is dropped and later posts are refused.
  ~MainThreadQueue() override;
  MainThreadQueue(const MainThreadQueue&) = delete;
  MainThreadQueue& operator=(const MainThreadQueue&) = delete;

  // Any thread: see MainThreadPoster::post.
  bool post(std::function<void()> work) const;
  MainThreadPoster poster() const { return MainThreadPoster(inbox_); }
  // Any thread: pieces of work waiting for the next drain.
  size_t pendingCount() const;

  // Main thread: runs every piece of work posted before the call, oldest first, and returns how
  // many ran. Work posted while it runs waits for the next drain. A piece that throws is logged
  // and the rest still run. Refused (0) on any other thread and inside a drain.
  size_t drain();
  bool isMainThread() const { return std::this_thread::get_id() == mainThread_; }

  void onFrameBegin(Engine&) override { drain(); }

 private:
  std::shared_ptr<MainThreadInbox> inbox_;
  std::vector<std::function<void()>> running_;  // keeps its capacity between drains
  std::thread::id mainThread_;
  bool draining_ = false;
};

}  // namespace rh
