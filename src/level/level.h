#pragma once
// One campaign level's settings: its waves of props, head-shot requirement, cash rates, start
// point and clock. Every level of the campaign lives in the gameplay scene as an object carrying
// one of these; the level controller switches on the one being played.

#include <string>
#include <vector>

#include "level/level_mode.h"
#include "platform/engine/component.h"
#include "platform/engine/fields.h"
#include "platform/engine/handle.h"

namespace game {

class Level : public rh::Component {
 public:
  // One group of props switched on together; finishing it switches on the next.
  struct Wave {
    rh::ObjectRef waveParent;  // parent of the wave's props; off until the wave begins
    int levelsProp = 0;        // props to destroy to finish the wave
    int levelsFriendly = 0;    // friendly characters in the wave

    static void describe(rh::FieldTable<Wave>& f);
  };

  std::string LevelStartMessage;  // shown in the start-of-level dialog
  std::string ItemsList;          // handed to the HUD's task-list text operation
  std::vector<Wave> levelsWave;   // in play order
  int headShotCount = 0;          // head shots needed to complete the level
  int rewardFor1HeadShot = 100;
  int rewardFor1SavedFriendly = 50;
  int cashFor1Star = 0;
  rh::ObjectRef playerStartPosition;  // the player starts at its position and rotation

  // The level's clock settings. The two subclasses fix them from their own fields, so these are
  // virtual, and declared in this order (read, then write, per property) on purpose: mode,
  // levelTime, time3Star, time2Star. A read may refresh the stored base value, hence mutable.
  virtual LevelMode mode() const { return mode_; }
  virtual void setMode(LevelMode value) { mode_ = value; }
  virtual int levelTime() const { return levelTime_; }
  virtual void setLevelTime(int value) { levelTime_ = value; }
  virtual int time3Star() const { return time3Star_; }  // clock value where the third star goes
  virtual void setTime3Star(int value) { time3Star_ = value; }
  virtual int time2Star() const { return time2Star_; }  // clock value where stars drop to one
  virtual void setTime2Star(int value) { time2Star_ = value; }

  static void describe(rh::FieldTable<Level>& f) { describeLevel(f); }

 protected:
  // The fields every kind of level shares, for the subclasses' describe().
  template <class T>
  static void describeLevel(rh::FieldTable<T>& f) {
    f.template field<std::string>("LevelStartMessage", &T::LevelStartMessage);
    f.template field<std::string>("ItemsList", &T::ItemsList);
    f.template field<std::vector<Wave>>("levelsWave", &T::levelsWave);
    f.template field<int>("headShotCount", &T::headShotCount);
    f.template field<int>("rewardFor1HeadShot", &T::rewardFor1HeadShot);
    f.template field<int>("rewardFor1SavedFriendly", &T::rewardFor1SavedFriendly);
    f.template field<int>("cashFor1Star", &T::cashFor1Star);
    f.template field<rh::ObjectRef>("playerStartPosition", &T::playerStartPosition);
    f.template property<LevelMode>("mode", &Level::mode, &Level::setMode);
    f.template property<int>("levelTime", &Level::levelTime, &Level::setLevelTime);
    f.template property<int>("time3Star", &Level::time3Star, &Level::setTime3Star);
    f.template property<int>("time2Star", &Level::time2Star, &Level::setTime2Star);
  }

  mutable LevelMode mode_ = LevelMode::TimeTrial;
  mutable int levelTime_ = 0;
  mutable int time3Star_ = 0;
  mutable int time2Star_ = 0;
};

// A level against a countdown. Its own fields decide the clock: reads return them (and copy them
// into the base values), writes are ignored and re-copy them.
class LevelTimeTrial : public Level {
 public:
  int levelsTime = 0;  // the level's time in seconds
  int timeFor3Star = 0;
  int timeFor2Star = 0;
  std::vector<rh::ObjectRef> Indicators;  // on-screen hints of the first levels

  LevelMode mode() const override;
  void setMode(LevelMode value) override;
  int levelTime() const override;
  void setLevelTime(int value) override;
  int time3Star() const override;
  void setTime3Star(int value) override;
  int time2Star() const override;
  void setTime2Star(int value) override;

  static void describe(rh::FieldTable<LevelTimeTrial>& f);
};

// A level whose clock counts up from 0; its own fields give the star thresholds.
class LevelFreeTime : public Level {
 public:
  int timeFor3Star = 0;
  int timeFor2Star = 0;

  LevelMode mode() const override;
  void setMode(LevelMode value) override;
  int levelTime() const override;
  void setLevelTime(int value) override;
  int time3Star() const override;
  void setTime3Star(int value) override;
  int time2Star() const override;
  void setTime2Star(int value) override;

  static void describe(rh::FieldTable<LevelFreeTime>& f);
};

}  // namespace game
