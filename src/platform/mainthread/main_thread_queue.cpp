/*
 * Moves work from any thread to the one that built the queue. Posters and the queue share one
 * inbox behind a mutex; drain() swaps the waiting list out under the lock and runs it unlocked, so
 * posted work can itself post without deadlocking. The inbox outlives the queue while a poster
 * holds it, and its closed flag then refuses posts.
 */
#include "platform/mainthread/main_thread_queue.h"

#include <exception>
#include <mutex>
#include <string>
#include <utility>

#include "platform/engine/engine.h"
#include "platform/log/log.h"

namespace rh {

// What posters and the queue share; the only part touched by other threads.
struct MainThreadInbox {
  mutable std::mutex mutex;
  std::vector<std::function<void()>> pending;
  bool closed = false;

  bool post(std::function<void()> work) {
    // An empty function would throw when drain() calls it, so it is refused here.
    if (!work) return false;
    std::lock_guard<std::mutex> lock(mutex);
    if (closed) return false;
    pending.push_back(std::move(work));
    return true;
  }
};

bool MainThreadPoster::post(std::function<void()> work) const {
  return inbox_ && inbox_->post(std::move(work));
}

bool MainThreadPoster::isOpen() const {
  if (!inbox_) return false;
  std::lock_guard<std::mutex> lock(inbox_->mutex);
  // Only a snapshot: the queue may close right after, so rely on the result of post() instead.
  return !inbox_->closed;
}

MainThreadQueue& MainThreadQueue::of(Engine& engine) {
  return engine.service<MainThreadQueue>();
}

MainThreadQueue::MainThreadQueue()
    : EngineSystem(SystemOrder::MainThread),
      inbox_(std::make_shared<MainThreadInbox>()),
      mainThread_(std::this_thread::get_id()) {}

MainThreadQueue::~MainThreadQueue() {
  std::vector<std::function<void()>> dropped;
  {
    std::lock_guard<std::mutex> lock(inbox_->mutex);
    inbox_->closed = true;
    dropped.swap(inbox_->pending);
  }
  // Destroyed outside the lock: a dropped piece's captures may post again (and be refused).
}

bool MainThreadQueue::post(std::function<void()> work) const {
  return inbox_->post(std::move(work));
}

// Work already swapped out by a running drain is not counted.
size_t MainThreadQueue::pendingCount() const {
  std::lock_guard<std::mutex> lock(inbox_->mutex);
  return inbox_->pending.size();
}

size_t MainThreadQueue::drain() {
  if (draining_ || !isMainThread()) return 0;
  {
    std::lock_guard<std::mutex> lock(inbox_->mutex);
    if (inbox_->pending.empty()) return 0;
    // Both vectors keep their capacity, so steady posting does not allocate here either.
    running_.swap(inbox_->pending);
  }
  draining_ = true;
  for (std::function<void()>& work : running_) {
    try {
      work();
    } catch (const std::exception& e) {
      Log::error(std::string("MainThreadQueue: posted work failed: ") + e.what());
    } catch (...) {
      Log::error("MainThreadQueue: posted work failed with an unknown exception");
    }
  }
  const size_t ran = running_.size();
  // Cleared while draining_ is still set, so a capture whose destructor calls drain() is refused
  // instead of swapping running_ in mid-clear.
  running_.clear();
  draining_ = false;
  return ran;
}

}  // namespace rh
