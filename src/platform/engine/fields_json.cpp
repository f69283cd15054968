#include "platform/engine/fields_json.h"

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

namespace rh {
namespace {

// "line L, column C" of a byte offset, both counted from 1.
std::string placeOf(std::string_view text, size_t offset) {
  offset = std::min(offset, text.size());
  size_t line = 1;
  size_t lineStart = 0;
  for (size_t i = 0; i < offset; ++i) {
    if (text[i] == '\n') {
      ++line;
      lineStart = i + 1;
    }
  }
  return "line " + std::to_string(line) + ", column " + std::to_string(offset - lineStart + 1);
}

// The first bracket that opens one level too many, outside strings; npos when none does.
size_t tooDeepAt(std::string_view text) {
  int depth = 0;
  bool inString = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      if (c == '\\') {
        ++i;
      } else if (c == '"') {
        inString = false;
      }
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > kMaxJsonDepth) return i;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return std::string_view::npos;
}

// The library's own words without its error code and its own idea of the position.
std::string explanation(const std::string& what) {
  std::string text = what;
  if (text.rfind("[json.exception.", 0) == 0) {
    const size_t end = text.find("] ");
    if (end != std::string::npos) text = text.substr(end + 2);
  }
  if (text.rfind("parse error", 0) == 0) {
    const size_t colon = text.find(": ");
    if (colon != std::string::npos) text = text.substr(colon + 2);
  }
  return text;
}

// Builds the document as the library's own builder does, and notes where an error stopped it.
class PlacedBuilder : public nlohmann::detail::json_sax_dom_parser<Json> {
 public:
  explicit PlacedBuilder(Json& out) : json_sax_dom_parser(out, false) {}

  template <class Exception>
  bool parse_error(std::size_t position, const std::string&, const Exception& ex) {
    position_ = position;
    what_ = explanation(ex.what());
    return false;
  }

  std::size_t position() const { return position_; }
  const std::string& what() const { return what_; }

 private:
  std::size_t position_ = 0;
  std::string what_ = "not valid JSON";
};

}  // namespace

bool parseJsonText(std::string_view text, Json& out, std::string& error) {
  out = nullptr;
  if (const size_t at = tooDeepAt(text); at != std::string_view::npos) {
    error = placeOf(text, at) + ": arrays and objects nest deeper than " +
            std::to_string(kMaxJsonDepth) + " levels";
    return false;
  }
  Json parsed;
  PlacedBuilder builder(parsed);
  bool ok = false;
  try {
    ok = Json::sax_parse(text, &builder);
  } catch (const std::exception& e) {
    // Nothing should reach here (the builder takes errors as values), but no reader may
    // ever end the game over a bad file.
    error = explanation(e.what());
    return false;
  }
  if (!ok) {
    // The library counts the character that failed as read; point at it.
    error =
        placeOf(text, builder.position() > 0 ? builder.position() - 1 : 0) + ": " + builder.what();
    return false;
  }
  out = std::move(parsed);
  return true;
}

bool readJsonFile(const std::string& path, Json& out, std::string& error) {
  out = nullptr;
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec)) {
    error = path + ": is a directory, not a file";
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = path + ": cannot be opened";
    return false;
  }
  std::stringstream text;
  text << in.rdbuf();
  if (in.bad()) {
    error = path + ": cannot be read";
    return false;
  }
  std::string why;
  if (!parseJsonText(text.str(), out, why)) {
    error = path + ": not valid JSON at " + why;
    return false;
  }
  return true;
}

}  // namespace rh
