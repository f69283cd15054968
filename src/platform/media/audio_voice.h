#pragma once
// One sound being played: an entry in the audio system's fixed voice pool. Plain data, so an
// output device can copy the whole pool into its own buffer without allocating and mix from it
// on its own schedule (see audio_mixer.h).
//
// The playback clock is real (unscaled) time: a voice keeps playing while the game is paused or
// slowed, and a clip of length L at pitch p ends after L / |p| real seconds unless it loops.

#include <cstdint>
#include <glm/glm.hpp>
#include <memory>

#include "platform/engine/handle.h"

namespace rh {

class AudioClip;
class AudioSource;

struct AudioVoice {
  // ---- What a mixer reads ----
  std::shared_ptr<const AudioClip> clip;
  float volume = 1.0f;         // the source's volume times the one-shot scale
  float pitch = 1.0f;          // playback rate; negative plays backwards, timing uses |pitch|
  float spatialBlend = 0.0f;   // 0: flat (2D), 1: placed at `position` (3D)
  float minDistance = 1.0f;    // full volume up to here, then falling off with 1 / distance
  float maxDistance = 500.0f;  // silent beyond
  glm::vec3 position{0.0f};
  bool loop = false;
  bool paused = false;
  bool heldByCover = false;  // paused by the audio system while the game was covered
  // `anchorPlayed` seconds of the clip (unwrapped, so a loop may exceed the length) had played
  // at real time `anchorRealTime`.
  double anchorRealTime = 0.0;
  double anchorPlayed = 0.0;

  // ---- Bookkeeping of the audio system ----
  bool active = false;
  bool isMain = false;                // the source's main clip rather than a one-shot
  bool destroyOwnerWhenDone = false;  // temporary objects made by playClipAtPoint
  uint32_t generation = 0;            // bumped on release, so stale handles miss
  double startRealTime = 0.0;
  float volumeScale = 1.0f;
  Ref<AudioSource> owner;

  float clipLength() const;
  double playedAt(double realTime) const;
  bool finishedAt(double realTime) const;
  bool audibleAt(double realTime) const { return active && !paused && !finishedAt(realTime); }
  // Position within the clip: wrapped for loops, clamped to the length otherwise.
  double clipTimeAt(double realTime) const;
  // Restarts the clock from the current position (before a pitch or pause change).
  void reanchor(double realTime) {
    anchorPlayed = playedAt(realTime);
    anchorRealTime = realTime;
  }
};

// Where the sound is heard from.
struct AudioListenerPose {
  glm::vec3 position{0.0f};
  glm::vec3 right{1.0f, 0.0f, 0.0f};
};

}  // namespace rh
