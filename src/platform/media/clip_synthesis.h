#pragma once
// The built-in generated sounds: a small table of names, each with a length and a recipe made of
// a noise burst, a swept tone and a few bell-like partials. Deterministic: the same name always
// gives the same samples.

#include <string>
#include <string_view>
#include <vector>

namespace rh {

struct ClipRecipe {
  const char* name;
  float length;  // seconds
  // Noise burst: level, exponential decay per second, low-pass cut-off (0 = unfiltered).
  float noise;
  float noiseDecay;
  float noiseLowpassHz;
  // Tone sweeping from start to end frequency; with notes > 1 it steps instead of gliding.
  float tone;
  float toneStartHz;
  float toneEndHz;
  float toneDecay;
  int notes;
  float vibratoHz;
  // Inharmonic partials (metal, glass); 0 Hz entries are unused.
  float partials;
  float partialHz[4];
  float partialDecay;
};

// The recipe for a clip name, or null. Names are matched without case, directory or extension,
// and a built-in name followed by '_', '-', ' ' or a digit also matches ("Sounds/Glass_02.wav"
// is "glass"); the longest such name wins.
const ClipRecipe* findClipRecipe(std::string_view name);

// Mono samples in [-1, 1] for the recipe at the given rate.
std::vector<float> synthesizeClip(const ClipRecipe& recipe, int sampleRate);

// The names of every built-in clip.
std::vector<std::string> builtInClipNames();

}  // namespace rh
