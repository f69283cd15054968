#pragma once
// Interned names for run-time lookups (messages, delayed calls): a string is turned into a small
// id once, so per-frame paths compare integers instead of building strings.

#include <cstdint>
#include <string>
#include <string_view>

namespace rh {

class Name {
 public:
  Name() = default;
  explicit Name(std::string_view text);
  Name(const char* text) : Name(std::string_view(text)) {}  // NOLINT: implicit from literals

  uint32_t id() const { return id_; }
  const std::string& text() const;
  bool empty() const { return id_ == 0; }

  friend bool operator==(Name a, Name b) { return a.id_ == b.id_; }

 private:
  uint32_t id_ = 0;  // 0 is the empty name
};

}  // namespace rh
