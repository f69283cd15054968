#pragma once
// Shared pieces of the engine tests: a journal of lifecycle callbacks, recording components,
// a fixture around an Engine, and a private assets directory for scene and template files.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/log/log.h"
#include "support/temp_assets.h"

namespace rh::engine_test {

inline constexpr double kFrame = 1.0 / 60.0;

using Lines = std::vector<std::string>;

// Every recorded callback in the order it ran, as "<object name>.<callback>".
inline Lines& journal() {
  static Lines lines;
  return lines;
}

// Returns the journal so far and starts a new one.
inline Lines takeJournal() {
  Lines out;
  out.swap(journal());
  return out;
}

// Writes each lifecycle callback to the journal. Hooks let a test act inside a callback; they
// are set after addComponent, so they cannot see onCreated / the first onEnabled.
class Recorder : public Component {
 public:
  std::function<void(Recorder&)> whenFrame;
  std::function<void(Recorder&)> whenFirstFrame;
  int frames = 0;
  bool recordFrames = true;  // off for tests that only care about other entries

  void onCreated() override { note("created"); }
  void onEnabled() override { note("enabled"); }
  void onDisabled() override { note("disabled"); }
  void onFirstFrame() override {
    note("firstFrame");
    if (whenFirstFrame) whenFirstFrame(*this);
  }
  void onFrame() override {
    ++frames;
    if (recordFrames) note("frame");
    if (whenFrame) whenFrame(*this);
  }
  void onAppPaused(bool paused) override { note(paused ? "paused" : "resumed"); }
  void onDestroyed() override { note("destroyed"); }

 protected:
  void note(std::string_view what) {
    journal().push_back(object().name() + "." + std::string(what));
  }
};

// A recorder that also takes part in the fixed physics steps.
class StepRecorder : public Recorder {
 public:
  int steps = 0;
  double stepDelta = 0.0;
  void onPhysicsStep() override {
    ++steps;
    stepDelta = engine().deltaTime();
    note("step");
  }
};

class Linker;

// A plain record nested in a component, with references of both kinds.
struct Link {
  ObjectRef object;
  Ref<Linker> linker;
  int weight = 0;
  static void describe(FieldTable<Link>& f);
};

// Holds references of every shape a field can have: plain, in arrays, in nested records.
class Linker : public Component {
 public:
  int value = 0;
  std::string label;
  ObjectRef target;
  Ref<Linker> peer;
  std::vector<ObjectRef> objects;
  std::vector<Ref<Linker>> peers;
  Link link;
  std::vector<Link> links;
  int unlisted = 0;  // not a described field: copies start from the default

  static void describe(FieldTable<Linker>& f) {
    f.field("value", &Linker::value);
    f.field("label", &Linker::label);
    f.field("target", &Linker::target);
    f.field("peer", &Linker::peer);
    f.field("objects", &Linker::objects);
    f.field("peers", &Linker::peers);
    f.field("link", &Linker::link);
    f.field("links", &Linker::links);
  }
};

inline void Link::describe(FieldTable<Link>& f) {
  f.field("object", &Link::object);
  f.field("linker", &Link::linker);
  f.field("weight", &Link::weight);
}

// Counts its instances, so a test can see when a sequence's locals are destroyed.
struct LifeProbe {
  static inline int alive = 0;
  LifeProbe() { ++alive; }
  ~LifeProbe() { --alive; }
  LifeProbe(const LifeProbe&) = delete;
  LifeProbe& operator=(const LifeProbe&) = delete;
};

// Scene files name the test components by these type names.
inline void registerTestComponents() {
  ComponentRegistry::add<Recorder>("TestRecorder");
  ComponentRegistry::add<StepRecorder>("TestStepRecorder");
  ComponentRegistry::add<Linker>("TestLinker");
}

class EngineTest : public ::testing::Test {
 protected:
  EngineTest() {
    registerTestComponents();
    journal().clear();
    LifeProbe::alive = 0;
  }
  ~EngineTest() override { journal().clear(); }

  Engine engine;
};

using TempAssets = test_support::TempAssetsDir;

// Error lines of a capture, for "exactly one clear error" checks.
inline Lines errorLines(CaptureSink& sink) {
  Lines out;
  for (const auto& e : sink.entries()) {
    if (e.level == LogLevel::Error) out.push_back(e.text);
  }
  return out;
}

inline Lines warningLines(CaptureSink& sink) {
  Lines out;
  for (const auto& e : sink.entries()) {
    if (e.level == LogLevel::Warning) out.push_back(e.text);
  }
  return out;
}

}  // namespace rh::engine_test
