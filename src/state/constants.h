#pragma once
// Shared constants and progression rules: prop display names, coins, the sound flag, the
// per-level unlock flag and stars, and the player's experience level. All static.
//
// These setters write to the store without saving it; saved campaign progress goes through
// PrefsManager, which saves after every write.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "state/item_id.h"

namespace game {

// Scene kinds by build index.
enum class Scene : std::int32_t { Splash = 0, MainMenu = 1, Gameplay = 2 };

class Constants {
 public:
  using ItemId = game::ItemId;
  using itemInfo = game::itemInfo;
  using Scene = game::Scene;

  static constexpr int defaultCoins = 100;                    // "Coins" when absent
  static constexpr int isSound = 1;                           // "Sound" when absent: sound on
  static constexpr int totalStars = 3;                        // most stars a level can hold
  static constexpr std::string_view levelPref = "Level";      // + n: level n's unlock flag
  static constexpr std::string_view levelStarPrefs = "star";  // + n: level n's stars

  // Least experience of each player level; strictly increasing.
  static constexpr std::array<std::int32_t, 12> playerLevelExperience{
      0, 10, 110, 310, 500, 1000, 2000, 5000, 10000, 15000, 20000, 5000000};

  inline static bool ShowFleshEffect = true;
  inline static int selectedLevel = 0;

  // Display names indexed by ItemId, built on first use; every call returns the same list.
  static const std::vector<std::string>& itemName();

  // "Coins", default 100. Negative values are stored as 0.
  static int Coins();
  static void Coins(int value);

  // "Sound" (default 1) is non-zero; written as 1 or 0.
  static bool IsSound();
  static void IsSound(bool on);

  // Level 0 is never locked; level n is open once "Level"+n holds a non-zero value.
  static bool isLevelLocked(int levelNum);
  // Opens level levelNum + 1; false (and no write) if it was open already.
  static bool UnlockNextLevel(int levelNum);

  // "star"+n, default 0. Stores at most totalStars; the last value written wins.
  static int GetLevelStars(int levelNumber);
  static void setLevelStars(int levelNumber, int stars);

  // Reading gives "playerXP" with default 10; writing ADDS value to what is stored (taken as 0
  // when absent, not 10).
  static int playerXP();
  static void playerXP(int value);

  // The highest level whose threshold the experience reaches: 0..11, or -1 for negative xp.
  static int playerLevel();
  static int playerLevelFor(std::int32_t xp);
  static bool isXpReached(int xplevel);

  // The reward of a rewarded advert watched to the end, by kind (compared exactly); an unknown
  // kind grants nothing. Main thread only. Runs the handler the game installed at start-up
  // (state/reward_handlers.h; the dispatch itself is game/reward_dispatch.cpp).
  static void RewardedAd(const std::string& _rewardType, int _reward);
  // Tells the player why a rewarded advert gave nothing ("cash" only) and sets the time scale
  // back to 1. Runs the installed handler too (ads/reward_failed_notice.cpp).
  static void RewardedAdFailedShow(const std::string& _rewardType, int _reward, bool UserClosedAd);

 private:
  static void InitialiseItemName();
  static std::unique_ptr<std::vector<std::string>> itemNameList_;
};

}  // namespace game
