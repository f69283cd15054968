#pragma once
// The timed sequences of one engine: started by components, resumed once a frame when their
// wait is over, stopped with their owner. Every sequence resumes in start order; none resumes in
// the frame it suspended in.

#include <vector>

#include "platform/engine/handle.h"
#include "platform/engine/sequence.h"
#include "platform/engine/time.h"

namespace rh {

class Component;
class FrameProfile;

class SequenceScheduler {
 public:
  // `time` is the engine's clock, read at every decision.
  explicit SequenceScheduler(const TimeInfo& time);
  ~SequenceScheduler();  // destroys the frames of the sequences still running
  SequenceScheduler(const SequenceScheduler&) = delete;
  SequenceScheduler& operator=(const SequenceScheduler&) = delete;

  // Runs `sequence` up to its first wait and keeps it if it suspended; the owner must be able to
  // run it (the engine checks). 0 for an empty sequence.
  SequenceId start(Component& owner, Sequence sequence);
  // Stopping destroys the coroutine frame (its locals' destructors run); a sequence stopped while
  // it runs is destroyed when it next suspends.
  void stop(SequenceId id);
  void stopAll(const Component& owner);
  bool isRunning(SequenceId id) const;
  // Resumes every sequence whose wait is over; drops those whose owner is gone.
  void resumeDue();
  size_t count() const { return entries_.size(); }
  // Destroys every sequence at once (the engine's teardown, before its objects go).
  void clear();
  // While set, each resumption's time is charged to its owner's component type.
  void setProfile(FrameProfile* profile) { profile_ = profile; }

 private:
  struct Entry {
    SequenceId id = 0;
    Sequence::Handle handle;
    Ref<Component> owner;
    const Component* ownerPtr = nullptr;
    double due = 0.0;
    uint64_t suspendFrame = 0;
    bool running = false;
    bool dead = false;
  };
  void resume(size_t index);
  void noteSuspension(Entry& e);
  bool waitOver(const Entry& e) const;

  const TimeInfo& time_;
  std::vector<Entry> entries_;
  SequenceId nextId_ = 1;
  FrameProfile* profile_ = nullptr;
};

}  // namespace rh
