// Multi-key updates are all or nothing, shown through the real executable: one fixed run of a
// new player (the first-run set-up, buying gun 2, winning the first level) is ended just before
// and just after each of its store writes and disk syncs, one crash point per run, and every
// save it leaves behind must be whole: opened without a complaint, and holding each update
// (the set-up's eight keys; the gun's price and its unlock; the level's pay, record and next
// level) entirely or not at all.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <memory>
#include <mutex>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "platform/engine/built_in_paths.h"
#include "platform/log/log.h"
#include "platform/store/key_value_store.h"
#include "platform/store/key_value_store_opener.h"
#include "platform/store/store_crash_points.h"
#include "support/game_process.h"

namespace game {
namespace {

namespace fs = std::filesystem;

// The same frames every time, and the same store writes: the one save that comes from another
// thread, the cross-promotion table read in the background, would land in whichever frame the
// read ends in (on a loaded machine sometimes in a frame that saves anyway), so the run's table
// address is one the game refuses at once.
constexpr const char* kFixedRun =
    " --headless --autoplay --autoplay-plan gun=2,levels=1,then=stop --frames 20000"
    " --dt 0.0333333 --seed 7 --ads fill=1,latency=0.5,viewer=watch"
    " --cloud-table file:///nowhere/remote_table.json";
constexpr int kBoughtGun = 2;

// The progress keys of one save, as the next start of the game would read them.
struct Progress {
  bool opened = false;
  std::vector<std::string> complaints;  // warnings and errors while opening
  std::unique_ptr<rh::KeyValueStore> store;

