#pragma once
// The player's settings in the key-value store, and applying them to the engine. Each setting
// is applied at start-up (before the first scene) and again whenever the settings screen
// changes it; every change is saved at once.
//
//   "Language"  string  the string table's language code; absent or "": the system's language

#include <string>
#include <string_view>

namespace rh {
class Engine;
}

namespace game {

struct PlayerSettings {
  static constexpr std::string_view kLanguageKey = "Language";

  // Every stored setting onto the engine (the start-up hook).
  static void applyAll(rh::Engine& engine);

  // The stored language if it has a table, else the system's (or the fallback).
  static std::string language(rh::Engine& engine);
  // Stores `code` and shows it at once; false (nothing stored) for a language without a table.
  static bool setLanguage(rh::Engine& engine, std::string_view code);
  static void applyLanguage(rh::Engine& engine);
};

}  // namespace game
