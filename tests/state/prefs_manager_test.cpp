// Saved progress: defaults, key names, counters, flushing and the first-run set-up.

#include "state/prefs_manager.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

#include "platform/log/log.h"
#include "platform/store/sqlite_key_value_store.h"
#include "platform/store/store_test_support.h"
#include "state/constants.h"
#include "state_test_support.h"

namespace game::state_test {
namespace {

using PrefsManagerTest = StateTest;

// StateTest gives each test its own engine with a new, empty CountingStore, so what the getters
// return here is their own fallback. Two numbers are not zero: gun 1 is selected and 3 grenades
// are in hand.
TEST_F(PrefsManagerTest, EmptyStoreGivesTheDefaults) {
  EXPECT_EQ(PrefsManager::getCurrentLevel(), 0);
  EXPECT_EQ(PrefsManager::getSelectedGun(), 1);
  EXPECT_EQ(PrefsManager::getSelectedSecondary(), 0);
  EXPECT_EQ(PrefsManager::getGrenadesAmount(), 3);
  EXPECT_EQ(PrefsManager::getTotalCash(), 0);
  EXPECT_EQ(PrefsManager::getFirstTimePlay(), "");
  for (int n : {0, 7, 10}) {
    SCOPED_TRACE(n);
    EXPECT_EQ(PrefsManager::getLevelsStars(n), 0);
    EXPECT_EQ(PrefsManager::getLevelBestTime(n), 0);
    // Alone among the status getters, this one falls back to the text "Null", not to an empty
    // string.
    EXPECT_EQ(PrefsManager::getLevelCompleteStatus(n), "Null");
    EXPECT_EQ(PrefsManager::getCurrentLevelStatus(n), "");
    EXPECT_EQ(PrefsManager::getGunStatus(n), "");
    EXPECT_EQ(PrefsManager::getSecondaryStatus(n), "");
  }
}

// A plain TEST, because the constants need no engine. These texts end up in players' saves and are
// compared as text, so a new spelling would no longer match progress stored earlier.
TEST(PrefsManagerStatusTest, StatusStringsAreTheStoredValues) {
  EXPECT_EQ(PrefsManager::locked, "Locked");
  EXPECT_EQ(PrefsManager::unLocked, "Unlocked");
  EXPECT_EQ(PrefsManager::completed, "Completed");
  EXPECT_EQ(PrefsManager::yes, "Yes");
  EXPECT_EQ(PrefsManager::no, "No");
}

// One write operation, the key it must use, and a check that it reads back through its getter.
struct WriteCase {
  // Names the failing case in the test's trace.
  const char* what;
  std::function<void()> write;
  const char* key;
  // Run after `write`, on the same store.
  std::function<bool()> readsBack;
};

// Uses 10 throughout, so a two-digit number has to land whole inside keys such as "Level10Stars".
// The last two setters add to what is there: from an emptied store cash gives 0 + 10 = 10, but
// grenades give 3 + 10 = 13.
std::vector<WriteCase> writesForNumber10() {
  return {
      {"setLevelsStars", [] { PrefsManager::setLevelsStars(10, 2); }, "Level10Stars",
       [] { return PrefsManager::getLevelsStars(10) == 2; }},
      {"setLevelBestTime", [] { PrefsManager::setLevelBestTime(10, 95); }, "Level10BestTime",
       [] { return PrefsManager::getLevelBestTime(10) == 95; }},
      {"setLevelCompleteStatus",
       [] { PrefsManager::setLevelCompleteStatus(10, PrefsManager::completed); },
       "Level10CompleteStatus",
       [] { return PrefsManager::getLevelCompleteStatus(10) == "Completed"; }},
      {"setCurrentLevelStatus",
       [] { PrefsManager::setCurrentLevelStatus(10, PrefsManager::unLocked); },
       "CurrentLevel10Status",
       [] { return PrefsManager::getCurrentLevelStatus(10) == "Unlocked"; }},
      {"setGunStatus", [] { PrefsManager::setGunStatus(10, PrefsManager::unLocked); },
       "SetGun10Status", [] { return PrefsManager::getGunStatus(10) == "Unlocked"; }},
      {"setSecondaryStatus", [] { PrefsManager::setSecondaryStatus(10, PrefsManager::unLocked); },
       "SetSecondary10Status", [] { return PrefsManager::getSecondaryStatus(10) == "Unlocked"; }},
      {"setCurrentLevel", [] { PrefsManager::setCurrentLevel(10); }, "CurrentLevel",
       [] { return PrefsManager::getCurrentLevel() == 10; }},
      {"setSelectedGun", [] { PrefsManager::setSelectedGun(10); }, "SelectedGun",
       [] { return PrefsManager::getSelectedGun() == 10; }},
      {"setSelectedSecondary", [] { PrefsManager::setSelectedSecondary(10); },
       "SelectedSecondaryGun", [] { return PrefsManager::getSelectedSecondary() == 10; }},
      {"setFirstTimePlay", [] { PrefsManager::setFirstTimePlay(PrefsManager::no); },
       "FirstTimePlayer", [] { return PrefsManager::getFirstTimePlay() == "No"; }},
      {"setTotalCash", [] { PrefsManager::setTotalCash(10); }, "PlayerTotalCash",
       [] { return PrefsManager::getTotalCash() == 10; }},
      {"setGrenadesAmount", [] { PrefsManager::setGrenadesAmount(10); }, "Grenades",
       [] { return PrefsManager::getGrenadesAmount() == 13; }},
  };
}

TEST_F(PrefsManagerTest, EveryWriteUsesItsKeyAndIsSavedAtOnce) {
  for (const WriteCase& c : writesForNumber10()) {
    SCOPED_TRACE(c.what);
    // Emptying the store before each case means has() can only be true through this write, and the
    // counters start from their defaults. The save record is reset afterwards, so nothing the wipe
    // did is counted.
    store->deleteAll();
    store->forgetSaves();
    c.write();
    EXPECT_TRUE(store->has(c.key)) << "expected key " << c.key;
    // Zero would mean the write was left pending, two that one setter saved twice.
    EXPECT_EQ(store->saves, 1);
    // A save empties `unsaved`, so a key found here was set after the last save. The message may
    // dereference begin() because gtest evaluates it only on failure, when the set has an element.
    EXPECT_TRUE(store->unsaved.empty()) << "written after the save: " << *store->unsaved.begin();
    // Comparing the whole set also catches a setter that writes a second key.
    EXPECT_EQ(store->lastSaved, (std::set<std::string, std::less<>>{c.key}));
    EXPECT_TRUE(c.readsBack());
  }
}

// All writes come before the first read, so if 1 and 10 shared a key the later value would show
// under both: getLevelsStars(1) would give 3 instead of 1.
TEST_F(PrefsManagerTest, LevelOneAndLevelTenNeverShareAKey) {
  // 4 differs from both numbers used below, so an overwritten "CurrentLevel" would be noticed.
  PrefsManager::setCurrentLevel(4);
  PrefsManager::setLevelsStars(1, 1);
  PrefsManager::setLevelsStars(10, 3);
  PrefsManager::setLevelBestTime(1, 11);
  PrefsManager::setLevelBestTime(10, 100);
  PrefsManager::setLevelCompleteStatus(1, "one");
  PrefsManager::setLevelCompleteStatus(10, "ten");
  PrefsManager::setCurrentLevelStatus(1, "one");
  PrefsManager::setCurrentLevelStatus(10, "ten");
  PrefsManager::setGunStatus(1, "one");
  PrefsManager::setGunStatus(10, "ten");
  PrefsManager::setSecondaryStatus(1, "one");
  PrefsManager::setSecondaryStatus(10, "ten");

  EXPECT_EQ(PrefsManager::getLevelsStars(1), 1);
  EXPECT_EQ(PrefsManager::getLevelsStars(10), 3);
  EXPECT_EQ(PrefsManager::getLevelBestTime(1), 11);
  EXPECT_EQ(PrefsManager::getLevelBestTime(10), 100);
  EXPECT_EQ(PrefsManager::getLevelCompleteStatus(1), "one");
  EXPECT_EQ(PrefsManager::getLevelCompleteStatus(10), "ten");
  EXPECT_EQ(PrefsManager::getCurrentLevelStatus(1), "one");
  EXPECT_EQ(PrefsManager::getCurrentLevelStatus(10), "ten");
  EXPECT_EQ(PrefsManager::getGunStatus(1), "one");
  EXPECT_EQ(PrefsManager::getGunStatus(10), "ten");
  EXPECT_EQ(PrefsManager::getSecondaryStatus(1), "one");
  EXPECT_EQ(PrefsManager::getSecondaryStatus(10), "ten");
  // The per-level status keys leave the current level index alone.
  EXPECT_EQ(PrefsManager::getCurrentLevel(), 4);
  // And the progression flags of the constants are separate keys again.
  EXPECT_FALSE(store->has("Level1"));
  EXPECT_FALSE(store->has("Level10"));
  // Writing statuses for level 10 does not unlock it as far as Constants is concerned.
  EXPECT_TRUE(Constants::isLevelLocked(10));
}

// Despite their names, both setters add their argument to the stored total: 1000 - 300 = 700, then
// 700 - 800 = -100, then -100 + 250 = 150.
TEST_F(PrefsManagerTest, CashAndGrenadesAddSignedAmounts) {
  store->setInt("PlayerTotalCash", 1000);
  PrefsManager::setTotalCash(-300);
  EXPECT_EQ(PrefsManager::getTotalCash(), 700);
  PrefsManager::setTotalCash(-800);  // callers check the balance; the store does not
  EXPECT_EQ(PrefsManager::getTotalCash(), -100);
  PrefsManager::setTotalCash(250);
  EXPECT_EQ(PrefsManager::getTotalCash(), 150);

  PrefsManager::setGrenadesAmount(2);
  // Read straight from the store to show that the sum is what gets saved: the default 3 plus 2,
  // not the bare 2.
  EXPECT_EQ(store->getInt("Grenades", -1), 5);
  PrefsManager::setGrenadesAmount(-4);
  EXPECT_EQ(PrefsManager::getGrenadesAmount(), 1);
}

TEST_F(PrefsManagerTest, CountersHoldAtTheIntLimitsInsteadOfWrapping) {
  // Must exist before the write whose log line is checked.
  rh::ScopedLogCapture log;
  constexpr int kMax = std::numeric_limits<int>::max();
  constexpr int kMin = std::numeric_limits<int>::min();
  // Only 5 below the limit, so adding 100 would overshoot by 95. Signed overflow is undefined in
  // C++, so the setter cannot rely on a plain int sum and a check afterwards.
  store->setInt("PlayerTotalCash", kMax - 5);
  PrefsManager::setTotalCash(100);
  EXPECT_EQ(PrefsManager::getTotalCash(), kMax);
  EXPECT_TRUE(log->contains("PrefsManager: \"PlayerTotalCash\" left the int range; kept at " +
                            std::to_string(kMax)));

  // The lower end: kMin + 1 - 3 would be kMin - 2, and the count stops at kMin.
  store->setInt("Grenades", kMin + 1);
  PrefsManager::setGrenadesAmount(-3);
  EXPECT_EQ(PrefsManager::getGrenadesAmount(), kMin);
}

// The set-up unlocks one gun, one secondary and one level, and they match the selected numbers 1,
// 0 and 0, so the player starts with usable choices.
TEST_F(PrefsManagerTest, FirstRunSetsUpTheStartingProgress) {
  PrefsManager::firstRunSetUp();
  EXPECT_EQ(PrefsManager::getGunStatus(1), "Unlocked");
  EXPECT_EQ(PrefsManager::getSecondaryStatus(0), "Unlocked");
  EXPECT_EQ(PrefsManager::getCurrentLevelStatus(0), "Unlocked");
  EXPECT_EQ(PrefsManager::getCurrentLevel(), 0);
  EXPECT_EQ(PrefsManager::getSelectedGun(), 1);
  EXPECT_EQ(PrefsManager::getSelectedSecondary(), 0);
  EXPECT_EQ(PrefsManager::getTotalCash(), 5000);
  EXPECT_EQ(PrefsManager::getFirstTimePlay(), "No");
  // The defaults equal some of these values, so check they were really written.
  for (const char* key : {"CurrentLevel", "SelectedGun", "SelectedSecondaryGun"}) {
    EXPECT_TRUE(store->has(key)) << key;
  }
  // All eight in one save: a kill between two of them must not leave half a set-up (the
  // marker unwritten with the cash granted, so the next start grants it again).
  EXPECT_EQ(store->saves, 1);
  // "Grenades" is not in the set: the starting 3 come from the getter's default and are not
  // stored.
  EXPECT_EQ(store->lastSaved,
            (std::set<std::string, std::less<>>{
                "SetGun1Status", "SetSecondary0Status", "CurrentLevel0Status", "CurrentLevel",
                "SelectedGun", "SelectedSecondaryGun", "PlayerTotalCash", "FirstTimePlayer"}));
}

TEST_F(PrefsManagerTest, FirstRunHappensOnce) {
  PrefsManager::firstRunSetUp();
  // 6 and 3 differ from the first-run values 0 and 1, so a repeated set-up would visibly reset
  // them.
  PrefsManager::setCurrentLevel(6);
  PrefsManager::setSelectedGun(3);
  // Three saves have happened by now, one for the set-up and one for each setter; clearing them
  // lets the check below see only the second call.
  store->forgetSaves();

  PrefsManager::firstRunSetUp();
  EXPECT_EQ(PrefsManager::getTotalCash(), 5000);
  EXPECT_EQ(PrefsManager::getCurrentLevel(), 6);
  EXPECT_EQ(PrefsManager::getSelectedGun(), 3);
  // The second call must stop at the marker before writing, without even an empty save.
  EXPECT_EQ(store->saves, 0);
  EXPECT_TRUE(store->lastSaved.empty());
}

// Only the exact text "No" marks the set-up as done. With "no" stored it runs, adds its 5000 to
// the 200 already there, and replaces the marker.
TEST_F(PrefsManagerTest, FirstRunAddsToCashAndIgnoresOtherMarkers) {
  store->setInt("PlayerTotalCash", 200);
  store->setString("FirstTimePlayer", "no");  // not exactly "No"
  PrefsManager::firstRunSetUp();
  EXPECT_EQ(PrefsManager::getTotalCash(), 5200);
  EXPECT_EQ(PrefsManager::getFirstTimePlay(), "No");
}

// With the real store file: writes survive the store being dropped without its own save.
TEST(PrefsManagerPersistenceTest, WritesReachTheFileWithoutAnotherSave) {
  // Declared outside the inner block so the folder outlives the first store and the file can be
  // opened again.
  rh::store_test::TempDir dir;
  const std::string path = dir.file("store.db");
  {
    // The engine owns the store, so the end of this block closes the file before it is reopened.
    rh::Engine engine;
    auto opened = rh::SqliteKeyValueStore::open(path);
    ASSERT_TRUE(opened.store) << opened.problem;
    engine.setStore(std::move(opened.store));
    PrefsManager::firstRunSetUp();
    PrefsManager::setLevelsStars(10, 3);
    PrefsManager::setTotalCash(-1200);
    // Shows that dropping the store saves nothing by itself, so the other values can only have
    // come from PrefsManager's own saves. Keep it the last write: a setter after it would save,
    // and could take the probe along.
    engine.store().setInt("unsavedProbe", 1);  // not through PrefsManager: dropped below
  }
  auto reopened = rh::SqliteKeyValueStore::open(path);
  ASSERT_TRUE(reopened.store) << reopened.problem;
  rh::KeyValueStore& store = *reopened.store;
  EXPECT_EQ(store.getInt("Level10Stars", -1), 3);
  // 5000 from the set-up less 1200.
  EXPECT_EQ(store.getInt("PlayerTotalCash", -1), 3800);
  EXPECT_EQ(store.getString("FirstTimePlayer", ""), "No");
  EXPECT_EQ(store.getString("SetGun1Status", ""), "Unlocked");
  EXPECT_FALSE(store.has("unsavedProbe"));
}

}  // namespace
}  // namespace game::state_test
