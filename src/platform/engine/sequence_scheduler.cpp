/*
 * Runs the coroutines that components start. The scheduler owns each handle from start on; resume
 * runs it to its next wait, noteSuspension records when that wait began and falls due, and
 * resumeDue continues those whose wait is over. Ended or stopped entries are only marked dead, and
 * resumeDue erases them after its loop, so indices hold while sequences run.
 */
#include "platform/engine/sequence_scheduler.h"

#include <algorithm>

#include "platform/engine/component.h"
#include "platform/engine/component_type.h"
#include "platform/engine/frame_profile.h"

namespace rh {

SequenceScheduler::SequenceScheduler(const TimeInfo& time) : time_(time) {
  entries_.reserve(256);
}

SequenceScheduler::~SequenceScheduler() {
  clear();
}

void SequenceScheduler::clear() {
  for (auto& e : entries_) {
    if (e.handle) e.handle.destroy();
  }
  entries_.clear();
}

// Runs the sequence up to its first wait before returning, so it may already be finished when the
// caller gets the id. An empty sequence gives 0.
SequenceId SequenceScheduler::start(Component& owner, Sequence sequence) {
  Sequence::Handle h = sequence.release();
  if (!h) return 0;
  Entry e;
  e.id = nextId_++;
  e.handle = h;
  e.owner = Ref<Component>(&owner);
  e.ownerPtr = &owner;
  entries_.push_back(std::move(e));
  const SequenceId id = entries_.back().id;
  resume(entries_.size() - 1);
  return id;
}

void SequenceScheduler::resume(size_t index) {
  Sequence::Handle h = entries_[index].handle;
  const SequenceId id = entries_[index].id;
  // While this is set, stop and stopAll only mark the entry dead; destroying a coroutine that is
  // executing is undefined.
  entries_[index].running = true;
  h.resume();
  // The list may have grown while the sequence ran (it can start others); find it again.
  if (index >= entries_.size() || entries_[index].id != id) {
    for (index = 0; index < entries_.size() && entries_[index].id != id; ++index) {
    }
  }
  Entry& e = entries_[index];
  e.running = false;
  // Also frees a sequence that was stopped during its own run, now that it is suspended.
  if (h.done() || e.dead) {
    h.destroy();
    e.handle = {};
    e.dead = true;
    return;
  }
  noteSuspension(e);
}

void SequenceScheduler::noteSuspension(Entry& e) {
  const WaitRequest& r = e.handle.promise().request;
  e.suspendFrame = time_.frameCount;
  switch (r.kind) {
    case WaitKind::Seconds:
      // At game time 10, a wait of 2 falls due at 12; a wait of -1 falls due at 10, though
      // waitOver still holds it until a later frame.
      e.due = time_.gameTime + std::max(0.0, r.seconds);
      break;
    case WaitKind::RealSeconds:
      e.due = time_.realTime + std::max(0.0, r.seconds);
      break;
    default:
      e.due = 0.0;
      break;
  }
}

bool SequenceScheduler::waitOver(const Entry& e) const {
  if (time_.frameCount <= e.suspendFrame) return false;
  const WaitRequest& r = e.handle.promise().request;
  switch (r.kind) {
    case WaitKind::Seconds:
      return time_.gameTime + kWaitEpsilon >= e.due;
    case WaitKind::RealSeconds:
      return time_.realTime + kWaitEpsilon >= e.due;
    case WaitKind::Until:
      return !r.condition || r.condition();
    case WaitKind::Async:
      return !r.operation || r.operation->isDone();
    case WaitKind::Sequence:
      // An id no longer listed counts as finished, so waiting on an erased sequence ends.
      return !isRunning(r.sequence);
    case WaitKind::Frame:
    case WaitKind::None:
      return true;
  }
  return true;
}

void SequenceScheduler::resumeDue() {
  if (entries_.empty()) return;
  // The count is fixed up front: sequences started during the loop are left for the next call.
  for (size_t i = 0, n = entries_.size(); i < n; ++i) {
    Entry& e = entries_[i];
    if (e.dead || e.running) continue;
    if (!e.owner) {
      e.dead = true;
      if (e.handle) e.handle.destroy();
      e.handle = {};
      continue;
    }
    if (!waitOver(e)) continue;
    if (!profile_) {
      resume(i);
      continue;
    }
    // Fetched before resume, which may grow entries_ and leave e dangling.
    const ComponentType& type = e.owner->type();
    const double start = FrameProfile::now();
    resume(i);
    profile_->charge(&type, type.name.c_str(), FrameProfile::now() - start);
  }
  std::erase_if(entries_, [](const Entry& e) { return e.dead && !e.running; });
}

void SequenceScheduler::stop(SequenceId id) {
  for (auto& e : entries_) {
    if (e.id != id || e.dead) continue;
    e.dead = true;
    if (!e.running) {
      e.handle.destroy();
      e.handle = {};
    }
  }
}

void SequenceScheduler::stopAll(const Component& owner) {
  for (auto& e : entries_) {
    if (e.ownerPtr != &owner || e.dead) continue;
    e.dead = true;
    if (!e.running) {
      e.handle.destroy();
      e.handle = {};
    }
  }
}

bool SequenceScheduler::isRunning(SequenceId id) const {
  for (const auto& e : entries_) {
    if (e.id == id) return !e.dead;
  }
  return false;
}

}  // namespace rh
