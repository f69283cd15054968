#include "platform/math/text.h"

#include <array>
#include <charconv>
#include <cmath>
#include <system_error>

namespace rh {
namespace {

// Big enough for any float in any of the formats below, with room to spare.
using NumberBuffer = std::array<char, 64>;

constexpr int kSmallestFixedExponent = -4;
constexpr int kFirstExponentFormExponent = 7;

// The text for NaN, infinities and zero, or nullptr for ordinary values.
const char* specialValueText(float value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0.0f ? "Infinity" : "-Infinity";
  if (value == 0.0f) return "0";  // both signs of zero
  return nullptr;
}

// Rewrites to_chars' "1.5e-05" / "1e+07" exponent as "1.5E-05" / "1E+07". to_chars already
// writes a sign and at least two exponent digits, so only the letter changes.
std::string withUpperCaseExponent(const char* begin, const char* end) {
  std::string text(begin, end);
  for (char& c : text) {
    if (c == 'e') c = 'E';
  }
  return text;
}

// The decimal exponent of text in to_chars' scientific form ("d.ddde+XX").
int scientificExponent(const char* begin, const char* end) {
  const char* e = begin;
  while (e != end && *e != 'e') ++e;
  if (e == end) return 0;
  const char* digits = e + 1;
  if (digits != end && *digits == '+') ++digits;  // from_chars takes '-' but not '+'
  int exponent = 0;
  std::from_chars(digits, end, exponent);
  return exponent;
}

}  // namespace

std::string formatGeneral(float value) {
  if (const char* special = specialValueText(value)) return special;
  NumberBuffer buffer{};
  // The general format with precision 7 is printf's "%.7g": exponent form exactly when the
  // rounded exponent is below -4 or at least 7, trailing zeros dropped.
  const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                    std::chars_format::general, 7);
  return withUpperCaseExponent(buffer.data(), result.ptr);
}

std::string formatShortest(float value) {
  if (const char* special = specialValueText(value)) return special;
  NumberBuffer buffer{};
  char* const begin = buffer.data();
  char* const end = buffer.data() + buffer.size();
  // The shortest round-trip digits, in scientific form, tell us the decimal exponent.
  const auto scientific = std::to_chars(begin, end, value, std::chars_format::scientific);
  const int exponent = scientificExponent(begin, scientific.ptr);
  if (exponent < kSmallestFixedExponent || exponent >= kFirstExponentFormExponent) {
    return withUpperCaseExponent(begin, scientific.ptr);
  }
  // In this exponent range the shortest fixed form carries the same digits.
  const auto fixed = std::to_chars(begin, end, value, std::chars_format::fixed);
  return std::string(begin, fixed.ptr);
}

std::string formatInt(int value) {
  NumberBuffer buffer{};
  const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
  return std::string(buffer.data(), result.ptr);
}

std::string toLowerAscii(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lower;
}

bool startsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

bool endsWith(std::string_view text, std::string_view suffix) {
  return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

std::string_view trim(std::string_view text) {
  constexpr std::string_view kWhitespace = " \t\n\r\f\v";
  const size_t first = text.find_first_not_of(kWhitespace);
  if (first == std::string_view::npos) return {};
  const size_t last = text.find_last_not_of(kWhitespace);
  return text.substr(first, last - first + 1);
}

}  // namespace rh
