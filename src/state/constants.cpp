/*
 * Gives the game its persistent progress and settings: coins, sound, level locks, stars and
 * experience are read from and written to the key-value store at each call, with no copy kept
 * here. Coins and stars are limited on writing, and readers supply a default for a missing key.
 * The player level is not stored but worked out from the experience, and the item names are built
 * once on first use.
 */
#include "state/constants.h"

#include <algorithm>

#include "platform/log/log.h"
#include "state/game_store.h"
#include "state/store_keys.h"

namespace game {

std::unique_ptr<std::vector<std::string>> Constants::itemNameList_;

const std::vector<std::string>& Constants::itemName() {
  if (!itemNameList_) InitialiseItemName();
  return *itemNameList_;
}

void Constants::InitialiseItemName() {
  itemNameList_ = std::make_unique<std::vector<std::string>>();
  std::vector<std::string>& names = *itemNameList_;
  names.reserve(kItemIdCount);
  // Index = ItemId value. Three of the names are shown in Chinese on purpose.
  names.push_back("瓶");
  names.push_back("CEILING BULB");
  names.push_back("CUP");
  names.push_back("DESK LAMP");
  names.push_back("LAPTOP");
  names.push_back("瓜");
  names.push_back("WATERMELON");
  names.push_back("PALLET");
  names.push_back("METAL BARREL");
  names.push_back("WOODEN BARREL");
  names.push_back("PLATE");
  names.push_back("植物");
  names.push_back("RABBIT STATUE");
  names.push_back("GIRL STATUE");
  names.push_back("TV");
  names.push_back("LCD");
  names.push_back("VASE");
  names.push_back("WOODEN BOX");
  names.push_back("SMALL VASE");
}

int Constants::Coins() {
  return gameStore().getInt("Coins", defaultCoins);
}

void Constants::Coins(int value) {
  gameStore().setInt("Coins", std::max(value, 0));
}

bool Constants::IsSound() {
  return gameStore().getInt("Sound", isSound) != 0;
}

void Constants::IsSound(bool on) {
  gameStore().setInt("Sound", on ? 1 : 0);
}

bool Constants::isLevelLocked(int levelNum) {
  // Level 0 is open without any stored key, so a fresh store has one playable level.
  if (levelNum == 0) return false;
  return gameStore().getInt(numberedKey(levelPref, levelNum), 0) == 0;
}

bool Constants::UnlockNextLevel(int levelNum) {
  rh::KeyValueStore& store = gameStore();
  const std::string key = numberedKey(levelPref, levelNum + 1);
  // True is returned just for the call that opens the level; a repeat leaves the store alone.
  if (store.getInt(key, 0) != 0) return false;
  store.setInt(key, 1);
  return true;
}

int Constants::GetLevelStars(int levelNumber) {
  return gameStore().getInt(numberedKey(levelStarPrefs, levelNumber), 0);
}

void Constants::setLevelStars(int levelNumber, int stars) {
  gameStore().setInt(numberedKey(levelStarPrefs, levelNumber), std::min(stars, totalStars));
}

int Constants::playerXP() {
  return gameStore().getInt("playerXP", 10);
}

// Adds value to the stored total rather than replacing it; a sum beyond the int range stops at the
// limit.
void Constants::playerXP(int value) {
  rh::KeyValueStore& store = gameStore();
  bool clamped = false;
  const std::int32_t sum = saturatingAdd(store.getInt("playerXP", 0), value, clamped);
  if (clamped) {
    rh::Log::warning("Constants::playerXP: experience left the int range; kept at " +
                     std::to_string(sum));
  }
  store.setInt("playerXP", sum);
}

int Constants::playerLevelFor(std::int32_t xp) {
  for (size_t i = 0; i < playerLevelExperience.size(); ++i) {
    // Needs ascending thresholds. If they were 0, 100 and 300, an xp of 150 would stop at i = 2
    // and give level 1; below the first entry the result is -1.
    if (xp < playerLevelExperience[i]) return static_cast<int>(i) - 1;
  }
  return static_cast<int>(playerLevelExperience.size()) - 1;
}

int Constants::playerLevel() {
  return playerLevelFor(playerXP());
}

bool Constants::isXpReached(int xplevel) {
  return playerLevel() >= xplevel;
}

}  // namespace game
