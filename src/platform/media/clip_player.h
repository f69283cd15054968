#pragma once
// Plays named animation clips one at a time, the simple way (no blending graph): a weapon's
// "fire" and "reload", a door's "open". The model only keeps time; a renderer with skinned
// meshes samples the current clip at time().
//
// Clips run on game time: at time scale 0 they stand still, and a clip of length L played at
// speed s keeps the player busy for L / |s| seconds of game time (for ever at speed 0 or when
// it loops).

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/fields.h"

namespace rh {

enum class ClipWrapMode { Default, Once, Loop };  // Default: the player's wrap mode

template <>
struct EnumNames<ClipWrapMode> {
  static constexpr std::array names{"Default", "Once", "Loop"};
};

struct ClipEntry {
  std::string name;
  float length = 1.0f;  // seconds at speed 1
  float speed = 1.0f;
  ClipWrapMode wrapMode = ClipWrapMode::Default;

  static void describe(FieldTable<ClipEntry>& f) {
    f.field("name", &ClipEntry::name);
    f.field("length", &ClipEntry::length);
    f.field("speed", &ClipEntry::speed);
    f.field("wrapMode", &ClipEntry::wrapMode);
  }
};

class ClipPlayer : public Component {
 public:
  std::vector<ClipEntry> clips;
  std::string clip;               // the default clip
  bool playAutomatically = true;  // play the default clip when the player goes live idle
  ClipWrapMode wrapMode = ClipWrapMode::Once;  // for clips that say Default

  // Starts a clip from its beginning at its own speed. False (with a warning) for an unknown name.
  bool play();  // the default clip
  bool play(std::string_view name);
  bool playAtSpeed(std::string_view name, float speed);
  // No blending in this model: the new clip takes over at once.
  bool crossFade(std::string_view name, float fadeSeconds = 0.3f);
  // The clip's speed from now on; a playing clip keeps its place and changes pace.
  void setSpeed(std::string_view name, float speed);
  float speed(std::string_view name) const;  // 0 and a warning for an unknown name

  bool isPlaying() const;  // any clip
  bool isPlaying(std::string_view name) const;
  void stop();

  // The clip's length at speed 1 in seconds; 0 and a warning for an unknown name.
  float clipLength(std::string_view name) const;
  bool hasClip(std::string_view name) const;
  void addClip(std::string name, float length);

  // The playing clip's name ("" when none) and its position in seconds of clip time.
  std::string_view currentClip() const;
  float time() const;
  float normalizedTime() const;  // time() / length; keeps counting rounds for loops

  void onEnabled() override;
  void onDisabled() override;

  static void describe(FieldTable<ClipPlayer>& f);

 private:
  int indexOf(std::string_view name) const;
  int requireIndex(std::string_view name, const char* what) const;
  double gameTime() const;
  double played() const;  // clip seconds played since the start, unwrapped
  bool startClip(int index, float speed);

  // The current clip, copied at play time so later edits of `clips` cannot confuse the timing.
  std::string current_;
  bool hasCurrent_ = false;
  float length_ = 0.0f;
  float speed_ = 1.0f;
  bool loop_ = false;
  bool frozen_ = true;  // not live (yet): time holds
  double anchorGameTime_ = 0.0;
  double anchorPlayed_ = 0.0;
};

}  // namespace rh
