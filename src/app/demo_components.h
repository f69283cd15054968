#pragma once
// Small components for the engine's demo scene: they exercise the frame, delayed calls, timed
// sequences, copies of templates, messages and the store without any game code.

#include <string>

#include "platform/engine/component.h"
#include "platform/engine/fields.h"

namespace rh {

// Turns its object at a steady rate (per-frame callback, frame time).
class DemoSpinner : public Component {
 public:
  float degreesPerSecond = 90.0f;
  static void describe(FieldTable<DemoSpinner>& f);
  void onFrame() override;
};

// Logs a line every second of game time through a delayed call that schedules itself.
class DemoClock : public Component {
 public:
  int seconds = 0;
  static void describe(FieldTable<DemoClock>& f);
  DemoClock();
  void onFirstFrame() override;
  void tick();
};

// Makes `count` copies of a template in a row, then counts the demo's runs in the store.
class DemoSpawner : public Component {
 public:
  ObjectRef prefab;
  int count = 3;
  float spacing = 2.0f;
  static void describe(FieldTable<DemoSpawner>& f);
  void onFirstFrame() override;
};

// Waits `seconds` of game time in a timed sequence, then ends the run.
class DemoQuitter : public Component {
 public:
  float seconds = 5.0f;
  static void describe(FieldTable<DemoQuitter>& f);
  void onFirstFrame() override;

 private:
  Sequence finish();
};

void registerDemoComponents();

}  // namespace rh
