/*
 * Turns a string into positioned glyph quads. layout() fetches a glyph per character, breakLines()
 * cuts the text into index ranges with widths, and layout() then places those lines by alignment.
 * glyphs_ and lines_ are refilled by each call, and breakLines() reads advances from glyphs_ by
 * text index, so the glyphs must be fetched first.
 */
#include "platform/window/text_layout.h"

#include <cmath>

namespace rh {

bool breaksAnywhere(char32_t cp) {
  return (cp >= 0x2E80 && cp <= 0x9FFF) || (cp >= 0xAC00 && cp <= 0xD7AF) ||
         (cp >= 0xF900 && cp <= 0xFAFF) || (cp >= 0xFF00 && cp <= 0xFFEF) ||
         (cp >= 0x20000 && cp <= 0x3FFFF);
}

namespace {

bool isSpace(char32_t cp) {
  return cp == U' ' || cp == U'\t' || cp == 0x3000;
}

}  // namespace

// Greedy wrap: each pass of the outer loop scans from begin and emits one line. With advances of
// 10 and a limit of 50, "ab cde" overflows at e, goes back to the space and emits "ab" at width
// 20; the next line starts at c.
void TextLayout::breakLines(const std::vector<char32_t>& text, float maxWidth) {
  lines_.clear();
  const size_t n = text.size();
  // Trailing spaces take no room, so they neither wrap a line nor shift its alignment.
  auto pushLine = [&](size_t begin, size_t end, float width) {
    while (end > begin && isSpace(text[end - 1])) width -= glyphs_[--end].advance;
    lines_.push_back({begin, end, width});
  };
  size_t begin = 0;
  for (;;) {
    float width = 0;
    bool haveBreak = false;
    size_t breakAt = 0;  // the line may end before this character
    float widthAtBreak = 0;
    size_t resumeAt = 0;  // where the next line starts after that break
    bool wrapped = false;
    size_t i = begin;
    for (; i < n && text[i] != U'\n'; ++i) {
      const char32_t cp = text[i];
      const float advance = glyphs_[i].advance;
      // Tested before breaksAnywhere(), whose first range also contains 0x3000. A space never
      // starts a wrap itself, even past the limit.
      if (isSpace(cp)) {
        haveBreak = true;
        breakAt = i;
        widthAtBreak = width;
        resumeAt = i + 1;
        width += advance;
        continue;
      }
      if (breaksAnywhere(cp) && i > begin) {
        haveBreak = true;
        breakAt = i;
        widthAtBreak = width;
        resumeAt = i;
      }
      // i > begin makes each wrap move forward; without it a glyph wider than the limit would loop
      // forever.
      if (width + advance > maxWidth && i > begin) {
        if (haveBreak) {
          pushLine(begin, breakAt, widthAtBreak);
          begin = resumeAt;
        } else {
          pushLine(begin, i, width);  // a word longer than the line
          begin = i;
        }
        wrapped = true;
        break;
      }
      width += advance;
    }
    if (wrapped) continue;
    pushLine(begin, i, width);
    // Text ending in a newline gets one more, empty line, and empty text still gives one line.
    if (i >= n) break;
    begin = i + 1;  // past the newline
  }
}

int TextLayout::layout(FontAtlas& fonts, const std::vector<char32_t>& text, const ScreenRect& rect,
                       int pixelSize, TextAlignment alignment, std::vector<GlyphQuad>& out) {
  glyphs_.clear();
  for (char32_t cp : text) glyphs_.push_back(fonts.glyph(cp, pixelSize));
  breakLines(text, std::max(rect.width, 1.0f));

  const FontLineMetrics m = fonts.lineMetrics(pixelSize);
  const float blockHeight = m.lineHeight * static_cast<float>(lines_.size());
  const int a = static_cast<int>(alignment);
  const int column = a % 3;  // 0 left, 1 centre, 2 right
  const int row = a / 3;     // 0 upper, 1 middle, 2 lower
  const float top = rect.y + rect.height;
  // For a rect from y 0 to 100 and two lines of height 20, the block's top is 100 for upper, 70
  // for middle and 40 for lower; y grows upwards.
  float blockTop = top;
  if (row == 1) blockTop = rect.y + rect.height * 0.5f + blockHeight * 0.5f;
  if (row == 2) blockTop = rect.y + blockHeight;

  for (size_t l = 0; l < lines_.size(); ++l) {
    const Line& line = lines_[l];
    float x = rect.x;
    if (column == 1) x = rect.x + (rect.width - line.width) * 0.5f;
    if (column == 2) x = rect.x + rect.width - line.width;
    x = std::round(x);
    const float baseline = std::round(blockTop - m.ascent - m.lineHeight * static_cast<float>(l));
    for (size_t i = line.begin; i < line.end; ++i) {
      const GlyphInfo& g = glyphs_[i];
      if (g.visible) {
        const float px = std::round(x);
        out.push_back({{px + g.left, baseline + g.bottom, g.right - g.left, g.top - g.bottom},
                       g.u0,
                       g.v0,
                       g.u1,
                       g.v1});
      }
      x += g.advance;
    }
  }
  return static_cast<int>(lines_.size());
}

}  // namespace rh
