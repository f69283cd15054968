#pragma once
// Commits a store's saves on a thread of its own, so the game thread never waits for a disk
// sync. Change sets are committed in the order they were handed over; sets handed over while
// a commit runs are folded into the next one. A commit that fails keeps its changes, ahead of
// newer ones, and is tried again with the next hand-over or wait, never in a busy loop.

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/store/store_change_set.h"

namespace rh {

class StoreWriterThread {
 public:
  // Writes one change set in one transaction; the reason on failure.
  using Commit = std::function<std::optional<std::string>(const StoreChangeSet&)>;
  struct Failure {
    std::string reason;
    std::size_t changesKept = 0;
  };

  explicit StoreWriterThread(Commit commit);
  // Makes one more attempt at whatever is pending, then stops the thread.
  ~StoreWriterThread();
  StoreWriterThread(const StoreWriterThread&) = delete;
  StoreWriterThread& operator=(const StoreWriterThread&) = delete;

  // Takes the contents of `changes` (leaving it empty, with buffers to reuse) and asks for a
  // commit. Never waits for the disk.
  void handOver(StoreChangeSet& changes);
  // Asks for an attempt at everything pending and waits for it. False when it failed.
  bool waitUntilCommitted();
  bool lastCommitFailed() const;
  // Failures since the last call, for the game thread to log (the log is not thread-safe).
  void takeFailures(std::vector<Failure>& out);

 private:
  void run();

  Commit commit_;
  mutable std::mutex mutex_;
  std::condition_variable wake_;  // the writer waits here for work
  std::condition_variable idle_;  // waiters wait here for an attempt to end
  StoreChangeSet queued_;         // not yet committed; after a failure, the failed set first
  StoreChangeSet spare_;          // the buffers of the last committed set, for reuse
  bool attemptWanted_ = false;
  bool busy_ = false;
  bool failed_ = false;
  bool stopping_ = false;
  std::vector<Failure> failures_;
  std::thread thread_;  // last: started once everything above is ready
};

}  // namespace rh
