/*
 * Checks how texts are looked up in per-language JSON tables and how the current language is
 * chosen. The fixture writes the table files to a temporary directory, a StringTable is built on
 * that directory, and translate then answers from the table of the language in force. A text
 * without an entry comes back unchanged. The generation number marks a change of language, and the
 * last test follows such a change through to a Text component, using entries added in memory
 * instead of files.
 */
#include "platform/ui/string_table.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>

#include "platform/engine/engine.h"
#include "platform/log/log.h"
#include "platform/ui/text.h"
#include "support/temp_assets.h"

namespace rh {
namespace {

// A table with an English and a test language, as files.
class StringTableFiles : public ::testing::Test {
 protected:
  // Both files are in place before a test builds its StringTable on the directory. The English
  // table has no entry for PLAY, which lets a test see a miss in one language and a hit in the
  // other.
  void SetUp() override {
    dir_.write("en.json", R"({"language": "en", "name": "English", "strings": {"瓶": "BOTTLE"}})");
    dir_.write("xx.json", R"({"language": "xx", "name": "Test", "strings": {
        "PLAY": "JOUER",
        "瓶": "BOUTEILLE",
        "{n} cash has been added": "{n} ajoutés",
        "LEVEL {n} OF {n}": "NIVEAU {n} SUR {n}",
        "{n} sec": "{n} s",
        "": "never used"}})");
  }
  // The result of translate is not looked at, so on a miss the key itself must have been written
  // to out.
  std::string shown(StringTable& table, const std::string& key) {
    std::string out;
    table.translate(key, out);
    return out;
  }
  test_support::TempDir dir_;
};

// Numbers are matched through {n}: "LEVEL 3 OF 12" is looked up as "LEVEL {n} OF {n}", and 3 and
// 12 are put back in order to give "NIVEAU 3 SUR 12". "3 OF 12" has no such entry and stays as it
// is. In "7. sec" the full stop is left behind the number, so the "{n} sec" entry does not fit.
TEST_F(StringTableFiles, LooksTextsUpExactlyWithNumbersAndAsLists) {
  StringTable table(dir_.path());
  ASSERT_TRUE(table.setLanguage("xx"));
  struct Case {
    const char* key;
    const char* shown;
  } cases[] = {
      {"PLAY", "JOUER"},
      {"瓶", "BOUTEILLE"},
      {"PLAY ", "PLAY "},  // keys match exactly, spaces too
      {"play", "play"},
      {"NOT IN THE TABLE", "NOT IN THE TABLE"},
      {"", ""},
      {"500 cash has been added", "500 ajoutés"},
      {"3 OF 12", "3 OF 12"},
      {"LEVEL 3 OF 12", "NIVEAU 3 SUR 12"},
      {"2.5 sec", "2.5 s"},
      {"7. sec", "7. sec"},  // a full stop after a number is not part of it
      {"12", "12"},
      // A list shows each item; items without an entry stay as they are.
      {"PLAY, 瓶, TV", "JOUER, BOUTEILLE, TV"},
      {"瓶, 4 sec", "BOUTEILLE, 4 s"},
  };
  for (const Case& c : cases) EXPECT_EQ(shown(table, c.key), c.shown) << c.key;
}

TEST_F(StringTableFiles, SwitchingLanguageChangesTheGenerationOnlyWhenItChanges) {
  StringTable table(dir_.path());
  ASSERT_TRUE(table.setLanguage("en"));
  const uint32_t english = table.generation();
  EXPECT_EQ(shown(table, "瓶"), "BOTTLE");
  EXPECT_EQ(shown(table, "PLAY"), "PLAY");
  // Choosing the language already in force succeeds but leaves the generation alone, so whoever
  // compares generations has nothing to redo.
  EXPECT_TRUE(table.setLanguage("en"));
  EXPECT_EQ(table.generation(), english);

  ScopedLogCapture log;
  // An unknown code is refused without side effects: language and generation both stay.
  EXPECT_FALSE(table.setLanguage("zz"));
  EXPECT_EQ(table.language(), "en");
  EXPECT_EQ(table.generation(), english);
  EXPECT_TRUE(log->contains("String table: no language \"zz\"; keeping \"en\""));

  EXPECT_TRUE(table.setLanguage("xx"));
  EXPECT_NE(table.generation(), english);
  EXPECT_EQ(shown(table, "瓶"), "BOUTEILLE");
  EXPECT_EQ(table.languages(), (std::vector<std::string>{"en", "xx"}));
  EXPECT_EQ(table.languageName("xx"), "Test");
}

