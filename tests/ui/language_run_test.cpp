// The language players read, through the real executable: the task list of the first level
// in the system's language, and a stored language choice over the system's.

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>

#include "platform/store/key_value_store.h"
#include "platform/store/key_value_store_opener.h"
#include "support/game_process.h"
#include "support/temp_assets.h"

namespace game {
namespace {

class LanguageRun : public ::testing::Test {
 protected:
  void SetUp() override {
    std::unique_ptr<rh::KeyValueStore> store = rh::openKeyValueStore(dir_.path());
    ASSERT_TRUE(store->persistent());
    store->setInt("FirstCutScene", 1);
    store->setInt("CurrentLevel", 0);
    ASSERT_TRUE(store->save());
  }
  void storeLanguage(const std::string& code) {
    std::unique_ptr<rh::KeyValueStore> store = rh::openKeyValueStore(dir_.path());
    store->setString("Language", code);
    ASSERT_TRUE(store->save());
  }
  // The first level's task list, read once it is open.
  std::string taskList(const std::string& locale) {
    const std::string input = dir_.file("input.jsonl");
    std::ofstream(input) << "{\"frame\": 5, \"click\": \"HUD/StartDialog/Panel/StartButton\"}\n"
                            "{\"frame\": 10, \"read\": \"HUD/ItemsList\"}\n";
    const testing_support::RunResult r = testing_support::runGame(
        "--headless --log-level info --scene Gameplay --frames 12 --data-dir " + dir_.path() +
            " --input " + input,
        "LC_ALL= LC_MESSAGES= LANG=" + locale + " ");
    EXPECT_EQ(r.exitCode, 0) << r.output;
    return r.output;
  }
  static std::string row(const std::string& name) {
    return "Shown text HUD/ItemsList/Rows/TaskRow/Name: " + name + "\n";
  }

  test_support::TempDir dir_;
};

TEST_F(LanguageRun, EnglishPlayersReadTheTaskRowsInEnglish) {
  const std::string log = taskList("en_GB.UTF-8");
  for (const char* name : {"TV", "VASE", "BOTTLE", "PLANT"}) {
    EXPECT_NE(log.find(row(name)), std::string::npos) << name << "\n" << log;
  }
  EXPECT_EQ(log.find(row("瓶")), std::string::npos) << log;
  EXPECT_EQ(log.find(row("植物")), std::string::npos) << log;
}

TEST_F(LanguageRun, ChineseFromTheSystemAndAStoredChoiceWinsOverTheSystem) {
  const std::string chinese = taskList("zh_CN.UTF-8");
  for (const char* name : {"电视", "花瓶", "瓶", "植物"}) {
    EXPECT_NE(chinese.find(row(name)), std::string::npos) << name << "\n" << chinese;
  }
  storeLanguage("zh");
  const std::string stored = taskList("en_US.UTF-8");
  EXPECT_NE(stored.find(row("电视")), std::string::npos) << stored;
  EXPECT_EQ(stored.find(row("TV")), std::string::npos) << stored;
  // A stored language without a table is not used: the system's is.
  storeLanguage("xx");
  const std::string unknown = taskList("en_US.UTF-8");
  EXPECT_NE(unknown.find(row("BOTTLE")), std::string::npos) << unknown;
  EXPECT_NE(unknown.find("Settings: no language \"xx\"; following the system's"),
            std::string::npos);
}

}  // namespace
}  // namespace game
