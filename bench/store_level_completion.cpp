// How long the game thread spends in store work when a level is completed: the six progress
// writes of the level end (pay, completion, best time, stars, next level's unlock, current
// level) on a real store file, each write asking for its save at once.
//
//   SavingAtOnce   every write commits before it returns: six disk syncs on the game thread
//                  (the store as it was)
//   OneCommit      the writes in one transaction, committed when it ends: one sync on the
//                  game thread
//   WriterThread   the same transaction, committed on the store's writer thread at the end of
//                  the frame: the game thread only copies the changes
//
// The time is the game thread's only; between two level completions the writer is given time
// to finish (not counted), as in the game, where level ends are far apart. Run side by side:
//   build/release/bench_store_level_completion --benchmark_repetitions=15
//       --benchmark_enable_random_interleaving=true --benchmark_report_aggregates_only=true
// (one command line).

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/store/key_value_store.h"
#include "platform/store/sqlite_key_value_store.h"
#include "state/prefs_manager.h"

namespace {

using game::PrefsManager;

class BenchDir {
 public:
  BenchDir() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "rh_level_end_bench_XXXXXX").string();
    if (mkdtemp(pattern.data())) path_ = pattern;
  }
  ~BenchDir() {
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

enum class Saving { AtOnce, OneCommit, WriterThread };

// The level end's writes, as the level-complete screen makes them.
void completeLevel(int level, int pay) {
  PrefsManager::setTotalCash(pay);
  PrefsManager::setLevelCompleteStatus(level, PrefsManager::completed);
  PrefsManager::setLevelBestTime(level, 40 + level % 7);
  PrefsManager::setLevelsStars(level, 1 + level % 3);
  PrefsManager::setCurrentLevelStatus(level + 1, PrefsManager::unLocked);
  PrefsManager::setCurrentLevel(level + 1);
}

void levelCompletion(benchmark::State& state, Saving saving) {
  BenchDir dir;
  rh::SqliteKeyValueStore::OpenResult opened =
      rh::SqliteKeyValueStore::open(dir.path() + "/store.db");
  if (!opened.store) {
    state.SkipWithError(opened.problem.c_str());
    return;
  }
  rh::SqliteKeyValueStore* store = opened.store.get();
  if (saving == Saving::WriterThread) store->saveOnWriterThread();
  rh::Engine engine;
  engine.setStore(std::move(opened.store));
  // A store of a player some way into the game.
  for (int i = 0; i < 200; ++i) store->setString("Filler" + std::to_string(i), "some value");
  PrefsManager::firstRunSetUp();
  store->flush();

  int level = 0;
  for (auto _ : state) {
    if (saving == Saving::AtOnce) {
      completeLevel(level, 300);
    } else {
      const rh::StoreTransaction transaction(*store);
      completeLevel(level, 300);
    }
    store->endFrame();  // the frame of the level end ends
    state.PauseTiming();
    store->flush();
    ++level;
    state.ResumeTiming();
  }
}

double minOf(const std::vector<double>& v) {
  return *std::min_element(v.begin(), v.end());
}
double maxOf(const std::vector<double>& v) {
  return *std::max_element(v.begin(), v.end());
}

void BM_LevelCompletion_SavingAtOnce(benchmark::State& state) {
  levelCompletion(state, Saving::AtOnce);
}
void BM_LevelCompletion_OneCommit(benchmark::State& state) {
  levelCompletion(state, Saving::OneCommit);
}
void BM_LevelCompletion_WriterThread(benchmark::State& state) {
  levelCompletion(state, Saving::WriterThread);
}

#define LEVEL_COMPLETION_BENCHMARK(name) \
  BENCHMARK(name)                        \
      ->Unit(benchmark::kMicrosecond)    \
      ->Iterations(40)                   \
      ->ComputeStatistics("min", minOf)  \
      ->ComputeStatistics("max", maxOf)  \
      ->UseRealTime()

LEVEL_COMPLETION_BENCHMARK(BM_LevelCompletion_SavingAtOnce);
LEVEL_COMPLETION_BENCHMARK(BM_LevelCompletion_OneCommit);
LEVEL_COMPLETION_BENCHMARK(BM_LevelCompletion_WriterThread);

}  // namespace

BENCHMARK_MAIN();
