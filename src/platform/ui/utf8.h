#pragma once
// UTF-8 decoding for text layout: the game's texts are Chinese as well as Latin.

#include <string_view>
#include <vector>

namespace rh {

inline constexpr char32_t kReplacementCharacter = 0xFFFD;

// Appends the code points of `text` to `out`. Malformed or truncated sequences, overlong
// forms, surrogates and values above U+10FFFF each become one U+FFFD, and decoding goes on
// with the next byte, so broken text still shows up instead of vanishing.
void decodeUtf8(std::string_view text, std::vector<char32_t>& out);

}  // namespace rh
