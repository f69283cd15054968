#pragma once
// A fixture for runs of the campaign's first level through the real executable: a returning
// player's save (the cut-scene seen, level 0 chosen) in a fresh data directory, and the runs on
// it: play(), which runs "Gameplay" with an input script and hands back the run's whole log, and
// printedRun(), for any scene, which hands back what the run printed.
//
// The save helpers serve the other run fixtures too.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "platform/store/key_value_store.h"
#include "platform/store/key_value_store_opener.h"
#include "support/game_process.h"

namespace testing_support {

// Opens the save in `dataDir`, lets `change` write to it and saves it; false when it is no file
// store or did not save.
inline bool changeSave(const std::string& dataDir,
                       const std::function<void(rh::KeyValueStore&)>& change) {
  std::unique_ptr<rh::KeyValueStore> store = rh::openKeyValueStore(dataDir);
  if (!store || !store->persistent()) return false;
  change(*store);
  return store->save();
}

// A returning player's save: the opening cut-scene seen, `level` chosen; `more` adds to it.
inline bool saveReturningPlayer(const std::string& dataDir, int level = 0,
                                const std::function<void(rh::KeyValueStore&)>& more = {}) {
  return changeSave(dataDir, [&](rh::KeyValueStore& store) {
    store.setInt("FirstCutScene", 1);
    store.setInt("CurrentLevel", level);
    if (more) more(store);
  });
}

class FirstLevelRun : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = makeTempDirectory("razehold-first-level");
    ASSERT_FALSE(dir_.empty());
    ASSERT_TRUE(saveReturningPlayer(dir_));
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  std::string play(int frames, const std::string& script) {
    const RunResult r = runGame("--headless --scene Gameplay --seed 3 --frames " +
                                std::to_string(frames) + " --data-dir " + dir_ + " --input " +
                                input(script) + " --log " + dir_ + "/run.log");
    EXPECT_EQ(r.exitCode, 0) << r.output;
    return readTextFile(dir_ + "/run.log");
  }

  // A run on this save with `script` as its input; `args` name the scene, the frames and the
  // rest. The log is printed at info level, in the language of `locale`. What the run printed.
  std::string printedRun(const std::string& args, const std::string& script,
                         const std::string& locale = "en_US.UTF-8") {
    const RunResult r = runGame(
        "--headless --log-level info " + args + " --data-dir " + dir_ + " --input " + input(script),
        "LC_ALL= LC_MESSAGES= LANG=" + locale + " ");
    EXPECT_EQ(r.exitCode, 0) << r.output;
    return r.output;
  }

  std::string dir_;

 private:
  std::string input(const std::string& script) const {
    const std::string file = dir_ + "/input.jsonl";
    std::ofstream(file) << script;
    return file;
  }
};

}  // namespace testing_support
