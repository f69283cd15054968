#pragma once
// The JSON side of the field descriptions, for the loaders: reading untrusted JSON text.
// Only loader and codec sources include this header; the rest of the code sees field values
// through fields.h and never the JSON library.

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace rh {

using Json = nlohmann::json;

// How deep arrays and objects may nest in any file the game reads. The game's own files stay
// below 25; the limit keeps every walk over a document (scene building, printing, copying) far
// from the end of the stack, whatever a file holds.
inline constexpr int kMaxJsonDepth = 100;

// Parses text that may be anything at all. Never throws: on failure `out` is null and `error`
// says what and where, "line L, column C: <what>" (numbers beyond the double range and nesting
// beyond kMaxJsonDepth included).
bool parseJsonText(std::string_view text, Json& out, std::string& error);

// Reads and parses a file; on failure `error` is "<path>: <what>", for example
// "<path>: not valid JSON at line 3, column 7: ...".
bool readJsonFile(const std::string& path, Json& out, std::string& error);

}  // namespace rh
