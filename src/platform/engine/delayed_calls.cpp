/*
 * Keeps a flat list of named operations to run on components once game time reaches a due moment.
 * Scheduling appends an entry and cancelling only flags it; the frame's pass runs what is due,
 * flags it as spent and finally erases every flagged entry.
 */
#include "platform/engine/delayed_calls.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/component.h"
#include "platform/engine/component_type.h"
#include "platform/engine/frame_profile.h"
#include "platform/engine/scene_object.h"
#include "platform/log/log.h"

namespace rh {

DelayedCalls::DelayedCalls(const TimeInfo& time) : time_(time) {
  calls_.reserve(256);
}

void DelayedCalls::schedule(Component& target, Name name, double seconds) {
  // An infinite delay would otherwise never come due. With game time at 10, a delay of 0.5 is due
  // at 10.5 and one of -3 at 10.
  if (!std::isfinite(seconds) || seconds < 0.0) seconds = 0.0;
  calls_.push_back({Ref<Component>(&target), name, time_.gameTime + seconds});
}

void DelayedCalls::cancel(const Component& target, Name name) {
  for (auto& c : calls_) {
    // Flagging instead of erasing keeps indexes valid when an operation cancels calls during the
    // pass. Duplicates of the same name are all cancelled.
    if (!c.cancelled && c.target.get() == &target && c.name == name) c.cancelled = true;
  }
}

void DelayedCalls::cancelAll(const Component& target) {
  for (auto& c : calls_) {
    if (c.target.get() == &target) c.cancelled = true;
  }
}

bool DelayedCalls::isPending(const Component& target, Name name) const {
  return std::any_of(calls_.begin(), calls_.end(), [&](const Call& c) {
    return !c.cancelled && c.name == name && c.target.get() == &target;
  });
}

bool DelayedCalls::isAnyPending(const Component& target) const {
  return std::any_of(calls_.begin(), calls_.end(),
                     [&](const Call& c) { return !c.cancelled && c.target.get() == &target; });
}

void DelayedCalls::runDue() {
  if (calls_.empty()) return;
  // Calls scheduled during this pass are appended beyond `n` and wait for a later frame.
  for (size_t i = 0, n = calls_.size(); i < n; ++i) {
    Call& call = calls_[i];
    if (call.cancelled) continue;
    Component* target = call.target.get();
    if (!target) {
      call.cancelled = true;  // its component is gone: the call is dropped
      continue;
    }
    if (time_.gameTime + kWaitEpsilon < call.due) continue;
    // Copied because the operation may schedule calls, and the growing vector can then move its
    // entries, leaving `call` dangling; nothing below may use it.
    const Name name = call.name;
    call.cancelled = true;  // before running: the operation may schedule itself again
    const double start = profile_ ? FrameProfile::now() : 0.0;
    const bool ran = target->runOperation(name);
    if (profile_) {
      const ComponentType& type = target->type();
      profile_->charge(&type, type.name.c_str(), FrameProfile::now() - start);
    }
    if (!ran) {
      Log::warning("Delayed call \"" + name.text() + "\": no such operation on \"" +
                   target->object().name() + "\"");
    }
  }
  std::erase_if(calls_, [](const Call& c) { return c.cancelled; });
}

}  // namespace rh
