/*
 * Loads a table per language from JSON files and turns the game's texts into what players read.
 * The constructor loads the files first, since the choice of language depends on which tables
 * exist. translate tries the whole key, then its list items; for each, lookUp tries an exact entry
 * before a number pattern. A new language or entry raises generation_, which tells callers that a
 * kept text is stale. Look-ups write to shared scratch members even though they are const, so they
 * must not overlap on several threads.
 */
#include "platform/ui/string_table.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>

#include "platform/engine/engine.h"
#include "platform/log/log.h"

namespace rh {
namespace {

constexpr std::string_view kNumber = "{n}";

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

}  // namespace

StringTable& StringTable::of(Engine& engine) {
  return engine.service<StringTable>();
}

StringTable::StringTable(Engine& engine) : StringTable(engine.assetsDir() + "/strings") {}

StringTable::StringTable(const std::string& directory) {
  std::error_code ec;
  std::vector<std::string> files;
  // A missing directory gives false through the error code instead of throwing, which leaves no
  // tables and every key shown as it is.
  if (std::filesystem::is_directory(directory, ec)) {
    for (const auto& entry : std::filesystem::directory_iterator(directory, ec)) {
      if (entry.path().extension() == ".json") files.push_back(entry.path().string());
    }
  }
  // When two files name the same language, the first in this order is kept, as loadFile refuses
  // the second.
  std::sort(files.begin(), files.end());  // the same tables whatever order the disk lists
  for (const std::string& file : files) loadFile(file);
  const std::string wanted = systemLanguage();
  language_ = hasLanguage(wanted) ? wanted : std::string(kFallbackLanguage);
}

bool StringTable::loadFile(const std::string& path) {
  std::ifstream in(path);
  // With exceptions switched off, broken JSON comes back as a discarded value, and so does a file
  // that could not be opened.
  nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
  auto bad = [&](const std::string& why) {
    Log::error("String table \"" + path + "\": " + why + "; left out");
    return false;
  };
  if (j.is_discarded() || !j.is_object()) return bad("not a JSON object");
  if (!j.contains("language") || !j["language"].is_string() ||
      j["language"].get<std::string>().empty()) {
    return bad("needs a \"language\" code");
  }
  if (!j.contains("strings") || !j["strings"].is_object()) return bad("needs a \"strings\" object");
  const std::string code = j["language"].get<std::string>();
  // Filled on the side and stored only after the last check, so a file refused halfway leaves
  // tables_ and codes_ as they were.
  Language language;
  if (j.contains("name") && j["name"].is_string()) language.name = j["name"].get<std::string>();
  for (auto it = j["strings"].begin(); it != j["strings"].end(); ++it) {
    if (!it.value().is_string()) return bad("the text of \"" + it.key() + "\" is not a string");
    language.entries.emplace(it.key(), it.value().get<std::string>());
  }
  if (tables_.count(code)) return bad("language \"" + code + "\" has a table already");
  tables_.emplace(code, std::move(language));
  codes_.push_back(code);
  std::sort(codes_.begin(), codes_.end());
  return true;
}

std::string StringTable::languageOfLocale(std::string_view locale) {
  // Without a separator the result is npos and substr keeps the whole name; "pt_BR.UTF-8" is cut
  // to "pt".
  const size_t end = locale.find_first_of("_.@-");
  const std::string_view code = locale.substr(0, end);
  if (code.empty() || code == "C" || code == "POSIX") return {};
  std::string lower(code);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower;
}

std::string StringTable::systemLanguage() {
  // A variable that names no language passes the choice on: LC_ALL=C with LANG=de_DE.UTF-8 gives
  // "de".
  for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(variable);
    if (!value) continue;
    std::string code = languageOfLocale(value);
    if (!code.empty()) return code;
  }
  return std::string(kFallbackLanguage);
}

bool StringTable::hasLanguage(std::string_view code) const {
  return tables_.count(std::string(code)) != 0;
}

