#include "platform/media/audio_voice.h"

#include <algorithm>
#include <cmath>

#include "platform/media/audio_clip.h"

namespace rh {
namespace {
// Frame times accumulate a few ulps of error; a clip that is due to end "now" has ended.
constexpr double kTimeEpsilon = 1e-6;
}  // namespace

float AudioVoice::clipLength() const {
  return clip ? clip->length : 0.0f;
}

double AudioVoice::playedAt(double realTime) const {
  if (paused) return anchorPlayed;
  return anchorPlayed + std::max(0.0, realTime - anchorRealTime) * std::abs(pitch);
}

bool AudioVoice::finishedAt(double realTime) const {
  const double length = clipLength();
  if (loop && length > 0.0) return false;
  return playedAt(realTime) + kTimeEpsilon >= length;
}

double AudioVoice::clipTimeAt(double realTime) const {
  const double length = clipLength();
  if (length <= 0.0) return 0.0;
  const double played = playedAt(realTime);
  return loop ? std::fmod(played, length) : std::min(played, length);
}

}  // namespace rh
