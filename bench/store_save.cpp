// How long one save of ten changed keys takes on a real SQLite store file, for stores of
// different sizes: the save writes only the changed rows, so the size should barely matter.
// Each save ends with an fsync, so the figure depends on the disk under the temp directory.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "platform/store/sqlite_key_value_store.h"

namespace {

class BenchDir {
 public:
  BenchDir() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "rh_store_bench_XXXXXX").string();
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

void BM_SaveTenChangedKeys(benchmark::State& state) {
  BenchDir dir;
  if (dir.path().empty()) {
    state.SkipWithError("mkdtemp failed");
    return;
  }
  rh::SqliteKeyValueStore::OpenResult opened =
      rh::SqliteKeyValueStore::open(dir.path() + "/store.db");
  if (!opened.store) {
    state.SkipWithError(opened.problem.c_str());
    return;
  }
  rh::SqliteKeyValueStore& store = *opened.store;
  const int storeSize = static_cast<int>(state.range(0));
  for (int i = 0; i < storeSize; ++i)
    store.setString("key" + std::to_string(i), "some saved value");
  if (!store.save()) {
    state.SkipWithError("filling the store failed");
    return;
  }
  const std::string changed[10] = {"key0", "key1", "key2", "key3", "key4",
                                   "key5", "key6", "key7", "key8", "key9"};
  std::int32_t counter = 0;
  for (auto _ : state) {
    for (const std::string& key : changed) store.setInt(key, ++counter);
    if (!store.save()) {
      state.SkipWithError("save failed");
      break;
    }
  }
  state.SetItemsProcessed(state.iterations() * 10);
}
BENCHMARK(BM_SaveTenChangedKeys)->Arg(100)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