std::string StringTable::languageName(std::string_view code) const {
  const auto it = tables_.find(std::string(code));
  if (it == tables_.end()) return {};
  return it->second.name.empty() ? it->first : it->second.name;
}

bool StringTable::setLanguage(std::string_view code) {
  if (!hasLanguage(code)) {
    Log::warning("String table: no language \"" + std::string(code) + "\"; keeping \"" + language_ +
                 "\"");
    return false;
  }
  // Choosing the current language again leaves the generation alone, so no text is looked up anew.
  if (language_ != code) {
    language_ = std::string(code);
    ++generation_;
  }
  return true;
}

void StringTable::addEntry(const std::string& code, const std::string& key,
                           const std::string& text) {
  // Checked before operator[] below creates the table, so that codes_ lists each code once.
  if (!tables_.count(code)) {
    codes_.push_back(code);
    std::sort(codes_.begin(), codes_.end());
  }
  tables_[code].entries[key] = text;
  ++generation_;
}

const StringTable::Language* StringTable::current() const {
  const auto it = tables_.find(language_);
  return it == tables_.end() ? nullptr : &it->second;
}

// `key` must not view the storage of `out`, which is cleared before the key is read.
void StringTable::translate(std::string_view key, std::string& out) const {
  out.clear();
  const Language* table = current();
  if (table && lookUp(*table, key, out)) return;
  // A list ("TV, VASE, 瓶") shows each of its items in the language.
  constexpr std::string_view kSeparator = ", ";
  if (!table || key.find(kSeparator) == std::string_view::npos) {
    out.assign(key);
    return;
  }
  out.clear();
  // With an entry for "TV" only, "TV, VASE" becomes the text of "TV", the separator and "VASE"
  // unchanged. For the last item `end` is npos, and substr stops at the end of the key.
  for (size_t begin = 0;;) {
    const size_t end = key.find(kSeparator, begin);
    const std::string_view item = key.substr(begin, end - begin);
    if (!lookUp(*table, item, out)) out += item;
    if (end == std::string_view::npos) break;
    out += kSeparator;
    begin = end + kSeparator.size();
  }
}

bool StringTable::lookUp(const Language& table, std::string_view key, std::string& out) const {
  if (key.empty()) return false;
  pattern_.assign(key);
  if (const auto it = table.entries.find(pattern_); it != table.entries.end()) {
    out += it->second;
    return true;
  }
  // Numbers in the text stand for "{n}" in the key ("12", "3.5").
  pattern_.clear();
  numbers_.clear();
  for (size_t i = 0; i < key.size();) {
    if (!isDigit(key[i])) {
      pattern_ += key[i++];
      continue;
    }
    size_t end = i + 1;
    // A dot belongs to the number only when a digit follows it: "3.5" is one number, while "5."
    // gives 5 and leaves the dot in the pattern.
    while (end < key.size() && (isDigit(key[end]) || (key[end] == '.' && end + 1 < key.size() &&
                                                      isDigit(key[end + 1])))) {
      ++end;
    }
    numbers_.push_back(key.substr(i, end - i));
    pattern_ += kNumber;
    i = end;
  }
  // Without numbers the pattern equals the key, which has just been tried.
  if (numbers_.empty()) return false;
  const auto it = table.entries.find(pattern_);
  if (it == table.entries.end()) return false;
  const std::string& text = it->second;
  size_t number = 0;
  for (size_t i = 0; i < text.size();) {
    // Numbers fill the marks in order: "12 of 30" matches "{n} of {n}", and the text "{n}/{n}"
    // gives "12/30". Marks beyond the numbers found stay as written, and surplus numbers are
    // dropped.
    if (text.compare(i, kNumber.size(), kNumber) == 0 && number < numbers_.size()) {
      out += numbers_[number++];
      i += kNumber.size();
    } else {
      out += text[i++];
    }
  }
  return true;
}

}  // namespace rh
