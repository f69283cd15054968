// The frame profile: a frame's time is charged to the phase of the frame and to the source of
// the work (component type, system, named task) wherever in the frame the work happens.

#include "platform/engine/frame_profile.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "engine_test_support.h"

namespace rh::engine_test {
namespace {

constexpr double kBusySeconds = 0.002;

void spin() {
  const double start = FrameProfile::now();
  while (FrameProfile::now() - start < kBusySeconds) {
  }
}

// Spends kBusySeconds in the one place of the frame `where` names, once.
class Busy : public Component {
 public:
  std::string where;
  bool worked = false;

  void onFirstFrame() override {
    if (where == "first frame") work();
    if (where == "delayed call") callLater("Work", 0.0f);
    if (where == "sequence") startSequence(later());
  }
  void onFrame() override {
    if (where == "frame") work();
    if (where == "zone" && !worked) {
      const FrameProfile::Zone zone(engine(), "busy task");
      work();
    }
  }
  void onPhysicsStep() override {
    if (where == "physics step") work();
  }
  void onCreated() override { defineOperation("Work", &Busy::work); }

  void work() {
    if (worked) return;
    worked = true;
    spin();
  }

 private:
  Sequence later() {
    co_await nextFrame();
    work();
  }
};

class BusySystem : public EngineSystem {
 public:
  bool worked = false;
  void onFrameLate(Engine&) override {
    if (worked) return;
    worked = true;
    spin();
  }
};

std::optional<FrameProfile::Source> findSource(const FrameProfile& profile,
                                               const std::string& label) {
  for (const FrameProfile::Source& s : profile.topSources(64)) {
    if (s.label.find(label) != std::string::npos) return s;
  }
  return std::nullopt;
}

TEST(FrameProfile, WorkIsChargedToItsPhaseAndItsSourceWhereverInTheFrameItRuns) {
  ComponentRegistry::add<Busy>("TestBusy");
  using Phase = FrameProfile::Phase;
  struct Case {
    const char* where;
    Phase phase;
    const char* source;
  };
  const Case cases[] = {
      {"first frame", Phase::FirstFrames, "TestBusy"},
      {"frame", Phase::FrameCallbacks, "TestBusy"},
      {"physics step", Phase::PhysicsCallbacks, "TestBusy"},
      {"delayed call", Phase::DelayedCalls, "TestBusy"},
      {"sequence", Phase::Sequences, "TestBusy"},
      {"zone", Phase::FrameCallbacks, "busy task"},
      {"system", Phase::FrameLate, "BusySystem"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    Engine engine;
    FrameProfile profile;
    engine.setFrameProfile(&profile);
    Busy& busy = *engine.createObject("Worker").addComponent<Busy>();
    busy.where = c.where;
    auto system = std::make_unique<BusySystem>();
    BusySystem* busySystem = system.get();
    if (c.where == std::string("system")) engine.addSystem(std::move(system));
    // Frames of one physics step each, until the work has run; the profile holds that frame.
    for (int i = 0; i < 5 && !busy.worked && !busySystem->worked; ++i) {
      engine.frame(engine.time().physicsStep);
    }
    ASSERT_TRUE(busy.worked || busySystem->worked);
    EXPECT_GE(profile.phase(c.phase), kBusySeconds);
    const std::optional<FrameProfile::Source> source = findSource(profile, c.source);
    ASSERT_TRUE(source.has_value());
    EXPECT_GE(source->seconds, kBusySeconds);
    // A source's time lies within its phase's.
    EXPECT_LE(source->seconds, profile.phase(c.phase) + 1e-6);
    // On a busy machine the spin may get less of the processor than of the wall clock.
    EXPECT_GT(profile.cpuSeconds(), 0.0) << "the spin ran on this thread";
    EXPECT_NE(profile.describe(0.001, 3).find(FrameProfile::phaseName(c.phase)), std::string::npos)
        << profile.describe(0.001, 3);
    engine.setFrameProfile(nullptr);
  }
}

TEST(FrameProfile, TheNextFrameStartsFromNothingAndNoTimeIsLostBeyondTheCapacity) {
  FrameProfile profile(4);
  profile.startFrame();
  static const char keys[100] = {};
  double charged = 0.0;
  for (int i = 0; i < 100; ++i) {
    profile.charge(&keys[i], "key", 0.001 * (i + 1));
    charged += 0.001 * (i + 1);
  }
  double seen = 0.0;
  bool other = false;
  for (const FrameProfile::Source& s : profile.topSources(1000)) {
    seen += s.seconds;
    other = other || s.label == "other sources";
  }
  EXPECT_NEAR(seen, charged, 1e-9);
  EXPECT_TRUE(other) << "more sources than room: the rest are pooled";
  EXPECT_EQ(profile.topSources(3).size(), 3u);
  EXPECT_GE(profile.topSources(3)[0].seconds, profile.topSources(3)[1].seconds);

  profile.startFrame();
  EXPECT_TRUE(profile.topSources(1000).empty());
  EXPECT_EQ(profile.phase(FrameProfile::Phase::FrameCallbacks), 0.0);
}

}  // namespace
}  // namespace rh::engine_test
