// The frames of a next-level change in the campaign: the level scene ("Gameplay") replaced by
// itself, as the level-complete dialog's Next button does, headless (nothing drawn).
//
//   BM_NextLevel_AtOnce  loadScene: read, build, unload and swap in at the end of one frame
//   BM_NextLevel_Async   loadSceneAsync: read on a worker, build at the engine's load pace,
//                        swap in a frame of its own
//
// Each iteration is one change; its time is the slowest frame from the request to three frames
// after the new scene went live (its first frames included). Run side by side:
//   build/release/bench_scene_change --benchmark_repetitions=9
//       --benchmark_enable_random_interleaving=true --benchmark_report_aggregates_only=true
// (one command line). The ratio of the two medians is the figure.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>

#include "app/engine_services.h"
#include "app/headless_host.h"
#include "app/platform_components.h"
#include "game/game_registry.h"
#include "platform/engine/engine.h"
#include "platform/math/random.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;
constexpr int kPlayFrames = 30;   // the level runs a little before each change
constexpr int kFramesAfter = 3;   // the new scene's first frames count too
constexpr int kMostFrames = 600;  // a change that takes longer is reported as an error
const char* const kLevelScene = "Gameplay";

std::unique_ptr<rh::Engine> startLevel() {
  rh::registerPlatformComponents();
  rh::registerGameComponents();
  rh::Random::global().seed(1);
  auto engine = std::make_unique<rh::Engine>(rh::assetsDirectory());
  rh::installEngineServices(*engine);
  if (!rh::loadBuildList(*engine) || !engine->loadSceneNow(kLevelScene)) return nullptr;
  return engine;
}

double secondsOf(const std::chrono::steady_clock::duration& d) {
  return std::chrono::duration<double>(d).count();
}

void runChanges(benchmark::State& state, bool async) {
  std::unique_ptr<rh::Engine> engine = startLevel();
  if (!engine) {
    state.SkipWithError("the level scene did not load");
    return;
  }
  int framesTaken = 0;
  float lastSlowestFrom = 0.0f;
  double lastSwapAndAfter = 0.0;
  double lastBuilding = 0.0;
  for (auto _ : state) {
    engine->runFrames(kPlayFrames, kFrame);
    const uint32_t before = engine->activeScene().serial;
    std::shared_ptr<rh::AsyncOperation> op;
    if (async) {
      op = engine->loadSceneAsync(kLevelScene);
    } else {
      engine->loadScene(kLevelScene);
    }
    double slowest = 0.0;
    float slowestFrom = 0.0f;  // the load's progress when its slowest frame began
    double swapAndAfter = 0.0;
    double building = 0.0;  // the slowest frame of the build stage (async only)
    int frames = 0;
    int after = -1;
    while (after < kFramesAfter && frames < kMostFrames) {
      const float from = op ? op->progress() : 0.0f;
      const auto start = std::chrono::steady_clock::now();
      engine->frame(kFrame);
      const double took = secondsOf(std::chrono::steady_clock::now() - start);
      if (took > slowest) {
        slowest = took;
        slowestFrom = from;
      }
      if (op && from >= 0.15f && from < 0.9f) building = std::max(building, took);
      // The swap and the new scene's first frames, apart from the building before them.
      if (after >= 0 || (op && from >= 0.9f)) swapAndAfter = std::max(swapAndAfter, took);
      ++frames;
      if (after >= 0 || engine->activeScene().serial != before) ++after;
    }
    if (frames >= kMostFrames || (op && !op->isDone())) {
      state.SkipWithError("the change did not finish");
      return;
    }
    framesTaken = frames - kFramesAfter;
    lastSlowestFrom = slowestFrom;
    lastSwapAndAfter = swapAndAfter;
    lastBuilding = building;
    state.SetIterationTime(slowest);
  }
  state.counters["frames_to_swap"] = framesTaken;
  // 1 means the slowest frame came after the swap (the new scene's first frames).
  state.counters["slowest_at_progress"] = lastSlowestFrom;
  // The slowest of the swap frame (async only) and the frames after the new scene went live.
  state.counters["swap_and_after_ms"] = lastSwapAndAfter * 1e3;
  state.counters["building_ms"] = lastBuilding * 1e3;
}

void BM_NextLevel_AtOnce(benchmark::State& state) {
  runChanges(state, false);
}
void BM_NextLevel_Async(benchmark::State& state) {
  runChanges(state, true);
}
BENCHMARK(BM_NextLevel_AtOnce)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NextLevel_Async)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
