/*
 * Keeps campaign progress as integers and strings in the game's store. Setters build a key and
 * write through storeInt or storeString, getters read the same key back with a fallback, and a
 * setter and its getter agree only because both spell the key alike. The two counters, cash and
 * grenades, add to the value their own getter returns. firstRunSetUp runs the ordinary setters
 * inside one transaction and writes the marker that stops it from running again.
 */
#include "state/prefs_manager.h"

#include "platform/log/log.h"
#include "state/game_store.h"
#include "state/store_keys.h"

namespace game {
namespace {

void storeInt(std::string_view key, int value) {
  rh::KeyValueStore& store = gameStore();
  store.setInt(key, value);
  store.save();
}

void storeString(std::string_view key, std::string_view value) {
  rh::KeyValueStore& store = gameStore();
  store.setString(key, value);
  store.save();
}

// Counters add a signed amount; a sum past the int range is held at its edge, not wrapped.
void addToCounter(std::string_view key, int current, int amount) {
  bool clamped = false;
  // The sum is formed in 64 bits and then held: 2147483600 plus 100 is stored as 2147483647, with
  // a warning.
  const int sum = saturatingAdd(current, amount, clamped);
  if (clamped) {
    rh::Log::warning("PrefsManager: \"" + std::string(key) + "\" left the int range; kept at " +
                     std::to_string(sum));
  }
  storeInt(key, sum);
}

int readInt(std::string_view key, int fallback) {
  return gameStore().getInt(key, fallback);
}

std::string readString(std::string_view key, std::string_view fallback) {
  return gameStore().getString(key, fallback);
}

}  // namespace

// Level 4 goes to "Level4Stars", a different key from the "star4" of Constants, so writing one
// leaves the other as it was. No upper limit is applied here.
void PrefsManager::setLevelsStars(int level, int stars) {
  storeInt(numberedKey("Level", level, "Stars"), stars);
}
int PrefsManager::getLevelsStars(int level) {
  return readInt(numberedKey("Level", level, "Stars"), 0);
}

// Overwrites without comparing, so a caller that wants to keep the lower time must check first. A
// reading of 0 also means that none is saved.
void PrefsManager::setLevelBestTime(int level, int second) {
  storeInt(numberedKey("Level", level, "BestTime"), second);
}
int PrefsManager::getLevelBestTime(int level) {
  return readInt(numberedKey("Level", level, "BestTime"), 0);
}

void PrefsManager::setFirstTimePlay(std::string_view status) {
  storeString("FirstTimePlayer", status);
}
std::string PrefsManager::getFirstTimePlay() {
  return readString("FirstTimePlayer", "");
}

void PrefsManager::setTotalCash(int amount) {
  addToCounter("PlayerTotalCash", getTotalCash(), amount);
}
int PrefsManager::getTotalCash() {
  return readInt("PlayerTotalCash", 0);
}

void PrefsManager::setCurrentLevel(int index) {
  storeInt("CurrentLevel", index);
}
int PrefsManager::getCurrentLevel() {
  return readInt("CurrentLevel", 0);
}

void PrefsManager::setLevelCompleteStatus(int index, std::string_view status) {
  storeString(numberedKey("Level", index, "CompleteStatus"), status);
}
// The fallback is the four-letter text "Null", so a test for an empty string does not detect an
// absent status.
std::string PrefsManager::getLevelCompleteStatus(int index) {
  return readString(numberedKey("Level", index, "CompleteStatus"), "Null");
}

void PrefsManager::setCurrentLevelStatus(int index, std::string_view status) {
  storeString(numberedKey("CurrentLevel", index, "Status"), status);
}
std::string PrefsManager::getCurrentLevelStatus(int index) {
  return readString(numberedKey("CurrentLevel", index, "Status"), "");
}

void PrefsManager::setSelectedGun(int index) {
  storeInt("SelectedGun", index);
}
int PrefsManager::getSelectedGun() {
  return readInt("SelectedGun", 1);
}

void PrefsManager::setGunStatus(int gunID, std::string_view status) {
  storeString(numberedKey("SetGun", gunID, "Status"), status);
}
std::string PrefsManager::getGunStatus(int gunID) {
  return readString(numberedKey("SetGun", gunID, "Status"), "");
}

void PrefsManager::setSelectedSecondary(int index) {
  storeInt("SelectedSecondaryGun", index);
}
int PrefsManager::getSelectedSecondary() {
  return readInt("SelectedSecondaryGun", 0);
}

void PrefsManager::setSecondaryStatus(int gunID, std::string_view status) {
  storeString(numberedKey("SetSecondary", gunID, "Status"), status);
}
std::string PrefsManager::getSecondaryStatus(int gunID) {
  return readString(numberedKey("SetSecondary", gunID, "Status"), "");
}

// An absent counter reads as 3, and that is what the first change builds on: adding 2 stores 5,
// adding -1 stores 2.
void PrefsManager::setGrenadesAmount(int amount) {
  addToCounter("Grenades", getGrenadesAmount(), amount);
}
int PrefsManager::getGrenadesAmount() {
  return readInt("Grenades", 3);
}

void PrefsManager::firstRunSetUp() {
  if (getFirstTimePlay() == no) return;
  // All eight or none: a kill half-way must not grant the starting cash twice.
  const rh::StoreTransaction transaction(gameStore());
  // Each setter still calls save() itself; the transaction joins them, so it has to be declared
  // before the first and outlive the last.
  setGunStatus(1, unLocked);
  setSecondaryStatus(0, unLocked);
  setCurrentLevelStatus(0, unLocked);
  setCurrentLevel(0);
  setSelectedGun(1);
  setSelectedSecondary(0);
  // Adds to the balance: an empty store ends at 5000, one already holding 200 at 5200.
  setTotalCash(5000);
  setFirstTimePlay(no);
}

}  // namespace game
