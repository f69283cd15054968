/*
 * Pins the clock settings of both level kinds to fixed values or their own fields, whatever is
 * written through the base interface. Getters and setters alike refresh the mutable base member,
 * which can lag behind a changed field until the next access.
 */
#include "level/level.h"

namespace game {

void Level::Wave::describe(rh::FieldTable<Wave>& f) {
  f.field("waveParent", &Wave::waveParent);
  f.field("levelsProp", &Wave::levelsProp);
  f.field("levelsFriendly", &Wave::levelsFriendly);
}

// ---- LevelTimeTrial: the mode is always TimeTrial, the clock comes from its own fields ----

LevelMode LevelTimeTrial::mode() const {
  mode_ = LevelMode::TimeTrial;
  return mode_;
}
void LevelTimeTrial::setMode(LevelMode) {
  mode_ = LevelMode::TimeTrial;
}

// With levelsTime 90, setLevelTime(30) leaves both the stored and the returned value at 90.
int LevelTimeTrial::levelTime() const {
  levelTime_ = levelsTime;
  return levelTime_;
}
void LevelTimeTrial::setLevelTime(int) {
  levelTime_ = levelsTime;
}

// The controller compares thresholds with the clock for equality. Counting down from 90, a value
// of 60 takes the third star after about 30 seconds; a value above the starting time never
// matches.
int LevelTimeTrial::time3Star() const {
  time3Star_ = timeFor3Star;
  return time3Star_;
}
void LevelTimeTrial::setTime3Star(int) {
  time3Star_ = timeFor3Star;
}

int LevelTimeTrial::time2Star() const {
  time2Star_ = timeFor2Star;
  return time2Star_;
}
void LevelTimeTrial::setTime2Star(int) {
  time2Star_ = timeFor2Star;
}

void LevelTimeTrial::describe(rh::FieldTable<LevelTimeTrial>& f) {
  // The shared clock properties point at Level's virtual functions, so access through them reaches
  // the overrides here.
  describeLevel(f);
  f.field("levelsTime", &LevelTimeTrial::levelsTime);
  f.field("timeFor3Star", &LevelTimeTrial::timeFor3Star);
  f.field("timeFor2Star", &LevelTimeTrial::timeFor2Star);
  f.field("Indicators", &LevelTimeTrial::Indicators);
}

// ---- LevelFreeTime: always FreeTime, starts at 0, thresholds from its own fields ----

LevelMode LevelFreeTime::mode() const {
  mode_ = LevelMode::FreeTime;
  return mode_;
}
void LevelFreeTime::setMode(LevelMode) {
  mode_ = LevelMode::FreeTime;
}

int LevelFreeTime::levelTime() const {
  levelTime_ = 0;
  return levelTime_;
}
void LevelFreeTime::setLevelTime(int) {
  levelTime_ = 0;
}

int LevelFreeTime::time3Star() const {
  time3Star_ = timeFor3Star;
  return time3Star_;
}
void LevelFreeTime::setTime3Star(int) {
  time3Star_ = timeFor3Star;
}

// The clock rises here, so this threshold belongs above timeFor3Star, the reverse of a time trial.
int LevelFreeTime::time2Star() const {
  time2Star_ = timeFor2Star;
  return time2Star_;
}
void LevelFreeTime::setTime2Star(int) {
  time2Star_ = timeFor2Star;
}

void LevelFreeTime::describe(rh::FieldTable<LevelFreeTime>& f) {
  describeLevel(f);
  f.field("timeFor3Star", &LevelFreeTime::timeFor3Star);
  f.field("timeFor2Star", &LevelFreeTime::timeFor2Star);
}

}  // namespace game
