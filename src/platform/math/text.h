#pragma once
// Number-to-text and small string helpers for UI labels, logs and saved values.
//
// All formatting is locale-independent (std::to_chars underneath), so a player's system
// locale never turns "1.5" into "1,5". Shared rules for both float formats:
//   - exponent form is used when the decimal exponent is below -4 or at least 7, written as
//     mantissa, 'E', a sign and at least two digits: 1E-05, 1.234568E+07;
//   - no trailing zeros and no dangling decimal point: 50 -> "50", not "50.0";
//   - negative zero prints as "0"; NaN prints "NaN", infinities "Infinity" / "-Infinity".

#include <string>
#include <string_view>

namespace rh {

// At most 7 significant digits, rounded to nearest (ties to even on the exact binary value):
// 12.3456789 -> "12.34568", 0.0123 -> "0.0123", 12345678 -> "1.234568E+07".
std::string formatGeneral(float value);

// The fewest digits that read back as the same float: 0.1f -> "0.1", 15 -> "15",
// 16777216 -> "1.6777216E+07". Reading the text back gives the identical float (negative zero
// aside, which prints as "0").
std::string formatShortest(float value);

std::string formatInt(int value);

// Lowercases A-Z only; other bytes (including UTF-8 sequences) are left as they are.
std::string toLowerAscii(std::string_view text);

bool startsWith(std::string_view text, std::string_view prefix);
bool endsWith(std::string_view text, std::string_view suffix);

// The text without leading and trailing ASCII whitespace (space, \t, \n, \r, \f, \v).
// A view into the argument: keep the original alive while using it.
std::string_view trim(std::string_view text);

}  // namespace rh
