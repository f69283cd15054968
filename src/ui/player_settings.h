#pragma once
// The player's settings in the key-value store, and applying them to the engine. Every setting
// is applied at start-up (before the first scene) and again whenever the settings screen
// changes it; every change is saved at once.
//
//   "Language"       string  the string table's language; absent or "": the system's language
//   "MasterVolume"   float   0..1, default 1
//   "EffectsVolume"  float   0..1, default 1
//   "MusicVolume"    float   0..1, default 1
//   "Sound"          int     1 sound on (default), 0 muted
//   "Sensitivity"    float   look sensitivity, default 0.5 (the level's HUD applies it)
//   "InvertY"        int     1: moving the mouse up looks down; default 0
//   "FieldOfView"    float   degrees, 40..110, default 60
//   "Settings"       int     graphics quality 0 low, 1 medium, else high; absent: high
//   "FrameRateCap"   int     frames per second, 0 (default) no cap
//   "Fullscreen"     int     1 full screen; absent: as the game was started
//   "ResolutionScale" float  the world's resolution: 0 (default) automatic, 0.5, 0.75 or 1

#include <array>
#include <string>
#include <string_view>

namespace rh {
class Engine;
}

namespace game {

struct PlayerSettings {
  static constexpr std::string_view kLanguageKey = "Language";
  static constexpr std::string_view kMasterVolumeKey = "MasterVolume";
  static constexpr std::string_view kEffectsVolumeKey = "EffectsVolume";
  static constexpr std::string_view kMusicVolumeKey = "MusicVolume";
  static constexpr std::string_view kSoundKey = "Sound";
  static constexpr std::string_view kSensitivityKey = "Sensitivity";
  static constexpr std::string_view kInvertYKey = "InvertY";
  static constexpr std::string_view kFieldOfViewKey = "FieldOfView";
  static constexpr std::string_view kQualityKey = "Settings";
  static constexpr std::string_view kFrameRateCapKey = "FrameRateCap";
  static constexpr std::string_view kFullscreenKey = "Fullscreen";
  static constexpr std::string_view kResolutionScaleKey = "ResolutionScale";

  static constexpr float kDefaultSensitivity = 0.5f;
  static constexpr float kDefaultFieldOfView = 60.0f;
  // The caps the settings screen steps through; 0 is none.
  static constexpr std::array<int, 4> kFrameRateCaps{0, 30, 60, 120};
  // The resolution scales the settings screen steps through; 0 is automatic.
  static constexpr std::array<float, 4> kResolutionScales{0.0f, 0.5f, 0.75f, 1.0f};

  // Every stored setting onto the engine (the start-up hook), logged as one line.
  static void applyAll(rh::Engine& engine);
  // That line: "Settings: language en, volume 1 / 1 / 1, sound on, ..."
  static std::string describe(rh::Engine& engine);

  // The stored language if it has a table, else the system's (or the fallback).
  static std::string language(rh::Engine& engine);
  // Stores `code` and shows it at once; false (nothing stored) for a language without a table.
  static bool setLanguage(rh::Engine& engine, std::string_view code);

  // Volumes are clamped into 0..1.
  static float masterVolume(rh::Engine& engine);
  static float effectsVolume(rh::Engine& engine);
  static float musicVolume(rh::Engine& engine);
  static bool soundOn(rh::Engine& engine);
  static void setMasterVolume(rh::Engine& engine, float volume);
  static void setEffectsVolume(rh::Engine& engine, float volume);
  static void setMusicVolume(rh::Engine& engine, float volume);
  static void setSoundOn(rh::Engine& engine, bool on);

  static float sensitivity(rh::Engine& engine);
  // False (nothing stored) for a value that is not a number of 0 or more.
  static bool setSensitivity(rh::Engine& engine, float value);
  static bool invertY(rh::Engine& engine);
  static void setInvertY(rh::Engine& engine, bool on);
  static float fieldOfView(rh::Engine& engine);
  static void setFieldOfView(rh::Engine& engine, float degrees);

  // 0 low, 1 medium, 2 high.
  static int quality(rh::Engine& engine);
  static void setQuality(rh::Engine& engine, int level);
  static int frameRateCap(rh::Engine& engine);
  static void setFrameRateCap(rh::Engine& engine, int cap);
  static bool fullscreen(rh::Engine& engine);
  static void setFullscreen(rh::Engine& engine, bool on);
  // One of kResolutionScales; anything else stored (or asked for) is automatic.
  static float resolutionScale(rh::Engine& engine);
  static void setResolutionScale(rh::Engine& engine, float scale);

 private:
  static void applyAudio(rh::Engine& engine);
};

}  // namespace game
