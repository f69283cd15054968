#pragma once
// The string table: what players read in their language. The game's own texts (the ones it
// logs, stores and compares) are the keys; each language file maps a key to the text shown for
// it. A key missing from the table is shown as it is, so an unfinished table never hides text.
//
// Files: <assets>/strings/<code>.json, each {"language": code, "name": "English", "strings":
// {key: text, ...}}. A key may hold "{n}" where a number stands: "{n} cash has been added"
// matches "500 cash has been added" and its text gets the number back in its own "{n}". A
// text with several numbers matches a key with as many "{n}", in order. A list of items
// separated by ", " that has no entry of its own shows each item looked up.
//
// The language follows the system's locale (LC_ALL, LC_MESSAGES, LANG) until set; text
// elements look their text up again whenever the language or their text changes.

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace rh {

class Engine;

class StringTable {
 public:
  static constexpr std::string_view kFallbackLanguage = "en";

  // The engine's table, read from its assets directory on first use, in the system's language.
  static StringTable& of(Engine& engine);
  // Reads every language file of `directory`; bad files are logged and left out.
  explicit StringTable(const std::string& directory);
  // The tables of the engine's assets directory (strings/).
  explicit StringTable(Engine& engine);

  // The language code of a locale name such as "zh_CN.UTF-8" ("zh"), or "" for "C"/"POSIX"/"".
  static std::string languageOfLocale(std::string_view locale);
  // The system's language: the first of LC_ALL, LC_MESSAGES and LANG that names one;
  // kFallbackLanguage otherwise.
  static std::string systemLanguage();

  // False (language unchanged, with a warning) when there is no table for `code`.
  bool setLanguage(std::string_view code);
  const std::string& language() const { return language_; }
  // The language codes with a table, sorted; and a language's own name ("中文").
  const std::vector<std::string>& languages() const { return codes_; }
  std::string languageName(std::string_view code) const;
  bool hasLanguage(std::string_view code) const;

  // The text shown for `key` in the current language, written to `out`.
  void translate(std::string_view key, std::string& out) const;
  // Changes whenever the language does; text elements compare it to know when to look again.
  uint32_t generation() const { return generation_; }

  // Adds or replaces one entry (tests, and languages built in code).
  void addEntry(const std::string& code, const std::string& key, const std::string& text);

 private:
  struct Language {
    std::string name;
    std::unordered_map<std::string, std::string> entries;
  };
  const Language* current() const;
  // Appends the text for `key` (exact, or with its numbers in "{n}") to `out`; false if none.
  bool lookUp(const Language& table, std::string_view key, std::string& out) const;
  bool loadFile(const std::string& path);

  std::unordered_map<std::string, Language> tables_;
  std::vector<std::string> codes_;
  std::string language_{kFallbackLanguage};
  uint32_t generation_ = 1;
  // Scratch for look-ups of texts with numbers (kept, so repeated look-ups do not allocate).
  mutable std::string pattern_;
  mutable std::vector<std::string_view> numbers_;
};

}  // namespace rh
