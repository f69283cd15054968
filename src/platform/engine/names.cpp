/*
 * Gives each distinct text an index into one process-wide table, and a Name holds just that index.
 * The map finds the id of a known text and the deque gives the text back. Entries are never
 * removed, so an id stays good.
 */
#include "platform/engine/names.h"

#include <deque>
#include <functional>
#include <unordered_map>

namespace rh {
namespace {

struct TransparentHash {
  using is_transparent = void;
  size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

struct NameTable {
  // A deque keeps the strings where they are while the table grows.
  std::deque<std::string> texts{std::string()};
  std::unordered_map<std::string, uint32_t, TransparentHash, std::equal_to<>> ids;
};

NameTable& table() {
  static NameTable t;
  return t;
}

}  // namespace

Name::Name(std::string_view text) {
  if (text.empty()) return;
  NameTable& t = table();
  auto it = t.ids.find(text);
  if (it != t.ids.end()) {
    id_ = it->second;
    return;
  }
  // Read before the append, so it is the index the text is about to get; the first new text gets
  // 1.
  id_ = static_cast<uint32_t>(t.texts.size());
  t.texts.emplace_back(text);
  t.ids.emplace(t.texts.back(), id_);
}

const std::string& Name::text() const {
  return table().texts[id_];
}

}  // namespace rh
