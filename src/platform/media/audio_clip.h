#pragma once
// A sound: its length, channel count, sample rate and (optionally) the samples themselves.
// Names without a sound file resolve to the built-in generated clips (see clip_synthesis.h), so
// the game has audible placeholders for shots, breaking props and UI blips until real recordings
// exist; any other name gives one second of silence with a warning.

#include <memory>
#include <string>
#include <vector>

#include "platform/assets/asset.h"

namespace rh {

class AudioClip : public Asset {
 public:
  float length = 1.0f;  // seconds; timing uses this even when there are no samples
  int channels = 1;
  int sampleRate = 22050;
  std::vector<float> samples;  // interleaved frames; empty for a silent clip

  int frameCount() const;
  // The sample of one channel at a time in seconds, linearly interpolated; 0 past the end and
  // for clips without samples.
  float sampleAt(int channel, double seconds) const;

  static std::shared_ptr<AudioClip> makeNamed(const std::string& name);
  static std::shared_ptr<AudioClip> silent(const std::string& name, float lengthSeconds);
  // A clip whose length follows from the samples. Bad shapes (no channels, a rate of 0, a sample
  // count that is not a whole number of frames) log an error and give null.
  static std::shared_ptr<AudioClip> fromSamples(const std::string& name, std::vector<float> samples,
                                                int channels, int sampleRate);
};

}  // namespace rh
