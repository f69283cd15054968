/*
 * Gives a bare engine scene something to do: an object that turns, a clock that logs, a row of
 * copies and a timed end of the run. The first-frame callbacks set off the clock, the spawner and
 * the quitter, while the spinner works per frame. registerDemoComponents has to enter the types in
 * the registry under their names.
 */
#include "app/demo_components.h"

#include "platform/engine/component_type.h"
#include "platform/engine/engine.h"
#include "platform/log/log.h"
#include "platform/store/key_value_store.h"

namespace rh {

void DemoSpinner::describe(FieldTable<DemoSpinner>& f) {
  f.field("degreesPerSecond", &DemoSpinner::degreesPerSecond);
}

void DemoSpinner::onFrame() {
  // Scaled by frame time, so the speed does not depend on the frame rate: 90 degrees per second
  // over a 0.02 s frame is 1.8 degrees.
  transform().rotate(glm::vec3(0, 1, 0),
                     degreesPerSecond * static_cast<float>(engine().deltaTime()));
}

void DemoClock::describe(FieldTable<DemoClock>& f) {
  f.field("seconds", &DemoClock::seconds);
}

DemoClock::DemoClock() {
  // callLater refers to tick by this name, so the strings must agree.
  defineOperation("tick", &DemoClock::tick);
}

void DemoClock::onFirstFrame() {
  Log::debug("Demo clock on \"" + object().name() + "\" started");
  callLater("tick", 1.0f);
}

void DemoClock::tick() {
  ++seconds;
  Log::info("Demo clock: " + std::to_string(seconds) + " s");
  callLater("tick", 1.0f);
}

void DemoSpawner::describe(FieldTable<DemoSpawner>& f) {
  f.field("prefab", &DemoSpawner::prefab);
  f.field("count", &DemoSpawner::count);
  f.field("spacing", &DemoSpawner::spacing);
}

void DemoSpawner::onFirstFrame() {
  if (!prefab) {
    Log::warning("DemoSpawner on \"" + object().name() + "\" has no prefab");
    return;
  }
  for (int i = 0; i < count; ++i) {
    // With spacing 2 and count 3 the copies stand 0, 2 and 4 units along x from the spawner; a
    // count of zero or less makes none.
    const glm::vec3 at = transform().position() + glm::vec3(spacing * static_cast<float>(i), 0, 0);
    engine().instantiate(*prefab, at, transform().rotation());
  }
  KeyValueStore& store = engine().store();
  // A store without the key gives 0, so the first run is counted as 1.
  const int runs = store.getInt("DemoRuns", 0) + 1;
  store.setInt("DemoRuns", runs);
  store.save();
  Log::info("Demo spawned " + std::to_string(count) +
            " copies; demo runs so far: " + std::to_string(runs));
}

void DemoQuitter::describe(FieldTable<DemoQuitter>& f) {
  f.field("seconds", &DemoQuitter::seconds);
}

void DemoQuitter::onFirstFrame() {
  startSequence(finish());
}

Sequence DemoQuitter::finish() {
  co_await wait(seconds);
  Log::info("Demo finished after " + std::to_string(engine().time().frameCount) + " frames");
  engine().quit();
}

void registerDemoComponents() {
  ComponentRegistry::add<DemoSpinner>("DemoSpinner");
  ComponentRegistry::add<DemoClock>("DemoClock");
  ComponentRegistry::add<DemoSpawner>("DemoSpawner");
  ComponentRegistry::add<DemoQuitter>("DemoQuitter");
}

}  // namespace rh
