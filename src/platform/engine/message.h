#pragma once
// The optional argument of a message or named operation.

#include <string>
#include <variant>

namespace rh {

using MessageArg = std::variant<std::monostate, float, int, std::string>;

inline bool hasArg(const MessageArg& a) {
  return !std::holds_alternative<std::monostate>(a);
}
// Numeric arguments convert both ways, as a caller sending 5 to a float operation expects.
inline float argFloat(const MessageArg& a, float fallback = 0.0f) {
  if (auto* f = std::get_if<float>(&a)) return *f;
  if (auto* i = std::get_if<int>(&a)) return static_cast<float>(*i);
  return fallback;
}
inline int argInt(const MessageArg& a, int fallback = 0) {
  if (auto* i = std::get_if<int>(&a)) return *i;
  if (auto* f = std::get_if<float>(&a)) return static_cast<int>(*f);
  return fallback;
}
inline std::string argString(const MessageArg& a) {
  if (auto* s = std::get_if<std::string>(&a)) return *s;
  return {};
}

}  // namespace rh
