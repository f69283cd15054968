#pragma once
// The autopilot's account of itself: one "Autopilot: ..." line each time its decision changes
// (what it does, to what, and why), never the same decision twice in a row, so a long run's log
// reads as a story rather than a line per frame. Other events (a prop broken, a wave begun) are
// written as they happen through note().

#include <string>
#include <string_view>

#include "platform/engine/handle.h"

namespace rh {
class SceneObject;
}

namespace game {

class DecisionLog {
 public:
  enum class Activity { Idle, Wait, Press, Reload, Aim, Walk, Done };

  explicit DecisionLog(std::string_view prefix) : prefix_(prefix) {}

  // Logs the decision when it differs from the last one. Done lines read "<detail> (<subject>)",
  // the others "<activity> <subject> (<detail>)".
  void decide(Activity activity, const rh::SceneObject* subject, std::string_view detail = {});
  // A line of its own, whatever was decided.
  void note(std::string_view text) const;
  // Forgets the last decision, so the next one is logged even when it is the same.
  void forget();

  Activity lastActivity() const { return lastActivity_; }
  const std::string& lastText() const { return lastText_; }
  int decisions() const { return decisions_; }  // decision lines logged so far

 private:
  std::string_view prefix_;
  Activity lastActivity_ = Activity::Idle;
  rh::ObjectRef lastSubject_;
  std::string lastDetail_;
  std::string lastText_;
  int decisions_ = 0;
};

// The name a target goes by in the log: a head by its character ("ZombieNPC head").
std::string labelOf(const rh::SceneObject& subject);

}  // namespace game
