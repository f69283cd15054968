/*
 * Builds sounds and reads them back at arbitrary times. makeNamed() tries a generated recipe first
 * and falls back to silent(), while fromSamples() checks a buffer's shape and derives the length
 * from it. The length is stored apart from the samples, so a clip without samples still takes time
 * to play.
 */
#include "platform/media/audio_clip.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "platform/log/log.h"
#include "platform/media/clip_synthesis.h"

namespace rh {
namespace {

// Used both to synthesize a clip and to label it; if the two differed, generated sounds would play
// at the wrong speed and length.
constexpr int kGeneratedSampleRate = 22050;

// Each unknown name is reported once per run, however often it is asked for.
void warnUnknownOnce(const std::string& name) {
  static std::set<std::string, std::less<>> warned;
  if (warned.insert(name).second) {
    Log::warning("Audio clip \"" + name + "\" not found; using 1 s of silence");
  }
}

}  // namespace

int AudioClip::frameCount() const {
  return channels > 0 ? static_cast<int>(samples.size()) / channels : 0;
}

float AudioClip::sampleAt(int channel, double seconds) const {
  const int frames = frameCount();
  // The negated comparison also turns away NaN, which seconds < 0.0 would let through.
  if (frames == 0 || channel < 0 || channel >= channels || !(seconds >= 0.0)) return 0.0f;
  const double f = seconds * sampleRate;
  if (f >= frames) return 0.0f;  // before the cast, which would overflow for huge times
  // At 4 Hz, 0.375 s gives f = 1.5, halfway between frames 1 and 2. The last frame blends towards
  // 0.
  const auto i = static_cast<int64_t>(f);
  const float a = samples[static_cast<size_t>(i * channels + channel)];
  const float b =
      i + 1 < frames ? samples[static_cast<size_t>((i + 1) * channels + channel)] : 0.0f;
  const auto frac = static_cast<float>(f - static_cast<double>(i));
  return a + (b - a) * frac;
}

std::shared_ptr<AudioClip> AudioClip::makeNamed(const std::string& name) {
  if (const ClipRecipe* recipe = findClipRecipe(name)) {
    auto clip =
        fromSamples(name, synthesizeClip(*recipe, kGeneratedSampleRate), 1, kGeneratedSampleRate);
    if (clip) return clip;
  }
  // Reached for an unknown name and for a recipe whose samples were refused, so the result is not
  // null in either case.
  warnUnknownOnce(name);
  return silent(name, 1.0f);
}

std::shared_ptr<AudioClip> AudioClip::silent(const std::string& name, float lengthSeconds) {
  auto clip = std::make_shared<AudioClip>();
  clip->setName(name);
  clip->length = std::isfinite(lengthSeconds) ? std::max(0.0f, lengthSeconds) : 0.0f;
  return clip;
}

std::shared_ptr<AudioClip> AudioClip::fromSamples(const std::string& name,
                                                  std::vector<float> samples, int channels,
                                                  int sampleRate) {
  // An empty buffer passes and gives a clip of length 0, which a voice treats as finished at once.
  if (channels <= 0 || sampleRate <= 0 || samples.size() % static_cast<size_t>(channels) != 0) {
    Log::error("Audio clip \"" + name + "\": " + std::to_string(samples.size()) + " samples, " +
               std::to_string(channels) + " channels at " + std::to_string(sampleRate) +
               " Hz is not a valid clip");
    return nullptr;
  }
  auto clip = std::make_shared<AudioClip>();
  clip->setName(name);
  clip->channels = channels;
  clip->sampleRate = sampleRate;
  clip->samples = std::move(samples);
  clip->length = static_cast<float>(static_cast<double>(clip->frameCount()) / sampleRate);
  return clip;
}

}  // namespace rh
