// The language players read, through the real executable: the task list of the first level
// in the system's language, a stored language choice over the system's, and no English left on
// the screens a Chinese player goes through.

#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/ui/utf8.h"
#include "support/first_level_run.h"

namespace game {
namespace {

class LanguageRun : public testing_support::FirstLevelRun {
 protected:
  void storeLanguage(const std::string& code) { storeString("Language", code); }
  void storeString(const std::string& key, const std::string& value) {
    ASSERT_TRUE(testing_support::changeSave(
        dir_, [&](rh::KeyValueStore& store) { store.setString(key, value); }));
  }
  void storeInt(const std::string& key, int value) {
    ASSERT_TRUE(testing_support::changeSave(
        dir_, [&](rh::KeyValueStore& store) { store.setInt(key, value); }));
  }
  // A run of `scene` in the language of `locale`; what it printed.
  std::string play(const std::string& scene, int frames, const std::string& script,
                   const std::string& locale) {
    return printedRun("--scene " + scene + " --seed 3 --frames " + std::to_string(frames), script,
                      locale);
  }
  // The first level's task list, read once it is open.
  std::string taskList(const std::string& locale) {
    return printedRun("--scene Gameplay --frames 12",
                      "{\"frame\": 5, \"click\": \"HUD/StartDialog/Panel/StartButton\"}\n"
                      "{\"frame\": 10, \"read\": \"HUD/ItemsList\"}\n",
                      locale);
  }
  static std::string row(const std::string& name) {
    return "Shown text HUD/ItemsList/Rows/TaskRow/Name: " + name + "\n";
  }