  bool has(const char* key) const { return store->has(key); }
  std::string text(const char* key) const { return store->getString(key, "<absent>"); }
  int number(const char* key) const { return store->getInt(key, -1); }
};

Progress readProgress(const std::string& dir) {
  Progress p;
  rh::ScopedLogCapture log;
  p.store = rh::openKeyValueStore(dir);
  p.opened = p.store && p.store->persistent();
  for (const auto& entry : log->entries()) {
    if (entry.level != rh::LogLevel::Info) p.complaints.push_back(entry.text);
  }
  return p;
}

int gunPrice(int gun) {
  const std::string text =
      testing_support::readTextFile(rh::builtInAssetsDir() + "/templates/main/gun_selection.json");
  const std::regex entry("\"gunID\": " + std::to_string(gun) + ", \"gunPrice\": (\\d+)");
  std::smatch found;
  return std::regex_search(text, found, entry) ? std::stoi(found[1]) : -1;
}

struct Outcome {
  long point = 0;
  testing_support::RunResult run;
  std::string dir;
};

testing_support::RunResult runWithCrashPoint(long point, const std::string& dir) {
  fs::create_directories(dir);
  return testing_support::runGame(std::string(kFixedRun) + " --data-dir " + dir,
                                  "RAZEHOLD_STORE_CRASH_POINT=" + std::to_string(point) + " ");
}

// The writes and syncs a run that did not reach its crash point made; -1 when it does not say.
long writesMade(const std::string& output) {
  const std::regex line("store crash points: point \\d+ not reached after (\\d+) writes and syncs");
  std::smatch found;
  return std::regex_search(output, found, line) ? std::stol(found[1]) : -1;
}

TEST(SaveCrashPoints, EveryCrashPointOfANewPlayersRunLeavesWholeUpdates) {
  const std::string root = testing_support::makeTempDirectory("rh_crash_points");
  ASSERT_FALSE(root.empty());
  const int price = gunPrice(kBoughtGun);
  ASSERT_GT(price, 0);

  // The run without a crash (its point is never reached): what the whole run saves, and how
  // many writes and syncs it makes. The game commits each frame before the next while crash
  // points are armed, so every run makes the same ones.
  const std::string cleanDir = root + "/clean";
  const testing_support::RunResult clean = runWithCrashPoint(1000000000, cleanDir);
  ASSERT_EQ(clean.exitCode, 0) << clean.output.substr(0, 4000);
  const long writes = writesMade(clean.output);
  ASSERT_GT(writes, 2) << clean.output.substr(0, 4000);
  const Progress done = readProgress(cleanDir);
  ASSERT_TRUE(done.opened);
  ASSERT_EQ(done.text("Level0CompleteStatus"), "Completed") << "the fixed run must win level 1";
  ASSERT_EQ(done.text("SetGun2Status"), "Unlocked") << "the fixed run must buy gun 2";
  const int pay = done.number("PlayerTotalCash") - 5000 + price;
  ASSERT_GT(pay, 0);

  // Every crash point, before and after each write and sync, a few runs at a time; and the
  // point after the last, which the run must finish without.
  const long last = 2 * writes + 1;
  std::atomic<long> next{1};
  std::mutex mutex;
  std::vector<Outcome> outcomes;
  auto worker = [&] {
    for (long point = next.fetch_add(1); point <= last; point = next.fetch_add(1)) {
      Outcome o;
      o.point = point;
      o.dir = root + "/point" + std::to_string(point);
      o.run = runWithCrashPoint(point, o.dir);
      std::lock_guard lock(mutex);
      outcomes.push_back(std::move(o));
    }
  };
  std::vector<std::thread> workers;
  const unsigned count = std::clamp(std::thread::hardware_concurrency() / 2, 2u, 6u);
  for (unsigned i = 0; i < count; ++i) workers.emplace_back(worker);
  for (std::thread& t : workers) t.join();
  ASSERT_EQ(outcomes.size(), static_cast<size_t>(last));

  std::sort(outcomes.begin(), outcomes.end(),
            [](const Outcome& a, const Outcome& b) { return a.point < b.point; });
  int states[4] = {0, 0, 0, 0};  // saves found: nothing, set up, gun bought, level won
  for (const Outcome& o : outcomes) {
    SCOPED_TRACE("crash point " + std::to_string(o.point));
    if (o.point == last) {
      EXPECT_EQ(o.run.exitCode, 0) << "the run made more writes than the run without a crash";
      EXPECT_EQ(writesMade(o.run.output), writes) << o.run.output.substr(0, 4000);
      continue;
    }
    ASSERT_EQ(o.run.exitCode, rh::kStoreCrashPointExitCode)
        << "the run ended some other way (fewer writes than the run without a crash?)\n"
        << o.run.output.substr(0, 4000);
    const Progress p = readProgress(o.dir);
    ASSERT_TRUE(p.opened);
    for (const std::string& line : p.complaints) ADD_FAILURE() << "opening said: " << line;

    // The first-run set-up: all eight keys or none.
    const bool setUp = p.text("FirstTimePlayer") == "No";
    for (const char* key :
         {"SetGun1Status", "SetSecondary0Status", "CurrentLevel0Status", "CurrentLevel",
          "SelectedGun", "SelectedSecondaryGun", "PlayerTotalCash"}) {
      EXPECT_EQ(p.has(key), setUp)
          << key << (setUp ? " missing after" : " written without") << " the first-run marker";
    }
    // The purchase: the gun is unlocked exactly when it was paid for.
    const bool bought = p.text("SetGun2Status") == "Unlocked";
    // The level end: pay, record and next level together.
    const bool won = p.text("Level0CompleteStatus") == "Completed";
    EXPECT_EQ(p.text("CurrentLevel1Status") == "Unlocked", won);
    EXPECT_EQ(p.has("Level0Stars"), won);
    EXPECT_EQ(p.has("Level0BestTime"), won);
    if (setUp) {
      EXPECT_EQ(p.number("CurrentLevel"), won ? 1 : 0);
      EXPECT_EQ(p.number("PlayerTotalCash"), 5000 - (bought ? price : 0) + (won ? pay : 0))
          << (bought ? "bought" : "not bought") << ", " << (won ? "won" : "not won");
    }
    EXPECT_TRUE(!bought || setUp);
    EXPECT_TRUE(!won || bought) << "the fixed run buys before it plays";
    ++states[won ? 3 : bought ? 2 : setUp ? 1 : 0];
  }
  // The crash points fell before, between and after the updates, not only at one end.
  for (int s = 0; s < 4; ++s) EXPECT_GT(states[s], 0) << "no crash point left state " << s;
  std::printf("%ld crash points; saves found: nothing %d, set up %d, gun bought %d, level won %d\n",
              last - 1, states[0], states[1], states[2], states[3]);

  std::error_code ignored;
  fs::remove_all(root, ignored);
}

}  // namespace
}  // namespace game
