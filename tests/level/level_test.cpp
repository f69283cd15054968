// Level settings: the two kinds of level fix their clock properties from their own fields
// (copied on read, re-copied on write), and a plain Level keeps what it is given.

#include "level/level.h"

#include <gtest/gtest.h>

#include "game/game_registry.h"
#include "platform/character/register.h"
#include "platform/engine/engine.h"
#include "platform/engine/scene_object.h"

namespace game {
namespace {

// The registration takes no engine, so it is shared by the whole process and repeats before each
// test; the scene test needs it because scene text names its components by string.
class LevelTest : public ::testing::Test {
 protected:
  LevelTest() { rh::registerGameComponents(); }
  // The component hangs on a new object in the fixture's engine, so the returned reference is good
  // only while that engine keeps the object.
  template <class T>
  T& make() {
    return *engine.createObject("Level").addComponent<T>();
  }
  rh::Engine engine;
};

TEST_F(LevelTest, TimeTrialReadsItsOwnFieldsAndCopiesThemIntoTheBase) {
  auto& trial = make<LevelTimeTrial>();
  trial.levelsTime = 60;
  trial.timeFor3Star = 40;
  trial.timeFor2Star = 20;
  // Plain calls through this reference reach the overrides, while a qualified call such as
  // level.Level::levelTime() skips them and shows what the base itself stores.
  Level& level = trial;

  // The base values are untouched until the first read.
  EXPECT_EQ(level.Level::levelTime(), 0);
  EXPECT_EQ(level.mode(), LevelMode::TimeTrial);
  EXPECT_EQ(level.levelTime(), 60);
  EXPECT_EQ(level.time3Star(), 40);
  EXPECT_EQ(level.time2Star(), 20);
  EXPECT_EQ(level.Level::levelTime(), 60);
  EXPECT_EQ(level.Level::time3Star(), 40);
  EXPECT_EQ(level.Level::time2Star(), 20);
}

TEST_F(LevelTest, TimeTrialWritesIgnoreTheArgumentAndRecopyTheField) {
  auto& trial = make<LevelTimeTrial>();
  trial.levelsTime = 70;
  trial.timeFor3Star = 50;
  trial.timeFor2Star = 30;
  Level& level = trial;

  level.setMode(LevelMode::FreeTime);
  level.setLevelTime(5);
  level.setTime3Star(4);
  level.setTime2Star(3);
  // The qualified reads come before the plain ones because a plain getter refreshes the base copy,
  // which would hide a setter that had stored its argument, such as 5 instead of 70.
  EXPECT_EQ(level.Level::mode(), LevelMode::TimeTrial);
  EXPECT_EQ(level.Level::levelTime(), 70);
  EXPECT_EQ(level.Level::time3Star(), 50);
  EXPECT_EQ(level.Level::time2Star(), 30);
  EXPECT_EQ(level.mode(), LevelMode::TimeTrial);
  EXPECT_EQ(level.levelTime(), 70);
}

TEST_F(LevelTest, FreeTimeAlwaysStartsAtZeroAndReadsItsThresholds) {
  auto& free = make<LevelFreeTime>();
  free.timeFor3Star = 30;
  free.timeFor2Star = 60;
  Level& level = free;

  // There is no clock field to copy here, so 99 ends as 0, while the thresholds still come from
  // the component's own fields: setTime3Star(1) leaves 30.
  level.setLevelTime(99);
  level.setMode(LevelMode::TimeTrial);
  level.setTime3Star(1);
  EXPECT_EQ(level.Level::levelTime(), 0);
  EXPECT_EQ(level.Level::mode(), LevelMode::FreeTime);
  EXPECT_EQ(level.Level::time3Star(), 30);
  EXPECT_EQ(level.mode(), LevelMode::FreeTime);
  EXPECT_EQ(level.levelTime(), 0);
  EXPECT_EQ(level.time3Star(), 30);
  EXPECT_EQ(level.time2Star(), 60);
  // setTime2Star is not called in this test, so the base copy of 60 comes from the time2Star()
  // read just above; the order of these two lines matters.
  EXPECT_EQ(level.Level::time2Star(), 60);
}

TEST_F(LevelTest, SceneFilesSetPlainLevelsButNotTheFixedProperties) {
  // "Trial" is given values that must lose: its mode FreeTime reads back as TimeTrial, and its
  // levelTime 5 reads back as the 90 of levelsTime.
  ASSERT_TRUE(engine.loadSceneFromText("Levels", R"({"objects": [
    {"name": "Plain", "components": [{"type": "Level", "fields": {
        "mode": "FreeTime", "levelTime": 45, "time3Star": 30, "time2Star": 10,
        "levelsWave": [{"levelsProp": 4, "levelsFriendly": 1}]}}]},
    {"name": "Trial", "components": [{"type": "LevelTimeTrial", "fields": {
        "mode": "FreeTime", "levelTime": 5, "levelsTime": 90, "timeFor3Star": 60,
        "timeFor2Star": 30}}]}]})"));
  const Level* plain = engine.find("Plain")->getComponent<Level>();
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(plain->mode(), LevelMode::FreeTime);
  EXPECT_EQ(plain->levelTime(), 45);
  EXPECT_EQ(plain->time3Star(), 30);
  EXPECT_EQ(plain->time2Star(), 10);
  ASSERT_EQ(plain->levelsWave.size(), 1u);
  EXPECT_EQ(plain->levelsWave[0].levelsProp, 4);
  // Neither reward is in the scene text, so these are the component's defaults surviving the load.
  EXPECT_EQ(plain->rewardFor1HeadShot, 100);
  EXPECT_EQ(plain->rewardFor1SavedFriendly, 50);

  const Level* trial = engine.find("Trial")->getComponent<Level>();
  ASSERT_NE(trial, nullptr);
  EXPECT_EQ(trial->mode(), LevelMode::TimeTrial);
  EXPECT_EQ(trial->levelTime(), 90);
  EXPECT_EQ(trial->time3Star(), 60);
}

}  // namespace
}  // namespace game
