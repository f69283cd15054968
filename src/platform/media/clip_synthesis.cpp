/*
 * Renders short sound effects from a fixed table of recipes. findClipRecipe() maps an asset name
 * to a recipe, and synthesizeClip() adds up filtered noise, a gliding or stepped tone and a set of
 * ringing partials, each with its own exponential decay. The sum is faded at both ends and scaled
 * to a common peak. Noise is seeded from the recipe name, so the same recipe and sample rate
 * repeat the same noise sequence.
 */
#include "platform/media/clip_synthesis.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace rh {
namespace {

// clang-format off
// name, length | noise, decay, low-pass | tone, start, end, decay, notes, vibrato |
// partials, {Hz x4}, decay
constexpr std::array kRecipes{
    ClipRecipe{"shot",      0.45f, 1.0f, 16.0f, 6000.0f, 0.6f, 140.0f, 55.0f, 14.0f, 1, 0.0f,
               0.0f, {0, 0, 0, 0}, 0.0f},
    ClipRecipe{"shotgun",   0.70f, 1.0f, 8.0f, 3500.0f, 0.7f, 110.0f, 40.0f, 9.0f, 1, 0.0f,
               0.0f, {0, 0, 0, 0}, 0.0f},
    ClipRecipe{"glass",     0.90f, 0.5f, 9.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1, 0.0f,
               0.8f, {2793.0f, 4104.0f, 5587.0f, 7040.0f}, 6.0f},
    ClipRecipe{"wood",      0.40f, 0.8f, 14.0f, 1200.0f, 0.5f, 190.0f, 150.0f, 20.0f, 1, 0.0f,
               0.0f, {0, 0, 0, 0}, 0.0f},
    ClipRecipe{"metal",     1.20f, 0.25f, 30.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1, 0.0f,
               1.0f, {523.0f, 1337.0f, 2213.0f, 3151.0f}, 3.5f},
    ClipRecipe{"click",     0.04f, 1.0f, 150.0f, 0.0f, 0.3f, 2000.0f, 2000.0f, 150.0f, 1, 0.0f,
               0.0f, {0, 0, 0, 0}, 0.0f},
    ClipRecipe{"success",   0.60f, 0.0f, 0.0f, 0.0f, 0.8f, 660.0f, 990.0f, 2.5f, 2, 0.0f,
               0.0f, {0, 0, 0, 0}, 0.0f},
    ClipRecipe{"failure",   0.70f, 0.0f, 0.0f, 0.0f, 0.8f, 440.0f, 311.0f, 2.5f, 2, 0.0f,
               0.0f, {0, 0, 0, 0}, 0.0f},
    ClipRecipe{"pain",      0.50f, 0.15f, 6.0f, 2500.0f, 0.9f, 330.0f, 170.0f, 3.0f, 1, 9.0f,
               0.0f, {0, 0, 0, 0}, 0.0f},
    ClipRecipe{"explosion", 2.00f, 1.0f, 2.2f, 900.0f, 0.6f, 70.0f, 28.0f, 2.0f, 1, 0.0f,
               0.0f, {0, 0, 0, 0}, 0.0f},
    ClipRecipe{"footstep",  0.18f, 0.9f, 28.0f, 700.0f, 0.3f, 95.0f, 70.0f, 35.0f, 1, 0.0f,
               0.0f, {0, 0, 0, 0}, 0.0f},
    // A rifle bolt worked back and forth: two short metallic clacks.
    ClipRecipe{"bolt",      0.35f, 0.6f, 40.0f, 4000.0f, 0.4f, 900.0f, 600.0f, 30.0f, 2, 0.0f,
               0.6f, {1800.0f, 2650.0f, 3900.0f, 0}, 25.0f},
    // A cartridge or magazine pushed home: a dull knock with a little ring.
    ClipRecipe{"reload",    0.30f, 0.7f, 30.0f, 1800.0f, 0.3f, 300.0f, 220.0f, 25.0f, 1, 0.0f,
               0.4f, {1200.0f, 1900.0f, 0, 0}, 20.0f},
    // A shot that landed: a short, bright tick.
    ClipRecipe{"hitmarker", 0.06f, 0.2f, 90.0f, 0.0f, 0.5f, 3200.0f, 2600.0f, 80.0f, 1, 0.0f,
               0.4f, {4100.0f, 5300.0f, 0, 0}, 70.0f},
    // A heartbeat for low health: two dull thumps.
    ClipRecipe{"heartbeat", 0.45f, 0.1f, 20.0f, 300.0f, 0.9f, 70.0f, 45.0f, 14.0f, 2, 0.0f,
               0.0f, {0, 0, 0, 0}, 0.0f},
};
// clang-format on

// "Sounds/Glass_02.WAV" -> "glass_02".
std::string normalise(std::string_view name) {
  const size_t slash = name.find_last_of("/\\");
  if (slash != std::string_view::npos) name.remove_prefix(slash + 1);
  const size_t dot = name.find_last_of('.');
  // A dot in first place is kept, so a name such as ".wav" does not become empty.
  if (dot != std::string_view::npos && dot > 0) name = name.substr(0, dot);
  std::string out(name);
  // The cast matters because std::tolower is undefined for negative char values.
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// Decides what may follow a recipe name in a variant: "glass2" and "glass_02" count as glass,
// "glassy" does not.
bool isSuffixBreak(char c) {
  return c == '_' || c == '-' || c == ' ' || std::isdigit(static_cast<unsigned char>(c));
}

// Small, fixed noise source so every build makes the same samples.
struct NoiseSource {
  // Must not start at zero, because the shifts and xors below would then return zero for ever.
  uint32_t state;
  float next() {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    // Dividing by 2^31 and subtracting 1 spreads the 32-bit state over about -1 to 1.
    return static_cast<float>(state) / 2147483648.0f - 1.0f;
  }
};

// FNV-1a hash of the name, used as the noise seed.
uint32_t hashName(const char* s) {
  uint32_t h = 2166136261u;
  for (; *s; ++s) h = (h ^ static_cast<uint8_t>(*s)) * 16777619u;
  // Setting the lowest bit guarantees the non-zero seed that NoiseSource needs.
  return h | 1u;
}

}  // namespace

// An exact match returns at once; otherwise the longest recipe name that starts the key and ends
// at a suffix break wins, or null if none does. "shotgun_2" skips "shot", since a "g" follows it,
// and gets "shotgun".
const ClipRecipe* findClipRecipe(std::string_view name) {
  const std::string key = normalise(name);
  const ClipRecipe* best = nullptr;
  size_t bestLength = 0;
  for (const ClipRecipe& r : kRecipes) {
    const std::string_view n = r.name;
    if (key == n) return &r;
    // The size comparison comes first so that key[n.size()] is a real character.
    if (key.size() > n.size() && key.compare(0, n.size(), n) == 0 && isSuffixBreak(key[n.size()]) &&
        n.size() > bestLength) {
      best = &r;
      bestLength = n.size();
    }
  }
  return best;
}

std::vector<float> synthesizeClip(const ClipRecipe& r, int sampleRate) {
  // 0.45 seconds at 44100 Hz makes 19845 samples. The minimum of one keeps the divisions by
  // `frames` valid; `sampleRate` has to be positive.
  const int frames = std::max(1, static_cast<int>(std::lround(r.length * sampleRate)));
  std::vector<float> out(static_cast<size_t>(frames));
  const double dt = 1.0 / sampleRate;
  const double twoPi = 2.0 * std::numbers::pi;
  NoiseSource noise{hashName(r.name)};
  // Coefficient of a one-pole low-pass filter: 6000 Hz at 44100 Hz gives about 0.57. With no
  // cutoff it is 1, which passes the noise unchanged.
  const float lowpass = r.noiseLowpassHz > 0.0f
                            ? 1.0f - std::exp(static_cast<float>(-twoPi * r.noiseLowpassHz * dt))
                            : 1.0f;
  float filtered = 0.0f;
  double tonePhase = 0.0;
  double partialPhase[4] = {0, 0, 0, 0};
  int partialCount = 0;
  // A frequency of 0 marks an unused slot.
  for (float hz : r.partialHz) partialCount += hz > 0.0f ? 1 : 0;

  float peak = 0.0f;
  for (int i = 0; i < frames; ++i) {
    const double t = i * dt;
    const double progress = static_cast<double>(i) / frames;
    double s = 0.0;
    if (r.noise > 0.0f) {
      // Moves part of the way towards each new noise value, which smooths out fast changes; the
      // decay is applied afterwards and doesn't feed back into the filter.
      filtered += lowpass * (noise.next() - filtered);
      s += r.noise * std::exp(-r.noiseDecay * t) * filtered;
    }
    if (r.tone > 0.0f) {
      double hz;
      if (r.notes > 1) {
        // Splits the clip into equal steps: with two notes from 660 to 990 Hz, the first half
        // plays 660 and the second 990. The divisor below is at least 1, as this branch needs more
        // than one note.
        const int note = std::min(r.notes - 1, static_cast<int>(progress * r.notes));
        hz = r.toneStartHz + (r.toneEndHz - r.toneStartHz) * note / (r.notes - 1);
      } else {
        hz = r.toneStartHz + (r.toneEndHz - r.toneStartHz) * progress;
      }
      // Swings the pitch by 4 percent either way, so 330 Hz moves between about 317 and 343.
      if (r.vibratoHz > 0.0f) hz *= 1.0 + 0.04 * std::sin(twoPi * r.vibratoHz * t);
      // Adding up phase sample by sample avoids jumps in the wave when the frequency changes, and
      // wrapping it keeps the value small and precise.
      tonePhase = std::fmod(tonePhase + twoPi * hz * dt, twoPi);
      // A touch of the second harmonic keeps low tones audible on small speakers.
      s += r.tone * std::exp(-r.toneDecay * t) *
           (std::sin(tonePhase) + 0.3 * std::sin(2.0 * tonePhase));
    }
    if (partialCount > 0) {
      double sum = 0.0;
      for (int p = 0; p < 4; ++p) {
        if (r.partialHz[p] <= 0.0f) continue;
        partialPhase[p] = std::fmod(partialPhase[p] + twoPi * r.partialHz[p] * dt, twoPi);
        // Higher slots are quieter: the four weights are 1, 1/2, 1/3 and 1/4.
        sum += std::sin(partialPhase[p]) / (p + 1);
      }
      s += r.partials * std::exp(-r.partialDecay * t) * sum;
    }
    // 2 ms attack and 10 ms release so clips start and end without a click.
    const double attack = std::min(1.0, t / 0.002);
    // Reaches 0 on the last sample, just as the attack is 0 on the first.
    const double release = std::min(1.0, (frames - 1 - i) * dt / 0.010);
    out[static_cast<size_t>(i)] = static_cast<float>(s * attack * release);
    peak = std::max(peak, std::abs(out[static_cast<size_t>(i)]));
  }
  // Brings the loudest sample to 0.9, so a peak of 1.5 gives a gain of 0.6. An all-silent clip is
  // left alone, which avoids dividing by zero.
  if (peak > 0.0f) {
    const float gain = 0.9f / peak;
    for (float& v : out) v *= gain;
  }
  return out;
}

std::vector<std::string> builtInClipNames() {
  std::vector<std::string> names;
  for (const ClipRecipe& r : kRecipes) names.emplace_back(r.name);
  return names;
}

}  // namespace rh