  std::string everyScreen(const std::string& locale);
};

std::string clickAt(int frame, const std::string& path) {
  return "{\"frame\": " + std::to_string(frame) + ", \"click\": \"" + path + "\"}\n";
}

std::string readAt(int frame, const std::string& path) {
  return "{\"frame\": " + std::to_string(frame) + ", \"read\": \"" + path + "\"}\n";
}

// A key or button held for one frame.
std::string pressAt(int frame, const std::string& kind, const std::string& name) {
  const std::string event = "\"" + kind + "\": \"" + name + "\"";
  return "{\"frame\": " + std::to_string(frame) + ", " + event + ", \"state\": \"down\"}\n" +
         "{\"frame\": " + std::to_string(frame + 1) + ", " + event + ", \"state\": \"up\"}\n";
}

// Any character of the CJK blocks (ideographs, their punctuation, full-width forms).
bool hasChinese(const std::string& text) {
  std::vector<char32_t> points;
  rh::decodeUtf8(text, points);
  for (char32_t c : points) {
    if ((c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) ||
        (c >= 0xFF00 && c <= 0xFFEF))
      return true;
  }
  return false;
}

// Two Latin letters in a row: a word some table left untranslated.
bool hasEnglishWord(const std::string& text) {
  int run = 0;
  for (unsigned char c : text) {
    run = std::isalpha(c) ? run + 1 : 0;
    if (run >= 2) return true;
  }
  return false;
}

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

// The texts shown on the first level's screens (the mission dialog, the task list, the combat
// HUD with each carried weapon and the melee blade in hand, the pause dialog and the settings
// screen with every toggle and cycle turned) and on the level selection (stars and best times),
// one "Shown text <path>: <text>" line each, for players of `locale`.
std::string LanguageRun::everyScreen(const std::string& locale) {
  const std::string p = "Settings/Dialog/Panel/";
  std::string level =
      readAt(5, "HUD") + clickAt(6, "HUD/StartDialog/Panel/StartButton") + readAt(8, "HUD") +
      clickAt(9, "HUD/ItemsList/CloseButton") + readAt(12, "HUD") + pressAt(14, "key", "Alpha2") +
      readAt(18, "HUD/CombatHud") + pressAt(20, "key", "Alpha3") + readAt(24, "HUD/CombatHud") +
      pressAt(26, "key", "Alpha1") + pressAt(30, "button", "Melee") + readAt(32, "HUD/CombatHud") +
      clickAt(40, "HUD/TopBar/PauseButton") + readAt(42, "HUD") +
      clickAt(45, "HUD/PauseDialog/Panel/SettingsSlot/SettingsButton") + readAt(47, "Settings");
  // Each toggle once and each cycle through all its values, reading the screen after each turn.
  int frame = 48;
  for (int turn = 0; turn < 4; ++turn) {
    for (const char* button : {"FrameRateButton", "ResolutionButton"}) {
      level += clickAt(frame, p + button);
    }
    if (turn == 0) {
      for (const char* button : {"SoundButton", "InvertButton", "FullscreenButton"}) {
        level += clickAt(frame, p + button);
      }
    }
    level += readAt(frame + 1, "Settings");
    frame += 2;
  }
  std::string shown = play("Gameplay", frame + 2, level, locale);

  storeInt("Level0Stars", 2);
  storeInt("Level0BestTime", 41);
  storeString("Level0CompleteStatus", "Completed");
  storeString("CurrentLevel1Status", "Unlocked");
  storeInt("SelectedGun", 1);
  const std::string menu =
      clickAt(5, "IntroCanvas/Intro/PlayButton") +
      clickAt(10, "MenuCanvas/MainMenuPanel/PlayButton") +
      clickAt(15, "GunSelection/Panel/Shop/PrimaryGunsPanel/Entries/Gun1/PlayButton") +
      readAt(25, "LevelSelection");
  shown += play("Main", 28, menu, locale);

  std::string texts;
  std::istringstream lines(shown);
  for (std::string line; std::getline(lines, line);) {
    const size_t at = line.find("Shown text ");
    if (at != std::string::npos) texts += line.substr(at) + "\n";
  }
  return texts;
}

// The text of one "Shown text" line.
std::string textOf(const std::string& line) {
  const size_t colon = line.find(": ");
  return colon == std::string::npos ? std::string() : line.substr(colon + 2);
}

// A Chinese player reads no English word there, apart from weapon model names; the texts the
// code writes (level number, time limit, weapon names, the settings values, best times) were
// among those read.
TEST_F(LanguageRun, ChinesePlayersReadNoEnglishOnTheLevelScreensOrTheLevelSelection) {
  const std::string shown = everyScreen("zh_CN.UTF-8");
  for (const char* text :
       {"HUD/StartDialog/Panel/LevelNumber: 第 1 关", "HUD/CombatHud/HealthPanel/HealthLabel: 生命",
        "HUD/CombatHud/AmmoPanel/WeaponText: 工兵铲", "HUD/CombatHud/AmmoPanel/WeaponText: 战壕刀",
        "Settings/Dialog/Panel/SoundButton/Label: 关",
        "Settings/Dialog/Panel/FrameRateButton/Label: 30 帧",
        "Settings/Dialog/Panel/FrameRateButton/Label: 不限制",
        "Settings/Dialog/Panel/ResolutionButton/Label: 自动",
        "LevelSelection/Grid/Level1/Time: 41 秒"}) {
    EXPECT_NE(shown.find("Shown text " + std::string(text) + "\n"), std::string::npos)
        << text << "\n"
        << shown;
  }
  const std::set<std::string> names = {"II", "Kar98k", "Walther P38"};
  std::istringstream lines(shown);
  for (std::string line; std::getline(lines, line);) {
    const std::string text = textOf(line);
    EXPECT_TRUE(!hasEnglishWord(text) || names.count(text)) << line;
  }
}

// And an English player reads no Chinese on the same screens (the task rows' Chinese keys
// among them).
TEST_F(LanguageRun, EnglishPlayersReadNoChineseOnTheLevelScreensOrTheLevelSelection) {
  const std::string shown = everyScreen("en_US.UTF-8");
  for (const char* text :
       {"HUD/StartDialog/Panel/LevelNumber: LEVEL 1", "HUD/ItemsList/Rows/TaskRow/Name: BOTTLE",
        "HUD/CombatHud/AmmoPanel/WeaponText: Entrenching shovel",
        "HUD/CombatHud/AmmoPanel/WeaponText: Trench knife",
        "Settings/Dialog/Panel/FrameRateButton/Label: 30 FPS",
        "LevelSelection/Grid/Level1/Time: 41 sec"}) {
    EXPECT_NE(shown.find("Shown text " + std::string(text) + "\n"), std::string::npos)
        << text << "\n"
        << shown;
  }
  std::istringstream lines(shown);
  for (std::string line; std::getline(lines, line);) {
    EXPECT_FALSE(hasChinese(textOf(line))) << line;
  }
}

}  // namespace
}  // namespace game
