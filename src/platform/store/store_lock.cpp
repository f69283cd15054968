#include "platform/store/store_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace rh {

std::string storeLockPath(const std::string& storePath) {
  return storePath + ".lock";
}

StoreLock StoreLock::acquire(const std::string& storePath) {
  StoreLock lock;
  const std::string path = storeLockPath(storePath);
  // A lock file of its own, not the database: SQLite's byte-range locks on the database must
  // not meet ours (on some network file systems the two kinds are the same locks).
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) {
    lock.problem_ = "cannot open " + path + ": " + std::strerror(errno);
    return lock;
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int error = errno;
    ::close(fd);
    if (error == EWOULDBLOCK) {
      lock.state_ = State::HeldByAnother;
    } else {
      lock.problem_ = "cannot lock " + path + ": " + std::strerror(error);
    }
    return lock;
  }
  lock.fd_ = fd;
  lock.state_ = State::Held;
  return lock;
}

StoreLock::~StoreLock() {
  if (fd_ >= 0) ::close(fd_);  // closing drops the lock
}

StoreLock::StoreLock(StoreLock&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      state_(std::exchange(other.state_, State::Unavailable)),
      problem_(std::move(other.problem_)) {}

StoreLock& StoreLock::operator=(StoreLock&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = std::exchange(other.fd_, -1);
    state_ = std::exchange(other.state_, State::Unavailable);
    problem_ = std::move(other.problem_);
  }
  return *this;
}

}  // namespace rh
