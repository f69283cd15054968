/*
 * Turns the voice list into one block of output samples. mixVoices() clears the buffer, works out
 * one pair of gains per audible voice, adds that voice's resampled clip frame by frame, and bends
 * the finished sum through the limiter. Gains and listener are read once per block, and no state
 * is kept between calls: each voice's position comes from its clock at mix.realTime.
 */
#include "platform/media/audio_mixer.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/media/audio_clip.h"

namespace rh {
namespace {

struct Gains {
  float left;
  float right;
};

Gains voiceGains(const AudioVoice& v, const AudioListenerPose& listener, float master) {
  const float blend = std::clamp(v.spatialBlend, 0.0f, 1.0f);
  float distanceGain = 1.0f;
  float pan = 0.0f;
  if (blend > 0.0f) {
    const glm::vec3 offset = v.position - listener.position;
    const float distance = glm::length(offset);
    // The floor keeps a minDistance of 0 from silencing the voice at every distance above 0.
    const float minDistance = std::max(v.minDistance, 1e-3f);
    if (distance > v.maxDistance) {
      distanceGain = 0.0f;
    } else if (distance > minDistance) {
      distanceGain = minDistance / distance;
    }
    // A voice on top of the listener has no direction; it stays centred and the division by zero
    // is avoided.
    if (distance > 1e-4f)
      pan = std::clamp(glm::dot(listener.right, offset / distance), -1.0f, 1.0f);
  }
  // The blend fades the fall-off in: with minDistance 1, distance 4 and blend 0.5, the factor is 1
  // + (0.25 - 1) * 0.5 = 0.625.
  const float gain = v.volume * master * (1.0f + (distanceGain - 1.0f) * blend);
  // Equal power: the centre keeps full gain on both sides.
  const float angle = (pan * blend + 1.0f) * static_cast<float>(std::numbers::pi) * 0.25f;
  return {gain * std::cos(angle) * std::numbers::sqrt2_v<float>,
          gain * std::sin(angle) * std::numbers::sqrt2_v<float>};
}

// Above this level the sum is bent smoothly towards full scale instead of clipping, so that
// shots and breaking props over each other stay loud without cracking; below it nothing changes.
constexpr float kLimiterKnee = 0.8f;

float limit(float x) {
  const float magnitude = std::abs(x);
  if (magnitude <= kLimiterKnee) return x;
  const float headroom = 1.0f - kLimiterKnee;
  // tanh starts with slope 1, so the curve joins the straight part without a kink. An input of 1.0
  // gives 0.8 + 0.2 * tanh(1), about 0.95.
  const float bent = kLimiterKnee + headroom * std::tanh((magnitude - kLimiterKnee) / headroom);
  return x < 0.0f ? -bent : bent;
}

}  // namespace

float limitSample(float x) {
  return limit(x);
}

void mixVoices(const AudioMix& mix, float* out, int frames, int channels, int sampleRate) {
  if (!out || frames <= 0 || (channels != 1 && channels != 2) || sampleRate <= 0) return;
  std::fill(out, out + static_cast<size_t>(frames) * static_cast<size_t>(channels), 0.0f);
  for (const AudioVoice& v : mix.voices) {
    if (!v.audibleAt(mix.realTime) || !v.clip || v.clip->frameCount() == 0) continue;
    const AudioClip& clip = *v.clip;
    const double length = clip.length;
    // In clip seconds per output frame, so the clip's own rate only matters inside sampleAt().
    const double step = std::abs(v.pitch) / sampleRate;
    const double start = v.playedAt(mix.realTime);
    Gains g = voiceGains(v, mix.listener, mix.masterVolume);
    if (channels == 1) g.left = (g.left + g.right) * 0.5f;
    for (int f = 0; f < frames; ++f) {
      double t = start + f * step;
      if (v.loop) {
        // The length is above 0 here, since audibleAt() counts a loop of zero length as finished.
        t = std::fmod(t, length);
      } else if (t >= length) {
        break;
      }
      // The clock runs forwards for either sign of pitch; only the reading position is mirrored.
      if (v.pitch < 0.0f) t = length - t;
      if (channels == 1) {
        float s = 0.0f;
        for (int c = 0; c < clip.channels; ++c) s += clip.sampleAt(c, t);
        out[f] += g.left * s / static_cast<float>(clip.channels);
      } else {
        const float l = clip.sampleAt(0, t);
        const float r = clip.channels > 1 ? clip.sampleAt(1, t) : l;
        out[f * 2] += g.left * l;
        out[f * 2 + 1] += g.right * r;
      }
    }
  }
  const size_t samples = static_cast<size_t>(frames) * static_cast<size_t>(channels);
  // Limited after all voices are summed, because the bend depends on the total level.
  for (size_t i = 0; i < samples; ++i) out[i] = limit(out[i]);
}

}  // namespace rh
