#pragma once
// One running copy of the game per save: an advisory lock on "<store file>.lock", held for as
// long as the store is open. The kernel drops it when the process ends in any way, a kill
// included, so a crash never leaves a stale lock behind.

#include <string>

namespace rh {

class StoreLock {
 public:
  enum class State {
    Held,           // this process holds the lock
    HeldByAnother,  // another process (a second copy of the game) holds it
    Unavailable,    // the lock file cannot be made (the folder is missing or read-only)
  };

  StoreLock() = default;
  // Tries once, without waiting.
  static StoreLock acquire(const std::string& storePath);
  ~StoreLock();
  StoreLock(StoreLock&& other) noexcept;
  StoreLock& operator=(StoreLock&& other) noexcept;
  StoreLock(const StoreLock&) = delete;
  StoreLock& operator=(const StoreLock&) = delete;

  State state() const { return state_; }
  const std::string& problem() const { return problem_; }  // why it is Unavailable

 private:
  int fd_ = -1;
  State state_ = State::Unavailable;
  std::string problem_;
};

std::string storeLockPath(const std::string& storePath);

}  // namespace rh
