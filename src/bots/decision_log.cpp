/*
 * Builds the bot's log lines and drops repeated decisions. decide() compares activity, subject and
 * detail with the previous call and writes only on a change, while note() writes at once and
 * leaves that memory alone.
 */
#include "bots/decision_log.h"

#include "bots/shot_targets.h"
#include "platform/character/character_health.h"
#include "platform/engine/scene_object.h"
#include "platform/log/log.h"

namespace game {
namespace {

std::string_view verbOf(DecisionLog::Activity activity) {
  switch (activity) {
    case DecisionLog::Activity::Idle:
      return "idle";
    case DecisionLog::Activity::Wait:
      return "waiting";
    case DecisionLog::Activity::Press:
      return "press";
    case DecisionLog::Activity::Reload:
      return "reload";
    case DecisionLog::Activity::Aim:
      return "target";
    case DecisionLog::Activity::Walk:
      return "walk to";
    // Done has no verb; decide() puts the detail first for it.
    case DecisionLog::Activity::Done:
      break;
  }
  return {};
}

}  // namespace

// A head without a character falls back to its own object name.
std::string labelOf(const rh::SceneObject& subject) {
  if (const auto* part = subject.getComponent<rh::BodyPart>(); part && part->isHead) {
    if (const rh::CharacterHealth* c = characterOf(subject)) return c->object().name() + " head";
  }
  return subject.name();
}

void DecisionLog::decide(Activity activity, const rh::SceneObject* subject,
                         std::string_view detail) {
  const rh::ObjectRef ref(subject);
  // One difference is enough for a new line, so a detail holding a number that changes every frame
  // would log every frame.
  if (activity == lastActivity_ && ref == lastSubject_ && detail == lastDetail_) return;
  lastActivity_ = activity;
  lastSubject_ = ref;
  lastDetail_.assign(detail);
  std::string text(prefix_);
  if (activity == Activity::Done) {
    text += detail;
    if (subject) text += " (" + labelOf(*subject) + ")";
  } else {
    // A wait with no subject reads "waiting (the game is frozen)" after the prefix.
    text += verbOf(activity);
    if (subject) text += " " + labelOf(*subject);
    if (!detail.empty()) text += " (" + std::string(detail) + ")";
  }
  lastText_ = text;
  ++decisions_;
  rh::Log::info(text);
}

void DecisionLog::note(std::string_view text) const {
  rh::Log::info(std::string(prefix_) + std::string(text));
}

// lastText_ and decisions_ are kept.
void DecisionLog::forget() {
  lastActivity_ = Activity::Idle;
  lastSubject_ = {};
  lastDetail_.clear();
}

}  // namespace game
