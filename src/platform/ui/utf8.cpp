/*
 * Decodes one sequence per pass: the lead byte gives the length and first bits, and continuation
 * bytes add six bits each. The finished value is then checked for range.
 */
#include "platform/ui/utf8.h"

#include <cstdint>

namespace rh {

void decodeUtf8(std::string_view text, std::vector<char32_t>& out) {
  const auto* s = reinterpret_cast<const unsigned char*>(text.data());
  const size_t n = text.size();
  size_t i = 0;
  while (i < n) {
    const unsigned char lead = s[i];
    if (lead < 0x80) {
      out.push_back(lead);
      ++i;
      continue;
    }
    int extra = 0;
    char32_t cp = 0;
    // The smallest value that needs this length; anything below it is overlong. C0 AF decodes to
    // 0x2F, under 0x80, and is replaced.
    char32_t minimum = 0;
    if ((lead & 0xE0) == 0xC0) {
      extra = 1;
      cp = lead & 0x1F;
      minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
      extra = 2;
      cp = lead & 0x0F;
      minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
      extra = 3;
      cp = lead & 0x07;
      minimum = 0x10000;
    } else {
      out.push_back(kReplacementCharacter);  // stray continuation byte or invalid lead
      ++i;
      continue;
    }
    size_t j = i + 1;
    bool complete = true;
    for (int k = 0; k < extra; ++k, ++j) {
      if (j >= n || (s[j] & 0xC0) != 0x80) {
        complete = false;
        break;
      }
      // For E4 B8 AD, cp goes from 0x4 to 0x138 to 0x4E2D.
      cp = (cp << 6) | (s[j] & 0x3F);
    }
    if (!complete) {
      // Resume at the byte that broke the sequence; it may start a valid character.
      out.push_back(kReplacementCharacter);
      // E4 B8 41 thus gives one replacement, then "A".
      i = j;
      continue;
    }
    const bool valid = cp >= minimum && cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF);
    out.push_back(valid ? cp : kReplacementCharacter);
    i = j;
  }
}

}  // namespace rh
