// Glyph atlas and text layout on the processor: fonts found, glyphs cached, lines broken and
// aligned as a label needs.

#include "platform/window/text_layout.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/engine/built_in_paths.h"
#include "platform/log/log.h"
#include "platform/ui/utf8.h"

namespace rh {
namespace {

// Feeds UTF-8 text through TextLayout and checks the glyph quads and the line count it returns.
// The fixture's lay() decodes the text, lays it out against one FontAtlas and leaves the result in
// quads, which inkBox() then reduces to a bounding rectangle. The atlas is shared by the tests of
// a process, so its glyph count carries over from one test to the next, while the buffers belong
// to a single test. Y grows upwards: the top of a rect is y + height.
class TextLayoutTest : public ::testing::Test {
 protected:
  // The atlas is made on the first call and kept until the process ends, so the fonts load once. A
  // loading failure is therefore reported only in the test that calls this first; later tests get
  // the same atlas back without a new message.
  static FontAtlas& fonts() {
    static FontAtlas* atlas = [] {
      auto* a = new FontAtlas();
      std::string error;
      EXPECT_TRUE(a->loadDefaultFonts(rh::builtInAssetsDir(), error)) << error;
      return a;
    }();
    return *atlas;
  }
  int lay(std::string_view text, ScreenRect rect,
          TextAlignment alignment = TextAlignment::UpperLeft, int size = 20) {
    // Both buffers are emptied on each call, so quads holds the glyphs of the latest text only.
    // Save an earlier inkBox() before calling lay() again.
    codePoints.clear();
    decodeUtf8(text, codePoints);
    quads.clear();
    return layout.layout(fonts(), codePoints, rect, size, alignment, quads);
  }
  // The box around every glyph quad.
  ScreenRect inkBox() const {
    // The limits start inside out so that the first quad replaces all four. With no quads they
    // stay that way, giving x = 1e9 and a width of about -2e9, so check quads before using the
    // box.
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (const GlyphQuad& q : quads) {
      x0 = std::min(x0, q.rect.x);
      y0 = std::min(y0, q.rect.y);
      x1 = std::max(x1, q.rect.x + q.rect.width);
      y1 = std::max(y1, q.rect.y + q.rect.height);
    }
    return {x0, y0, x1 - x0, y1 - y0};
  }