TEST_F(StringTableFiles, BadFilesAreLeftOutWithOneLineEach) {
  dir_.write("broken.json", "{ not json");
  dir_.write("nocode.json", R"({"strings": {}})");
  // One entry that is not a string drops the whole file, so "yy" is missing from the languages
  // below.
  dir_.write("badtext.json", R"({"language": "yy", "strings": {"A": 3}})");
  // Two files now claim "xx". The check on the message names no file, so it holds whichever of
  // them is read first.
  dir_.write("twice.json", R"({"language": "xx", "strings": {}})");
  dir_.write("notes.txt", "not a table");
  // The capture starts before the table is built, so messages written while the directory is read
  // are caught.
  ScopedLogCapture log;
  StringTable table(dir_.path());
  EXPECT_EQ(table.languages(), (std::vector<std::string>{"en", "xx"}));
  EXPECT_TRUE(log->containsSubstring("broken.json\": not a JSON object; left out"));
  EXPECT_TRUE(log->containsSubstring("nocode.json\": needs a \"language\" code; left out"));
  EXPECT_TRUE(
      log->containsSubstring("badtext.json\": the text of \"A\" is not a string; left out"));
  EXPECT_TRUE(log->containsSubstring("language \"xx\" has a table already; left out"));
}

// The language is the part before the first "_", ".", "@" or "-", in lower case, so "ZH_TW" gives
// "zh". "C" and "POSIX" name no language and give an empty string, even with a codeset behind them
// as in "C.UTF-8".
TEST(StringTableLocale, TheLanguageComesFromTheLocaleName) {
  struct Case {
    const char* locale;
    const char* language;
  } cases[] = {{"zh_CN.UTF-8", "zh"}, {"en_GB", "en"}, {"de", "de"},  {"ZH_TW", "zh"},
               {"fr_FR@euro", "fr"},  {"C", ""},       {"POSIX", ""}, {"", ""},
               {"C.UTF-8", ""},       {"pt-BR", "pt"}};
  for (const Case& c : cases) {
    EXPECT_EQ(StringTable::languageOfLocale(c.locale), c.language) << c.locale;
  }
}

TEST_F(StringTableFiles, StartsInTheSystemsLanguageWhenItHasATable) {
  // Values inherited from the shell would otherwise win over the LANG set here. A new table is
  // built for every check because the environment is consulted without any call to setLanguage.
  unsetenv("LC_ALL");
  unsetenv("LC_MESSAGES");
  setenv("LANG", "xx_XX.UTF-8", 1);
  EXPECT_EQ(StringTable(dir_.path()).language(), "xx");
  // LC_ALL wins over LANG; "C" names no language, so the next variable is asked.
  setenv("LC_ALL", "en_US.UTF-8", 1);
  EXPECT_EQ(StringTable(dir_.path()).language(), "en");
  setenv("LC_ALL", "C", 1);
  EXPECT_EQ(StringTable(dir_.path()).language(), "xx");
  // A language without a table falls back to English.
  setenv("LANG", "de_DE.UTF-8", 1);
  // LC_ALL is still "C" here, so LANG decides.
  EXPECT_EQ(StringTable(dir_.path()).language(), "en");
}

TEST(TextShownText, FollowsTheLanguageAndTheTextAsTheyChange) {
  Engine engine;
  StringTable& table = StringTable::of(engine);
  table.addEntry("t1", "瓶", "BOTTLE");
  table.addEntry("t1", "CUP", "TASSE");
  table.addEntry("t2", "瓶", "FLASCHE");
  ASSERT_TRUE(table.setLanguage("t1"));
  Text* text = engine.createObject("Label").addComponent<Text>();
  text->text = "瓶";
  EXPECT_EQ(text->shownText(), "BOTTLE");
  text->text = "CUP";
  EXPECT_EQ(text->shownText(), "TASSE");
  // The label's text stays "CUP" while the language changes, so a shown text kept from before must
  // be worked out again. The next assignment tests the opposite: same language, new text.
  ASSERT_TRUE(table.setLanguage("t2"));
  EXPECT_EQ(text->shownText(), "CUP");  // no entry in t2
  text->text = "瓶";
  EXPECT_EQ(text->shownText(), "FLASCHE");
  EXPECT_EQ(text->text, "瓶");  // the game's own text is never rewritten
}

}  // namespace
}  // namespace rh
