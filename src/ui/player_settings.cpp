/*
 * Reads, checks, saves and applies the player's settings, with the key-value store as the only
 * place they are kept. The getters repair what they read, so a missing or damaged entry still
 * yields a usable value. The setters save first and then pass the value to the engine system
 * concerned, except sensitivity, which is only stored. applyAll runs the same getters over the
 * whole set at start-up, and the audio setters share applyAudio.
 */
#include "ui/player_settings.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/engine.h"
#include "platform/log/log.h"
#include "platform/math/text.h"
#include "platform/media/audio_system.h"
#include "platform/media/quality_settings.h"
#include "platform/media/view_settings.h"
#include "platform/store/key_value_store.h"
#include "platform/ui/string_table.h"

namespace game {
namespace {

// Needs the isfinite test because std::clamp hands NaN back unchanged. NaN and infinities give 1,
// full volume; 1.5 gives 1 and -0.2 gives 0.
float unit(float v) {
  return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 1.0f;
}

void saveFloat(rh::Engine& engine, std::string_view key, float value) {
  engine.store().setFloat(key, value);
  engine.store().save();
}

void saveInt(rh::Engine& engine, std::string_view key, int value) {
  engine.store().setInt(key, value);
  engine.store().save();
}

std::string number(float v) {
  return rh::formatGeneral(v);
}

// Exact comparison works here because 0, 0.5, 0.75 and 1 have exact float forms. A value such as
// 0.7, or NaN, matches none of them.
bool knownScale(float scale) {
  const auto& scales = PlayerSettings::kResolutionScales;
  return std::find(scales.begin(), scales.end(), scale) != scales.end();
}

}  // namespace

void PlayerSettings::applyAll(rh::Engine& engine) {
  rh::StringTable::of(engine).setLanguage(language(engine));
  applyAudio(engine);
  rh::ViewSettings& view = rh::ViewSettings::of(engine);
  view.invertY = invertY(engine);
  view.setFieldOfView(fieldOfView(engine));
  view.frameRateCap = frameRateCap(engine);
  // fullscreen() reads an absent key as off, so without this test a first run would be forced out
  // of the mode it was started in. The quality level is likewise left alone until one has been
  // stored.
  if (engine.store().has(kFullscreenKey)) view.setFullscreen(fullscreen(engine));
  if (engine.store().has(kQualityKey)) rh::QualitySettings::of(engine).setLevel(quality(engine));
  rh::QualitySettings::of(engine).setResolutionScale(resolutionScale(engine));
  rh::Log::info(describe(engine));
}

std::string PlayerSettings::describe(rh::Engine& engine) {
  // The values come from the getters, so the line shows them after repair, not as they are stored.
  // A scale of 0.75 prints as "75 %", and 0 as "auto".
  const int cap = frameRateCap(engine);
  return "Settings: language " + language(engine) + ", volume " + number(masterVolume(engine)) +
         " / " + number(effectsVolume(engine)) + " / " + number(musicVolume(engine)) + ", sound " +
         (soundOn(engine) ? "on" : "off") + ", sensitivity " + number(sensitivity(engine)) +
         ", invert Y " + (invertY(engine) ? "on" : "off") + ", field of view " +
         number(fieldOfView(engine)) + ", quality " +
         std::string(rh::QualitySettings::nameOf(quality(engine))) + ", frame cap " +
         (cap > 0 ? std::to_string(cap) : std::string("off")) + ", fullscreen " +
         (fullscreen(engine) ? "on" : "off") + ", resolution " +
         (resolutionScale(engine) > 0.0f ? number(resolutionScale(engine) * 100.0f) + " %"
                                         : std::string("auto"));
}

// Tries the stored code, then the system's language, then the fallback. A stored code without a
// table is only warned about and stays in the store, so it takes effect again if its table
// returns.
std::string PlayerSettings::language(rh::Engine& engine) {
  const rh::StringTable& table = rh::StringTable::of(engine);
  const std::string stored = engine.store().getString(kLanguageKey, "");
  if (!stored.empty() && table.hasLanguage(stored)) return stored;
  if (!stored.empty()) {
    rh::Log::warning("Settings: no language \"" + stored + "\"; following the system's");
  }
  const std::string system = rh::StringTable::systemLanguage();
  return table.hasLanguage(system) ? system : std::string(rh::StringTable::kFallbackLanguage);
}

bool PlayerSettings::setLanguage(rh::Engine& engine, std::string_view code) {
  rh::StringTable& table = rh::StringTable::of(engine);
  // Checked before anything is written, so a refused code changes neither the store nor the
  // language on screen.
  if (!table.hasLanguage(code)) {
    rh::Log::warning("Settings: no language \"" + std::string(code) + "\"; not changed");
    return false;
  }
  engine.store().setString(kLanguageKey, code);
  engine.store().save();
  table.setLanguage(code);
  rh::Log::info("Settings: language " + std::string(code));
  return true;
}

float PlayerSettings::masterVolume(rh::Engine& engine) {
  return unit(engine.store().getFloat(kMasterVolumeKey, 1.0f));
}
float PlayerSettings::effectsVolume(rh::Engine& engine) {
  return unit(engine.store().getFloat(kEffectsVolumeKey, 1.0f));
}
float PlayerSettings::musicVolume(rh::Engine& engine) {
  return unit(engine.store().getFloat(kMusicVolumeKey, 1.0f));
}
bool PlayerSettings::soundOn(rh::Engine& engine) {
  return engine.store().getInt(kSoundKey, 1) != 0;
}

// The order matters in all four audio setters: applyAudio reads its values back from the store, so
// the new one must be saved before the call.
void PlayerSettings::setMasterVolume(rh::Engine& engine, float volume) {
  saveFloat(engine, kMasterVolumeKey, unit(volume));
  applyAudio(engine);
}
void PlayerSettings::setEffectsVolume(rh::Engine& engine, float volume) {
  saveFloat(engine, kEffectsVolumeKey, unit(volume));
  applyAudio(engine);
}
void PlayerSettings::setMusicVolume(rh::Engine& engine, float volume) {
  saveFloat(engine, kMusicVolumeKey, unit(volume));
  applyAudio(engine);
}
void PlayerSettings::setSoundOn(rh::Engine& engine, bool on) {
  saveInt(engine, kSoundKey, on ? 1 : 0);
  applyAudio(engine);
}

// Copies all four audio values, whichever one changed. Muting is a flag of its own, so the volumes
// survive switching the sound off and on.
void PlayerSettings::applyAudio(rh::Engine& engine) {
  rh::AudioSystem& audio = rh::AudioSystem::of(engine);
  audio.masterVolume = masterVolume(engine);
  audio.effectsVolume = effectsVolume(engine);
  audio.musicVolume = musicVolume(engine);
  audio.muted = !soundOn(engine);
}

float PlayerSettings::sensitivity(rh::Engine& engine) {
  const float v = engine.store().getFloat(kSensitivityKey, kDefaultSensitivity);
  // Zero is accepted and there is no upper limit; negative, NaN and infinite values fall back to
  // 0.5.
  return std::isfinite(v) && v >= 0.0f ? v : kDefaultSensitivity;
}

bool PlayerSettings::setSensitivity(rh::Engine& engine, float value) {
  // Unlike the volumes, a bad value is refused here rather than clamped, and the stored one stays.
  if (!std::isfinite(value) || value < 0.0f) {
    rh::Log::error("Settings: sensitivity " + std::to_string(value) +
                   " is not a number of 0 or more; ignored");
    return false;
  }
  saveFloat(engine, kSensitivityKey, value);
  return true;
}

bool PlayerSettings::invertY(rh::Engine& engine) {
  return engine.store().getInt(kInvertYKey, 0) != 0;
}

void PlayerSettings::setInvertY(rh::Engine& engine, bool on) {
  saveInt(engine, kInvertYKey, on ? 1 : 0);
  rh::ViewSettings::of(engine).invertY = on;
}

float PlayerSettings::fieldOfView(rh::Engine& engine) {
  const float v = engine.store().getFloat(kFieldOfViewKey, kDefaultFieldOfView);
  // Tested before the clamp, which would let NaN through. A finite value out of range goes to the
  // nearer end: 130 becomes 110.
  if (!std::isfinite(v)) return kDefaultFieldOfView;
  return std::clamp(v, rh::ViewSettings::kMinFieldOfView, rh::ViewSettings::kMaxFieldOfView);
}

void PlayerSettings::setFieldOfView(rh::Engine& engine, float degrees) {
  // Clamped before saving, so the store and the view get the same number; a non-finite request
  // becomes the default 60.
  const float clamped = std::isfinite(degrees)
                            ? std::clamp(degrees, rh::ViewSettings::kMinFieldOfView,
                                         rh::ViewSettings::kMaxFieldOfView)
                            : kDefaultFieldOfView;
  saveFloat(engine, kFieldOfViewKey, clamped);
  rh::ViewSettings::of(engine).setFieldOfView(clamped);
}

int PlayerSettings::quality(rh::Engine& engine) {
  // The same table the menus use: 0 low, 1 medium, anything else high.
  const int stored = engine.store().getInt(kQualityKey, rh::QualitySettings::kHighest);
  return stored == 0 ? 0 : stored == 1 ? 1 : 2;
}

void PlayerSettings::setQuality(rh::Engine& engine, int level) {
  // The level is stored as given, but applied through quality(), which folds it into 0..2: a 5 is
  // stored as 5 and applied as 2.
  saveInt(engine, kQualityKey, level);
  rh::QualitySettings::of(engine).setLevel(quality(engine));
}

int PlayerSettings::frameRateCap(rh::Engine& engine) {
  const int v = engine.store().getInt(kFrameRateCapKey, 0);
  // A cap outside the list counts as none: a stored 45 reads as 0.
  return std::find(kFrameRateCaps.begin(), kFrameRateCaps.end(), v) != kFrameRateCaps.end() ? v : 0;
}

void PlayerSettings::setFrameRateCap(rh::Engine& engine, int cap) {
  const bool known =
      std::find(kFrameRateCaps.begin(), kFrameRateCaps.end(), cap) != kFrameRateCaps.end();
  // The replacement is what gets saved, so an unknown cap does not linger in the store.
  saveInt(engine, kFrameRateCapKey, known ? cap : 0);
  rh::ViewSettings::of(engine).frameRateCap = known ? cap : 0;
}

bool PlayerSettings::fullscreen(rh::Engine& engine) {
  return engine.store().getInt(kFullscreenKey, 0) != 0;
}

void PlayerSettings::setFullscreen(rh::Engine& engine, bool on) {
  // Saving creates the key, and from then on applyAll sets the mode at every start.
  saveInt(engine, kFullscreenKey, on ? 1 : 0);
  rh::ViewSettings::of(engine).setFullscreen(on);
}

float PlayerSettings::resolutionScale(rh::Engine& engine) {
  const float v = engine.store().getFloat(kResolutionScaleKey, 0.0f);
  return knownScale(v) ? v : 0.0f;
}

void PlayerSettings::setResolutionScale(rh::Engine& engine, float scale) {
  // 0 is both a listed scale and the fallback, so asking for 0.6 has the same effect as choosing
  // automatic.
  const float known = knownScale(scale) ? scale : 0.0f;
  saveFloat(engine, kResolutionScaleKey, known);
  rh::QualitySettings::of(engine).setResolutionScale(known);
}

}  // namespace game
