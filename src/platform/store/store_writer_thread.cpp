/*
 * Feeds queued change sets to a commit callback on a background thread. One mutex guards the queue
 * and the flags; the writer sleeps on wake_, swaps the queue into a local set, commits it with the
 * mutex released, then signals idle_. attemptWanted_ is what starts an attempt, and it is cleared
 * as each one begins, so a failed set rests in the queue until a hand-over or a wait asks again.
 */
#include "platform/store/store_writer_thread.h"

#include <utility>

namespace rh {

StoreWriterThread::StoreWriterThread(Commit commit)
    : commit_(std::move(commit)), thread_([this] { run(); }) {}

StoreWriterThread::~StoreWriterThread() {
  // If this attempt fails, the queue stays filled but attemptWanted_ is false, so run() still sees
  // stopping_ and returns.
  waitUntilCommitted();
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_one();
  thread_.join();
}

void StoreWriterThread::handOver(StoreChangeSet& changes) {
  if (changes.empty()) return;
  {
    std::lock_guard lock(mutex_);
    if (queued_.empty()) {
      std::swap(queued_, changes);
    } else {
      queued_.absorb(std::move(changes));
    }
    attemptWanted_ = true;
    // Hand the caller the buffers of a finished commit, so the next snapshot reuses them.
    if (changes.deleted.capacity() == 0 && changes.written.capacity() == 0) {
      std::swap(changes, spare_);
    }
  }
  wake_.notify_one();
}

bool StoreWriterThread::waitUntilCommitted() {
  std::unique_lock lock(mutex_);
  if (!queued_.empty()) {
    attemptWanted_ = true;
    wake_.notify_one();
  }
  // After a failure the queue is not empty, but attemptWanted_ is false, which ends the wait. A
  // hand-over during the commit sets it again, and the wait then covers that attempt too.
  idle_.wait(lock, [this] { return !busy_ && (queued_.empty() || !attemptWanted_); });
  return queued_.empty() && !failed_;
}

bool StoreWriterThread::lastCommitFailed() const {
  std::lock_guard lock(mutex_);
  return failed_;
}

void StoreWriterThread::takeFailures(std::vector<Failure>& out) {
  std::lock_guard lock(mutex_);
  if (failures_.empty()) return;
  for (Failure& f : failures_) out.push_back(std::move(f));
  failures_.clear();
}

void StoreWriterThread::run() {
  StoreChangeSet work;
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stopping_ || (attemptWanted_ && !queued_.empty()); });
    if (queued_.empty() || !attemptWanted_) {
      if (stopping_) return;
      continue;
    }
    // The old contents of work become the new queue, so work must be empty by now.
    std::swap(work, queued_);
    attemptWanted_ = false;
    busy_ = true;
    lock.unlock();
    std::optional<std::string> problem = commit_(work);
    lock.lock();
    busy_ = false;
    failed_ = problem.has_value();
    if (problem) {
      // The failed changes come before anything handed over meanwhile.
      work.absorb(std::move(queued_));
      std::swap(work, queued_);
      failures_.push_back({std::move(*problem), queued_.size()});
    } else {
      work.clear();
      if (spare_.deleted.capacity() == 0 && spare_.written.capacity() == 0) {
        std::swap(work, spare_);
      }
    }
    idle_.notify_all();
  }
}

}  // namespace rh
