/*
 * Ends coroutines in order: an exception is logged and marks the promise failed instead of
 * reaching the resumer, and a Sequence still holding its handle destroys it.
 */
#include "platform/engine/sequence.h"

#include <exception>
#include <string>

#include "platform/log/log.h"

namespace rh {

void Sequence::promise_type::unhandled_exception() {
  failed = true;
  try {
    std::rethrow_exception(std::current_exception());
  } catch (const std::exception& e) {
    Log::error(std::string("Timed sequence stopped by an exception: ") + e.what());
  } catch (...) {
    Log::error("Timed sequence stopped by an unknown exception");
  }
}

Sequence& Sequence::operator=(Sequence&& other) noexcept {
  if (this != &other) {
    // Destroyed before the handle is overwritten, or its coroutine would leak.
    if (handle_) handle_.destroy();
    handle_ = other.handle_;
    other.handle_ = {};
  }
  return *this;
}

Sequence::~Sequence() {
  if (handle_) handle_.destroy();
}

}  // namespace rh
