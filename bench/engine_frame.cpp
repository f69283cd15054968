// The engine core's two hot paths: one frame of many per-frame components, and creating and
// destroying a batch of objects (a room full of props being smashed and respawned).
//
//   cmake --preset release && cmake --build --preset release --target bench_engine_frame
//   build/release/bench_engine_frame
//
// The frame figure to watch is "per_component": the frame's cost divided by its components
// (goal: 20 ns or less in release).

#include <benchmark/benchmark.h>

#include "platform/engine/engine.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;

// As little per-frame work as a component can do, so the figure is the engine's own cost.
class Counter : public rh::Component {
 public:
  int frames = 0;
  void onFrame() override { ++frames; }
};

void BM_FrameOfPerFrameComponents(benchmark::State& state) {
  const auto count = static_cast<int>(state.range(0));
  rh::Engine engine;
  std::vector<Counter*> counters;
  counters.reserve(count);
  for (int i = 0; i < count; ++i) {
    counters.push_back(engine.createObject("Prop").addComponent<Counter>());
  }
  engine.frame(kFrame);  // first frames: every component joins the per-frame list
  for (auto _ : state) engine.frame(kFrame);
  if (counters.back()->frames != static_cast<int>(state.iterations()) + 1) {
    state.SkipWithError("a component missed frames");
  }
  state.counters["per_component"] =
      benchmark::Counter(static_cast<double>(count), benchmark::Counter::kIsIterationInvariantRate |
                                                         benchmark::Counter::kInvert);
}
BENCHMARK(BM_FrameOfPerFrameComponents)->Arg(10000)->Unit(benchmark::kMicrosecond);

// The same frame with the objects in a hierarchy, a tenth of them switched off, so the
// per-frame list has had holes punched in it and compacted.
void BM_FrameAfterSwitchingSomeOff(benchmark::State& state) {
  const auto count = static_cast<int>(state.range(0));
  rh::Engine engine;
  rh::SceneObject& root = engine.createObject("Room");
  std::vector<rh::SceneObject*> props;
  for (int i = 0; i < count; ++i) {
    rh::SceneObject& o = engine.createObject("Prop", &root);
    o.addComponent<Counter>();
    props.push_back(&o);
  }
  engine.frame(kFrame);
  for (int i = 0; i < count; i += 10) props[i]->setActive(false);
  engine.frame(kFrame);  // compaction
  for (auto _ : state) engine.frame(kFrame);
  state.counters["per_component"] = benchmark::Counter(
      static_cast<double>(count - count / 10),
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FrameAfterSwitchingSomeOff)->Arg(10000)->Unit(benchmark::kMicrosecond);

// One batch: create N objects with a per-frame component each, run the frame that starts them,
// destroy them all and run the frame that applies the destroys.
void BM_CreateAndDestroyBatch(benchmark::State& state) {
  const auto count = static_cast<int>(state.range(0));
  rh::Engine engine;
  std::vector<rh::SceneObject*> batch;
  batch.reserve(count);
  for (auto _ : state) {
    for (int i = 0; i < count; ++i) {
      rh::SceneObject& o = engine.createObject("Prop");
      o.addComponent<Counter>();
      batch.push_back(&o);
    }
    engine.frame(kFrame);
    for (rh::SceneObject* o : batch) engine.destroy(*o);
    engine.frame(kFrame);
    batch.clear();
  }
  if (engine.objectCount() != 0) state.SkipWithError("objects left over");
  state.counters["per_object"] =
      benchmark::Counter(static_cast<double>(count), benchmark::Counter::kIsIterationInvariantRate |
                                                         benchmark::Counter::kInvert);
}
BENCHMARK(BM_CreateAndDestroyBatch)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
