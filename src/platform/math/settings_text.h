#pragma once
// The "key=value,key=value" text form of the local service settings (--ads, $RAZEHOLD_REVIEW).

#include <charconv>
#include <functional>
#include <string>
#include <string_view>
#include <system_error>

namespace rh {

// Applies one pair; returns the error text, empty when it was good.
using SettingPairHandler = std::function<std::string(std::string_view key, std::string_view value)>;

// Splits `text` at commas and hands each trimmed pair to `apply`, stopping at the first error.
// `what` names the settings in the errors ("ad setting", "review setting"). Returns the error
// line, empty when every pair applied. Empty text and pairs without "key=" are errors.
std::string applySettingPairs(std::string_view text, std::string_view what,
                              const SettingPairHandler& apply);

// A finite decimal number filling the whole text.
bool parseFiniteNumber(std::string_view text, double& out);

// A whole number of type T filling the whole text.
template <class T>
bool parseWholeNumber(std::string_view text, T& out) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, out);
  return !text.empty() && ec == std::errc() && ptr == end;
}

}  // namespace rh
