#pragma once
// Lays a UI text out in its rect: lines break at '\n', and wrap at the rect's width between
// words, between any two Chinese characters, or inside a word too long for a line. The block
// of lines is then placed by the text's alignment. Glyph positions are snapped to whole pixels
// so small text stays sharp. Glyphs may run past the rect (nothing is clipped).

#include <vector>

#include "platform/ui/screen_rect.h"
#include "platform/ui/text.h"
#include "platform/window/font_atlas.h"

namespace rh {

struct GlyphQuad {
  ScreenRect rect;  // pixels, origin bottom-left
  float u0, v0, u1, v1;
};

class TextLayout {
 public:
  // Appends one quad per visible glyph to `out`; returns the number of lines.
  int layout(FontAtlas& fonts, const std::vector<char32_t>& text, const ScreenRect& rect,
             int pixelSize, TextAlignment alignment, std::vector<GlyphQuad>& out);

 private:
  struct Line {
    size_t begin = 0;
    size_t end = 0;  // one past the last character drawn
    float width = 0;
  };

  void breakLines(const std::vector<char32_t>& text, float maxWidth);

  std::vector<GlyphInfo> glyphs_;  // one per character of the text being laid out
  std::vector<Line> lines_;
};

// Characters a line may break before or after without a space (CJK ideographs, kana, hangul,
// full-width punctuation).
bool breaksAnywhere(char32_t cp);

}  // namespace rh
