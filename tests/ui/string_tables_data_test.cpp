// The game's string tables against the texts it shows: English players read no Chinese, and
// every text with words has a Chinese entry.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "level/levels_controller.h"
#include "level/ui_controller.h"
#include "platform/engine/built_in_paths.h"
#include "platform/ui/string_table.h"
#include "platform/ui/utf8.h"
#include "state/constants.h"
#include "ui/settings_screen.h"

namespace game {
namespace {

// The first range runs from the CJK radicals to the end of the unified ideographs and takes in
// kana and CJK punctuation; the others are the compatibility ideographs and the full-width forms.
// A lone full-width comma therefore counts as Chinese too.
bool isCjk(char32_t c) {
  return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) ||
         (c >= 0xFF00 && c <= 0xFFEF);
}

// Decodes first because the ranges are code points: one Chinese character takes several UTF-8
// bytes, none of which could match alone. Empty text gives false.
bool hasCjk(const std::string& text) {
  std::vector<char32_t> points;
  rh::decodeUtf8(text, points);
  for (char32_t c : points) {
    if (isCjk(c)) return true;
  }
  return false;
}

// A word is two ASCII letters in a row, or any CJK character. "45 sec" has one, while "60" or a
// single letter between digits has none and needs no translation.
bool hasWord(const std::string& text) {
  int run = 0;
  // The bytes are read as unsigned char because isalpha is undefined for the negative values a
  // plain char can hold.
  for (unsigned char c : text) {
    run = std::isalpha(c) ? run + 1 : 0;
    if (run >= 2) return true;
  }
  return hasCjk(text);
}

// The fields players read, by component type: a text element's text, the HUD's weapon name, the
// mission dialog's message, its level and time-limit lines, the task list's items (one list,
// items separated by ", ") and the quit dialog's questions.
struct ShownField {
  const char* type;
  const char* field;
  bool itemList;
};
// A row applies only when both component type and field name match. A component that shows text
// through a field not listed here escapes the check, so new ones need a row.
constexpr ShownField kShownFields[] = {
    {"Text", "text", false},
    {"Weapon", "displayName", false},
    {"LevelTimeTrial", "LevelStartMessage", false},
    {"LevelFreeTime", "LevelStartMessage", false},
    {"LevelTimeTrial", "ItemsList", true},
    {"LevelFreeTime", "ItemsList", true},
    {"UIController", "levelNumberFormat", false},
    {"UIController", "timeLimitFormat", false},
    {"UIController", "noTimeLimitText", false},
    {"popupExit", "descritions", false},
};

void addShown(const std::string& value, bool itemList, std::set<std::string>& out) {
  if (!itemList) {
    out.insert(value);
    return;
  }
  // For "TV, Vase" the first pass inserts "TV" and moves on to 4; the second finds no separator,
  // min turns npos into the size 8, "Vase" goes in and from becomes 10, which ends the loop.
  for (size_t from = 0; from <= value.size();) {
    const size_t comma = std::min(value.find(", ", from), value.size());
    out.insert(value.substr(from, comma - from));
    from = comma + 2;
  }
}

// Walks the whole JSON tree and picks up strings only from the listed fields of objects that have
// a type and a fields object. Object names, paths and other strings are left out.
void collectTexts(const nlohmann::json& j, std::set<std::string>& out) {
  if (j.is_object()) {
    const auto fields = j.find("fields");
    // The kinds are checked before use because other objects may have a "type" that is no string,
    // and get would throw on it.
    if (j.contains("type") && j["type"].is_string() && fields != j.end() && fields->is_object()) {
      const std::string type = j["type"].get<std::string>();
      for (const ShownField& shown : kShownFields) {
        if (type != shown.type || !fields->contains(shown.field)) continue;
        const nlohmann::json& value = (*fields)[shown.field];
        if (value.is_string()) addShown(value.get<std::string>(), shown.itemList, out);
        // A field may hold one string or a list of strings; values of other kinds are skipped.
        if (!value.is_array()) continue;
        for (const auto& item : value) {
          if (item.is_string()) addShown(item.get<std::string>(), shown.itemList, out);
        }
      }
    }
    // Goes on into every member even after a match, so components of nested children are reached
    // as well.
    for (const auto& [key, value] : j.items()) collectTexts(value, out);
  } else if (j.is_array()) {
    for (const auto& value : j) collectTexts(value, out);
  }
}

// Every text the scenes and templates show, every prop name and the texts the code shows.
std::set<std::string> shownTexts() {
  std::set<std::string> texts;
  for (const auto& entry :
       std::filesystem::recursive_directory_iterator(rh::builtInAssetsDir() + "/scenes")) {
    if (entry.path().extension() != ".json") continue;
    std::ifstream in(entry.path());
    // A malformed file makes parse throw, which fails the test instead of silently dropping that
    // scene's texts.
    collectTexts(nlohmann::json::parse(in), texts);
  }
  for (const auto& entry :
       std::filesystem::recursive_directory_iterator(rh::builtInAssetsDir() + "/templates")) {
    if (entry.path().extension() != ".json") continue;
    std::ifstream in(entry.path());
    collectTexts(nlohmann::json::parse(in), texts);
  }
  for (const std::string& name : Constants::itemName()) texts.insert(name);
  for (std::string_view code :
       {LevelsController::kFriendlyKilledText, LevelsController::kOutOfTimeText,
        LevelsController::kFailedText, UIController::kOpenWorldObjective, SettingsScreen::kOnText,
        SettingsScreen::kOffText, SettingsScreen::kNoLimitText, SettingsScreen::kAutoText}) {
    texts.insert(std::string(code));
  }
  // These literals are copies, so a change to such a text in the code has to be repeated here.
  // "LEVEL 3" and "TIME LIMIT 90 SEC" look up lines with their numbers already filled in.
  for (const char* code :
       {"祝贺你", "500 cash has been added", "Player Revived Successfully",
        "Double cash reward has been added", "New Skins Unlocked", "YOU GET REWARD MONEY OF 1200",
        "Network Error", "45 sec", "LEVEL 3", "TIME LIMIT 90 SEC", "NO TIME LIMIT"}) {
    texts.insert(code);
  }
  texts.insert("60" + std::string(SettingsScreen::kFrameRateSuffix));
  return texts;
}

// Uses the language last set on the table, so each loop in the test has to follow its own
// setLanguage call.
std::string shown(rh::StringTable& table, const std::string& key) {
  std::string out;
  table.translate(key, out);
  return out;
}

TEST(StringTablesData, EnglishShowsNoChineseAndChineseCoversEveryTextWithWords) {
  rh::StringTable table(rh::builtInAssetsDir() + "/strings");
  ASSERT_EQ(table.languages(), (std::vector<std::string>{"en", "zh"}));
  const std::set<std::string> texts = shownTexts();
  ASSERT_GT(texts.size(), 100u);  // the scenes were read

  ASSERT_TRUE(table.setLanguage("en"));
  for (const std::string& text : texts) {
    EXPECT_FALSE(hasCjk(shown(table, text))) << "English shows \"" << shown(table, text) << "\"";
  }
  // Exact results are pinned here because the loop above only proves the absence of Chinese, which
  // an empty string would satisfy too.
  EXPECT_EQ(shown(table, "瓶"), "BOTTLE");
  EXPECT_EQ(shown(table, "瓜"), "MELON");
  EXPECT_EQ(shown(table, "植物"), "PLANT");
  EXPECT_EQ(shown(table, "祝贺你"), "Congratulations");

  // Names and addresses read the same in every language: the weapons' model names among them
  // (a descriptive weapon name such as "Trench knife" is translated).
  const std::set<std::string> names = {"II",
                                       "KAR98K",
                                       "M1 GARAND",
                                       "MP40",
                                       "STG 44",
                                       "THOMPSON M1928",
                                       "WALTHER P38",
                                       "RAZEHOLD",
                                       "www.example.com/razehold",
                                       "English",
                                       "Bren",
                                       "Kar98k",
                                       "M1 Garand",
                                       "MG42",
                                       "Mosin-Nagant",
                                       "PPSh-41",
                                       "Springfield M1903",
                                       "StG 44",
                                       "Thompson M1928",
                                       "Walther P38"};
  ASSERT_TRUE(table.setLanguage("zh"));
  for (const std::string& text : texts) {
    // The name lookup is exact and case-sensitive, which is why both "KAR98K" and "Kar98k" are
    // listed.
    if (!hasWord(text) || names.count(text)) continue;
    const std::string chinese = shown(table, text);
    // One CJK character is enough, so a translation may keep Latin names or digits beside it.
    EXPECT_TRUE(hasCjk(chinese)) << "no Chinese for \"" << text << "\" (shows \"" << chinese
                                 << "\")";
  }
}

TEST(StringTablesData, EveryEntryKeepsItsNumbers) {
  for (const char* file : {"/strings/en.json", "/strings/zh.json"}) {
    std::ifstream in(rh::builtInAssetsDir() + file);
    const nlohmann::json j = nlohmann::json::parse(in);
    for (const auto& [key, value] : j["strings"].items()) {
      auto count = [](const std::string& s) {
        size_t n = 0;
        // Counts the {n} placeholders by searching again just past each hit.
        for (size_t at = s.find("{n}"); at != std::string::npos; at = s.find("{n}", at + 1)) ++n;
        return n;
      };
      // Only the number of placeholders has to agree, not their position, as word order differs
      // between languages: "LEVEL {n}" may become "第 {n} 关", but not a text without {n}.
      EXPECT_EQ(count(key), count(value.get<std::string>())) << file << ": " << key;
    }
  }
}

}  // namespace
}  // namespace game
