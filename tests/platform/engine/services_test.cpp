// The engine's service slots (one object per type) and the declared order of its systems.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine_test_support.h"

namespace rh::engine_test {
namespace {

using Lines = std::vector<std::string>;

Lines& hookJournal() {
  static Lines lines;
  return lines;
}

// A system of a declared order that writes its hooks to the journal.
template <SystemOrder kOrder>
class Probe : public EngineSystem {
 public:
  Probe() : EngineSystem(kOrder) {}
  void onFrameBegin(Engine&) override { note("begin"); }
  void onPhysicsStep(Engine&, double) override { note("step"); }
  void onFrameLate(Engine&) override { note("late"); }
  void onFrameEnd(Engine&) override { note("end"); }

 private:
  void note(const char* hook) {
    hookJournal().push_back(std::to_string(static_cast<int>(kOrder)) + "." + hook);
  }
};

// The journal of one frame long enough for one physics step.
Lines oneFrame(Engine& engine) {
  hookJournal().clear();
  engine.frame(0.02);
  return hookJournal();
}

TEST(EngineServices, HooksRunInTheDeclaredOrderWhateverTheInstallOrder) {
  // Installers of probes at four places in the order, tried in every install order.
  const std::array<std::function<void(Engine&)>, 4> installers = {
      [](Engine& e) { e.service<Probe<SystemOrder::Input>>(); },
      [](Engine& e) { e.service<Probe<SystemOrder::Adverts>>(); },
      [](Engine& e) { e.service<Probe<SystemOrder::Physics>>(); },
      [](Engine& e) { e.addSystem(std::make_unique<Probe<SystemOrder::Unordered>>()); },
  };
  const Lines expected = {"100.begin", "300.begin", "500.begin", "1000.begin",
                          "100.step",  "300.step",  "500.step",  "1000.step",
                          "100.late",  "300.late",  "500.late",  "1000.late",
                          "100.end",   "300.end",   "500.end",   "1000.end"};
  std::array<int, 4> order = {0, 1, 2, 3};
  int tried = 0;
  do {
    std::string installed;
    for (int i : order) installed += std::to_string(i);
    SCOPED_TRACE("install order " + installed);
    Engine engine;
    for (int i : order) installers[static_cast<size_t>(i)](engine);
    EXPECT_EQ(oneFrame(engine), expected);
    ++tried;
  } while (std::next_permutation(order.begin(), order.end()));
  EXPECT_EQ(tried, 24);
}

// Systems of the same declared order keep the order they were installed in.
TEST(EngineServices, EqualOrdersKeepTheInstallOrder) {
  struct Named : EngineSystem {
    explicit Named(std::string n) : name(std::move(n)) {}
    std::string name;
    void onFrameBegin(Engine&) override { hookJournal().push_back(name); }
  };
  Engine engine;
  for (const char* n : {"c", "a", "b"}) engine.addSystem(std::make_unique<Named>(n));
  hookJournal().clear();
  engine.frame(kFrame);
  EXPECT_EQ(hookJournal(), (Lines{"c", "a", "b"}));
}

// A service used for the first time inside another system's hook: it must not be called twice
// or skipped in that frame's later walks, and it takes its declared place from then on.
TEST(EngineServices, ASystemInstalledInsideAHookJoinsAfterThatWalk) {
  struct Installer : EngineSystem {
    Installer() : EngineSystem(SystemOrder::Adverts) {}
    void onFrameBegin(Engine& e) override {
      hookJournal().push_back("installer.begin");
      e.service<Probe<SystemOrder::Input>>();  // orders before this one
    }
  };
  Engine engine;
  engine.service<Installer>();
  hookJournal().clear();
  engine.frame(0.02);
  EXPECT_EQ(hookJournal(), (Lines{"installer.begin", "100.step", "100.late", "100.end"}));
  hookJournal().clear();
  engine.frame(0.02);
  EXPECT_EQ(hookJournal(),
            (Lines{"100.begin", "installer.begin", "100.step", "100.late", "100.end"}));
}

struct Counter {
  int value = 0;
};
struct NeedsEngine {
  explicit NeedsEngine(Engine& e) : engine(&e) {}
  Engine* engine;
};

TEST(EngineServices, OneServicePerTypeMadeOnFirstUse) {
  Engine engine;
  EXPECT_EQ(engine.findService<Counter>(), nullptr);
  Counter& c = engine.service<Counter>();
  c.value = 7;
  EXPECT_EQ(&engine.service<Counter>(), &c);
  EXPECT_EQ(engine.findService<Counter>(), &c);
  EXPECT_EQ(engine.service<NeedsEngine>().engine, &engine);

  // A second install is refused: the first stays, references to it stay good.
  auto log = std::make_shared<CaptureSink>();
  Log::addSink(log);
  Counter& again = engine.install<Counter>();
  Log::removeSink(log);
  EXPECT_EQ(&again, &c);
  EXPECT_EQ(again.value, 7);
  EXPECT_EQ(errorLines(*log).size(), 1u);

  // Services are per engine.
  Engine other;
  EXPECT_EQ(other.findService<Counter>(), nullptr);
  EXPECT_NE(&other.service<Counter>(), &c);
}

// Services go in the reverse order of their installation, after the scene's objects, so a
// component's destructor and a later service's destructor can still reach the earlier ones.
TEST(EngineServices, ServicesAreFreedAfterTheObjectsInReverseOrder) {
  struct First {
    ~First() { hookJournal().push_back("first freed"); }
  };
  struct Second {
    ~Second() { hookJournal().push_back("second freed"); }
  };
  struct Holder : Component {
    ~Holder() override { hookJournal().push_back("component freed"); }
  };
  hookJournal().clear();
  {
    Engine engine;
    engine.service<First>();
    engine.service<Second>();
    engine.createObject("Holder").addComponent<Holder>();
  }
  EXPECT_EQ(hookJournal(), (Lines{"component freed", "second freed", "first freed"}));
}

}  // namespace
}  // namespace rh::engine_test
