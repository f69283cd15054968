#pragma once
// The delayed calls of one engine: "run this component's named operation in so many seconds of
// game time". A call holds a handle to its component and is dropped once that is destroyed; it
// keeps waiting while the component's object is switched off.

#include <vector>

#include "platform/engine/handle.h"
#include "platform/engine/names.h"
#include "platform/engine/time.h"

namespace rh {

class Component;
class FrameProfile;

class DelayedCalls {
 public:
  // `time` is the engine's clock.
  explicit DelayedCalls(const TimeInfo& time);

  // Negative or non-finite delays mean "as soon as possible" (the next pass).
  void schedule(Component& target, Name name, double seconds);
  void cancel(const Component& target, Name name);
  void cancelAll(const Component& target);
  bool isPending(const Component& target, Name name) const;
  bool isAnyPending(const Component& target) const;
  // Runs every call that is due; calls scheduled while this runs wait for a later pass. A target
  // without the named operation gets a warning line.
  void runDue();
  // While set, each call's time is charged to its target's component type.
  void setProfile(FrameProfile* profile) { profile_ = profile; }
  size_t count() const { return calls_.size(); }

 private:
  struct Call {
    Ref<Component> target;
    Name name;
    double due = 0.0;
    bool cancelled = false;
  };

  const TimeInfo& time_;
  std::vector<Call> calls_;
  FrameProfile* profile_ = nullptr;
};

}  // namespace rh
