#pragma once
// The JSON side of the field descriptions, for the loaders: reading untrusted JSON text, and
// the JSON behind FieldValue and FieldData. Only loader sources (and the loader headers that
// only they include) include this header; the rest of the code sees field values through
// field_value.h and never the JSON library.

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <utility>

#include "platform/engine/field_value.h"

namespace rh {

using Json = nlohmann::json;

struct FieldData::Node {
  Json json;
};

// The only way between the views and the documents they look into.
struct JsonAccess {
  static FieldValue view(const Json& j) { return FieldValue(&j); }
  static const Json& json(FieldValue v) { return *static_cast<const Json*>(v.node_); }
  static const Json& json(const FieldData& d) { return d.node_->json; }
  static FieldData data(Json j) {
    return FieldData(std::make_unique<FieldData::Node>(FieldData::Node{std::move(j)}));
  }
};

// A view of `j`, which must outlive it.
inline FieldValue fieldValueOf(const Json& j) {
  return JsonAccess::view(j);
}
inline const Json& jsonOf(FieldValue v) {
  return JsonAccess::json(v);
}
inline const Json& jsonOf(const FieldData& d) {
  return JsonAccess::json(d);
}
inline FieldData fieldDataOf(Json j) {
  return JsonAccess::data(std::move(j));
}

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
