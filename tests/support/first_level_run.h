#pragma once
// A fixture for runs of the campaign's first level through the real executable: a returning
// player's save (the cut-scene seen, level 0 chosen) in a fresh data directory, and play(), which
// runs "Gameplay" with an input script and hands back the run's whole log.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "platform/store/key_value_store.h"
#include "platform/store/key_value_store_opener.h"
#include "support/game_process.h"

namespace testing_support {

class FirstLevelRun : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = makeTempDirectory("razehold-first-level");
    ASSERT_FALSE(dir_.empty());
    std::unique_ptr<rh::KeyValueStore> store = rh::openKeyValueStore(dir_);
    store->setInt("FirstCutScene", 1);
    store->setInt("CurrentLevel", 0);
    ASSERT_TRUE(store->save());
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  std::string play(int frames, const std::string& script) {
    std::ofstream(dir_ + "/input.jsonl") << script;
    const RunResult r = runGame("--headless --scene Gameplay --seed 3 --frames " +
                                std::to_string(frames) + " --data-dir " + dir_ + " --input " +
                                dir_ + "/input.jsonl --log " + dir_ + "/run.log");
    EXPECT_EQ(r.exitCode, 0) << r.output;
    return readTextFile(dir_ + "/run.log");
  }

  std::string dir_;
};

}  // namespace testing_support