  ScopedLogCapture log;
  TextLayout layout;
  std::vector<char32_t> codePoints;
  std::vector<GlyphQuad> quads;
};

TEST_F(TextLayoutTest, TheDefaultFontsCoverLatinAndChinese) {
  EXPECT_EQ(fonts().fontCount(), 2u);
  for (char32_t cp : {U'A', U'z', U'9', U'拆', U'房', U'子', U'，'}) {
    EXPECT_TRUE(fonts().covers(cp)) << static_cast<uint32_t>(cp);
  }
}

TEST_F(TextLayoutTest, GlyphsAreRasterisedOnceAndCached) {
  // Counts are compared with each other, not with fixed numbers, because other tests may have
  // filled the shared atlas already.
  const size_t before = fonts().glyphCount();
  lay("cache me", {0, 0, 500, 50});
  const size_t after = fonts().glyphCount();
  EXPECT_GT(after, before);
  lay("cache me", {0, 0, 500, 50});
  // The same letters in another order: the cache goes by glyph, not by string.
  lay("me cache", {0, 0, 500, 50});
  EXPECT_EQ(fonts().glyphCount(), after);
  // A new size is a new set of glyphs.
  lay("cache me", {0, 0, 500, 50}, TextAlignment::UpperLeft, 31);
  EXPECT_GT(fonts().glyphCount(), after);
}

TEST_F(TextLayoutTest, LinesBreakAtNewlinesSpacesAndBetweenChineseCharacters) {
  // An empty text still counts as one line, and a newline at the end opens a second, empty one.
  // The nine Chinese characters need 20 pixels each: three take 60 of the 65, a fourth would need
  // 80, so they make three lines.
  const struct {
    const char* text;
    float width;
    int lines;  // 0: several, however many the letters' widths make
  } cases[] = {
      {"one line", 1000, 1},
      {"two\nlines", 1000, 2},
      {"trailing newline\n", 1000, 2},
      {"", 1000, 1},
      {"wrap these words please", 80, 4},
      {"拆房子拆房子拆房子", 65, 3},  // three 20-pixel characters fit a 65-pixel line
      {"Unbreakablewordthatislong", 60, 0},
  };
  for (const auto& c : cases) {
    const int lines = lay(c.text, {0, 0, c.width, 400});
    if (c.lines > 0) {
      EXPECT_EQ(lines, c.lines) << c.text;
    } else {
      EXPECT_GT(lines, 2) << c.text;
      // The word is plain ASCII, one byte a letter, so the byte count is also the number of quads
      // expected.
      EXPECT_EQ(quads.size(), std::string_view(c.text).size()) << "no letter lost at a break";
    }
    const ScreenRect ink = inkBox();
    // The empty text has no ink box to compare, and the 1000-pixel cases are not about wrapping.
    if (!quads.empty() && c.width < 1000) {
      EXPECT_LE(ink.x + ink.width, c.width + 2.0f) << c.text << ": lines stay in the rect";
    }
  }
}

TEST_F(TextLayoutTest, AlignmentPlacesTheBlockInsideTheRect) {
  const ScreenRect rect{100, 100, 400, 200};
  const struct {
    TextAlignment alignment;
    float expectedCentreX;  // of the ink; -1: only the edge is checked
    float expectedCentreY;
  } cases[] = {
      {TextAlignment::MiddleCenter, 300, 200},
      {TextAlignment::UpperLeft, -1, -1},
      {TextAlignment::LowerRight, -1, -1},
  };
  for (const auto& c : cases) {
    lay("Hello", rect, c.alignment, 30);
    const ScreenRect ink = inkBox();
    if (c.expectedCentreX >= 0) {
      EXPECT_NEAR(ink.x + ink.width / 2, c.expectedCentreX, 3.0f);
      EXPECT_NEAR(ink.y + ink.height / 2, c.expectedCentreY, 8.0f);
    }
    if (c.alignment == TextAlignment::UpperLeft) {
      EXPECT_NEAR(ink.x, rect.x, 4.0f);
      // The top of the ink must lie in the last 12 pixels below the rect's top edge, above 288 and
      // at most 300.
      EXPECT_GT(ink.y + ink.height, rect.y + rect.height - 12.0f);
      EXPECT_LE(ink.y + ink.height, rect.y + rect.height);
    }
    if (c.alignment == TextAlignment::LowerRight) {
      EXPECT_NEAR(ink.x + ink.width, rect.x + rect.width, 4.0f);
      EXPECT_LT(ink.y, rect.y + 12.0f);
    }
  }
}

TEST_F(TextLayoutTest, TrailingSpacesDoNotShiftCentredText) {
  lay("Hi", {0, 0, 300, 50}, TextAlignment::MiddleCenter);
  const ScreenRect plain = inkBox();
  lay("Hi   ", {0, 0, 300, 50}, TextAlignment::MiddleCenter);
  // If the three spaces counted towards the line's width, centring would move "Hi" left by half of
  // their width.
  EXPECT_FLOAT_EQ(inkBox().x, plain.x);
}

TEST_F(TextLayoutTest, GlyphQuadsPointIntoTheAtlas) {
  lay("Ag拆", {0, 0, 300, 50});
  ASSERT_EQ(quads.size(), 3u);
  for (const GlyphQuad& q : quads) {
    EXPECT_GT(q.u1, q.u0);
    EXPECT_GT(q.v1, q.v0);
    EXPECT_LE(q.u1, 1.0f);
    EXPECT_LE(q.v1, 1.0f);
    // The atlas holds ink where the quad points.
    const int x = static_cast<int>((q.u0 + q.u1) / 2 * FontAtlas::kSize);
    const int y0 = static_cast<int>(q.v0 * FontAtlas::kSize);
    const int y1 = static_cast<int>(q.v1 * FontAtlas::kSize);
    // Adds up one column of the atlas, through the middle of the glyph's cell from v0 to v1.
    // Pixels are stored row by row, kSize to a row, hence y * kSize + x. A sum of zero would mean
    // the quad points at an empty spot.
    int ink = 0;
    for (int y = y0; y < y1; ++y)
      ink += fonts().pixels()[static_cast<size_t>(y) * FontAtlas::kSize + x];
    EXPECT_GT(ink, 0);
  }
  // The descender of "g" reaches below the baseline that "A" sits on.
  EXPECT_LT(quads[1].rect.y, quads[0].rect.y);
}

}  // namespace
}  // namespace rh
