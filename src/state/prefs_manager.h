#pragma once
// The saved campaign progress: current level, each level's unlock and completion status, stars
// and best time, cash, the selected weapons and their unlock status, grenades and the first-run
// marker. Every write saves the store at once, so progress survives a crash right after a level.

#include <string>
#include <string_view>

namespace game {

class PrefsManager {
 public:
  // Values of the string-valued keys, compared exactly. Nothing stores `locked`: any status
  // other than "Unlocked" (including "" for an absent key) counts as locked.
  static constexpr std::string_view locked = "Locked";
  static constexpr std::string_view unLocked = "Unlocked";
  static constexpr std::string_view completed = "Completed";
  static constexpr std::string_view yes = "Yes";
  static constexpr std::string_view no = "No";

  // "Level"+level+"Stars", default 0.
  static void setLevelsStars(int level, int stars);
  static int getLevelsStars(int level);
  // "Level"+level+"BestTime" in seconds, default 0.
  static void setLevelBestTime(int level, int second);
  static int getLevelBestTime(int level);
  // "FirstTimePlayer", default "".
  static void setFirstTimePlay(std::string_view status);
  static std::string getFirstTimePlay();
  // "PlayerTotalCash", default 0. Adds a signed amount; it may go below 0 (callers check the
  // balance before spending).
  static void setTotalCash(int amount);
  static int getTotalCash();
  // "CurrentLevel", default 0: the level the gameplay scene loads.
  static void setCurrentLevel(int index);
  static int getCurrentLevel();
  // "Level"+index+"CompleteStatus", default "Null".
  static void setLevelCompleteStatus(int index, std::string_view status);
  static std::string getLevelCompleteStatus(int index);
  // "CurrentLevel"+index+"Status", default "": "Unlocked" when the level can be played.
  static void setCurrentLevelStatus(int index, std::string_view status);
  static std::string getCurrentLevelStatus(int index);
  // "SelectedGun", default 1.
  static void setSelectedGun(int index);
  static int getSelectedGun();
  // "SetGun"+gunID+"Status", default "".
  static void setGunStatus(int gunID, std::string_view status);
  static std::string getGunStatus(int gunID);
  // "SelectedSecondaryGun", default 0.
  static void setSelectedSecondary(int index);
  static int getSelectedSecondary();
  // "SetSecondary"+gunID+"Status", default "".
  static void setSecondaryStatus(int gunID, std::string_view status);
  static std::string getSecondaryStatus(int gunID);
  // "Grenades", default 3. Adds a signed amount.
  static void setGrenadesAmount(int amount);
  static int getGrenadesAmount();

  // The starting progress, written once: unless the first-run marker already reads "No", opens
  // weapon 1, secondary weapon 0 and level 0, makes them current, adds 5000 cash and sets the
  // marker to "No". The eight writes are saved together, as one commit.
  static void firstRunSetUp();
};

}  // namespace game
