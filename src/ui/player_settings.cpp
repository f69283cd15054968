#include "ui/player_settings.h"

#include "platform/engine/engine.h"
#include "platform/log/log.h"
#include "platform/store/key_value_store.h"
#include "platform/ui/string_table.h"

namespace game {

void PlayerSettings::applyAll(rh::Engine& engine) {
  applyLanguage(engine);
}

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

void PlayerSettings::applyLanguage(rh::Engine& engine) {
  rh::StringTable::of(engine).setLanguage(language(engine));
}

}  // namespace game
