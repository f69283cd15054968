#pragma once
// A sound emitter on a scene object: one main clip (play/pause/stop) plus any number of
// overlapping one-shots. Playback runs on real time, so sounds carry on while the game is
// paused; isPlaying() turns false once every clip of the source has played out
// (length / |pitch| real seconds), unless the main clip loops.

#include <glm/glm.hpp>
#include <memory>

#include "platform/engine/component.h"
#include "platform/engine/fields.h"
#include "platform/media/audio_clip.h"
#include "platform/media/audio_system.h"

namespace rh {

class AudioSource : public Component {
 public:
  std::shared_ptr<AudioClip> clip;
  float volume = 1.0f;
  bool mute = false;
  bool music = false;         // music rather than an effect: follows the music volume
  bool playOnEnable = false;  // start the main clip whenever the source becomes live
  float spatialBlend = 0.0f;  // 0: flat (2D), 1: placed at the object (3D)
  float minDistance = 1.0f;
  float maxDistance = 500.0f;

  // Pitch and looping change the playback clock, so they go through setters.
  float pitch() const { return pitch_; }
  void setPitch(float pitch);  // non-finite values are refused
  bool loop() const { return loop_; }
  void setLoop(bool loop);

  // (Re)starts the main clip from the beginning. Needs a clip and a live source.
  void play();
  // Plays `clip` over whatever is playing, at volume x volumeScale. It does not stop, and is not
  // stopped by, play(); it counts towards isPlaying().
  void playOneShot(const std::shared_ptr<AudioClip>& clip, float volumeScale = 1.0f);
  // A temporary 3D source at `position` that destroys its object once the clip has played
  // (in real time, so also while the game is paused). Null without a clip (with a warning) or
  // when no voice is free.
  static AudioSource* playClipAtPoint(Engine& engine, const std::shared_ptr<AudioClip>& clip,
                                      const glm::vec3& position, float volume = 1.0f);

  void pause();  // every clip of the source holds its place
  void unpause();
  void stop();             // the main clip and all one-shots
  bool isPlaying() const;  // any clip of the source audible now (false while paused)
  bool isPaused() const;
  // Playback position of the main clip in seconds (wrapped for loops); 0 when not playing.
  float time() const;
  void setTime(float seconds);

  void onEnabled() override;
  void onDisabled() override;

  static void describe(FieldTable<AudioSource>& f);

 private:
  double now() const;
  AudioSystem* system() const;  // null until anything has played
  AudioVoice makeVoice(const std::shared_ptr<AudioClip>& clip, float volumeScale) const;
  bool canPlay(const char* what, const std::shared_ptr<AudioClip>& clip) const;

  AudioSystem::VoiceHandle main_;
  float pitch_ = 1.0f;
  bool loop_ = false;
  bool destroyWhenDone_ = false;
};

}  // namespace rh
