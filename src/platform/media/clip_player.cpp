/*
 * Keeps time for one named clip without any per-frame work. Starting a clip copies its settings
 * and sets an anchor, a pair of game time and clip seconds played, from which played() works out
 * progress on demand. The playing state, time() and normalizedTime() derive from that figure.
 * Changing the speed, enabling and disabling all move the anchor, so time already played keeps its
 * value.
 */
#include "platform/media/clip_player.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/engine.h"
#include "platform/log/log.h"

namespace rh {
namespace {
// Absorbs rounding, so a clip within a microsecond of its length counts as finished.
constexpr double kTimeEpsilon = 1e-6;
}  // namespace

void ClipPlayer::describe(FieldTable<ClipPlayer>& f) {
  f.field("clips", &ClipPlayer::clips);
  f.field("clip", &ClipPlayer::clip);
  f.field("playAutomatically", &ClipPlayer::playAutomatically);
  f.field("wrapMode", &ClipPlayer::wrapMode);
}

int ClipPlayer::indexOf(std::string_view name) const {
  // With duplicate names the first entry wins.
  for (size_t i = 0; i < clips.size(); ++i) {
    if (clips[i].name == name) return static_cast<int>(i);
  }
  return -1;
}

int ClipPlayer::requireIndex(std::string_view name, const char* what) const {
  const int i = indexOf(name);
  if (i < 0) {
    Log::warning("ClipPlayer \"" + object().name() + "\": " + what + ": no clip named \"" +
                 std::string(name) + "\"");
  }
  return i;
}

double ClipPlayer::gameTime() const {
  return engine().time().gameTime;
}

// An anchor of 0.5 played at game time 10 with speed 2 gives 2.5 at game time 11. Negative speeds
// also count upwards here; time() does the mirroring.
double ClipPlayer::played() const {
  if (frozen_) return anchorPlayed_;
  return anchorPlayed_ + std::max(0.0, gameTime() - anchorGameTime_) * std::abs(speed_);
}

bool ClipPlayer::startClip(int index, float speed) {
  const ClipEntry& e = clips[static_cast<size_t>(index)];
  const ClipWrapMode mode = e.wrapMode == ClipWrapMode::Default ? wrapMode : e.wrapMode;
  current_ = e.name;
  hasCurrent_ = true;
  length_ = std::max(0.0f, e.length);
  speed_ = speed;
  loop_ = mode == ClipWrapMode::Loop;
  anchorPlayed_ = 0.0;
  // A clip started while the player is disabled stays at 0, because onEnabled() sets this anchor
  // again.
  anchorGameTime_ = gameTime();
  return true;
}

bool ClipPlayer::play() {
  if (clip.empty()) {
    Log::warning("ClipPlayer \"" + object().name() + "\": play() without a default clip");
    return false;
  }
  return play(clip);
}

bool ClipPlayer::play(std::string_view name) {
  const int i = requireIndex(name, "play");
  return i >= 0 && startClip(i, clips[static_cast<size_t>(i)].speed);
}

bool ClipPlayer::playAtSpeed(std::string_view name, float speed) {
  const int i = requireIndex(name, "playAtSpeed");
  if (i < 0) return false;
  setSpeed(name, speed);
  // Reads the speed back from the entry because setSpeed() keeps the old one when given a
  // non-finite value. The new speed also stays for later plays.
  return startClip(i, clips[static_cast<size_t>(i)].speed);
}

bool ClipPlayer::crossFade(std::string_view name, float /*fadeSeconds*/) {
  return play(name);
}

void ClipPlayer::setSpeed(std::string_view name, float speed) {
  if (!std::isfinite(speed)) {
    Log::warning("ClipPlayer \"" + object().name() + "\": speed must be a finite number");
    return;
  }
  const int i = requireIndex(name, "setSpeed");
  if (i < 0) return;
  clips[static_cast<size_t>(i)].speed = speed;
  if (hasCurrent_ && current_ == name) {
    // Must run before the anchor time and speed change, since played() uses both. One second at
    // speed 1 and then one at speed 3 gives 4; without the new anchor it would give 6.
    anchorPlayed_ = played();
    anchorGameTime_ = gameTime();
    speed_ = speed;
  }
}

float ClipPlayer::speed(std::string_view name) const {
  const int i = requireIndex(name, "speed");
  return i < 0 ? 0.0f : clips[static_cast<size_t>(i)].speed;
}

bool ClipPlayer::isPlaying() const {
  if (!hasCurrent_) return false;
  // A looping clip of zero length falls through and counts as finished.
  if (loop_ && length_ > 0.0f) return true;
  return played() + kTimeEpsilon < length_;
}

bool ClipPlayer::isPlaying(std::string_view name) const {
  return current_ == name && isPlaying();
}

void ClipPlayer::stop() {
  hasCurrent_ = false;
  current_.clear();
}

float ClipPlayer::clipLength(std::string_view name) const {
  const int i = requireIndex(name, "clipLength");
  return i < 0 ? 0.0f : clips[static_cast<size_t>(i)].length;
}

bool ClipPlayer::hasClip(std::string_view name) const {
  return indexOf(name) >= 0;
}

void ClipPlayer::addClip(std::string name, float length) {
  if (const int i = indexOf(name); i >= 0) {
    // Only the length changes here; a clip already playing keeps the length copied at its start.
    clips[static_cast<size_t>(i)].length = length;
    return;
  }
  clips.push_back({std::move(name), length});
}

std::string_view ClipPlayer::currentClip() const {
  return hasCurrent_ ? std::string_view(current_) : std::string_view();
}

float ClipPlayer::time() const {
  if (!hasCurrent_ || length_ <= 0.0f) return 0.0f;
  const double p = played();
  // With length 2 and 5 seconds played, a loop is at 1 and a single run stays at 2.
  const double t = loop_ ? std::fmod(p, static_cast<double>(length_))
                         : std::min(p, static_cast<double>(length_));
  // A negative speed plays the clip from its end.
  return static_cast<float>(speed_ < 0.0f ? length_ - t : t);
}

float ClipPlayer::normalizedTime() const {
  if (!hasCurrent_ || length_ <= 0.0f) return 0.0f;
  // The same figures give 2.5 for a loop and 1 for a single run.
  const double p = loop_ ? played() : std::min(played(), static_cast<double>(length_));
  return static_cast<float>(p / length_);
}

void ClipPlayer::onEnabled() {
  frozen_ = false;
  // Moving the anchor to now leaves out the time spent disabled, so an unfinished clip resumes
  // where it stopped.
  anchorGameTime_ = gameTime();
  if (playAutomatically && !clip.empty() && !isPlaying()) play();
}

void ClipPlayer::onDisabled() {
  // Has to come before freezing, after which played() just returns the stored anchor.
  anchorPlayed_ = played();
  frozen_ = true;
}

}  // namespace rh
