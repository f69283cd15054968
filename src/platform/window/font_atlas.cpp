/*
 * Turns characters into coverage bitmaps packed in one shared image and remembers where each one
 * went. glyph() answers from the map when it can; otherwise it tries the fonts in the order they
 * were added, asks place() for room and rasterises there, and takeDirtyRows() reports which rows
 * changed. A full atlas is wiped in the middle of glyph(), so texture coordinates handed out
 * earlier stop being valid, which generation_ lets callers notice.
 */
#include "platform/window/font_atlas.h"

#include <stb/stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <span>

#include "platform/log/log.h"

namespace rh {

// stb_truetype does not copy the file: info points into data, so the bytes must stay put and live
// as long as the font.
struct FontAtlas::Font {
  std::string path;
  std::vector<unsigned char> data;
  stbtt_fontinfo info{};
  int ascent = 0, descent = 0, lineGap = 0;  // font units
};

namespace {

bool readFile(const std::string& path, std::vector<unsigned char>& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !out.empty();
}

// The size sits in the upper 32 bits, so one character at two sizes gets two entries: 'A' (0x41)
// at 16 pixels gives 0x1000000041.
uint64_t glyphKey(char32_t cp, int pixelSize) {
  return (static_cast<uint64_t>(pixelSize) << 32) | static_cast<uint64_t>(cp);
}

// Each default font is the first file found of its list.
const char* const kLatinFonts[] = {
    "fonts/DejaVuSans.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
    "/system/fonts/Roboto-Regular.ttf",
};
const char* const kChineseFonts[] = {
    "fonts/wqy-microhei.ttc",
    "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc",
    "/system/fonts/NotoSansCJK-Regular.ttc",
};

}  // namespace

FontAtlas::FontAtlas() : pixels_(static_cast<size_t>(kSize) * kSize, 0) {
  glyphs_.reserve(1024);
  paintWhiteBlock();
}

void FontAtlas::paintWhiteBlock() {
  for (int y = 1; y < 1 + kWhiteBlock; ++y) {
    std::fill_n(pixels_.begin() + static_cast<std::ptrdiff_t>(y * kSize + 1), kWhiteBlock, 255);
  }
  // Glyphs start on the same first shelf, right of it.
  shelfX_ = 1 + kWhiteBlock + 1;
  // Counting the block as shelf height keeps the next shelf below it even when the glyphs beside
  // it are shorter.
  shelfHeight_ = kWhiteBlock;
}

FontAtlas::~FontAtlas() = default;

bool FontAtlas::addFontFile(const std::string& path, std::string& error) {
  auto font = std::make_unique<Font>();
  font->path = path;
  if (!readFile(path, font->data)) {
    error = "cannot read font \"" + path + "\"";
    return false;
  }
  // Face 0 is the whole font in a plain .ttf and the first face in a .ttc; a negative offset means
  // the data is neither.
  const int offset = stbtt_GetFontOffsetForIndex(font->data.data(), 0);
  if (offset < 0 || !stbtt_InitFont(&font->info, font->data.data(), offset)) {
    error = "\"" + path + "\" is not a TrueType font";
    return false;
  }
  stbtt_GetFontVMetrics(&font->info, &font->ascent, &font->descent, &font->lineGap);
  fonts_.push_back(std::move(font));
  return true;
}

bool FontAtlas::loadDefaultFonts(const std::string& assetsDir, std::string& error) {
  std::string problems;
  auto loadFirst = [&](std::span<const char* const> candidates, const char* kind) {
    for (const char* name : candidates) {
      const std::string path = name[0] == '/' ? name : assetsDir + "/" + name;
      std::string problem;
      if (addFontFile(path, problem)) return;
    }
    problems += std::string(problems.empty() ? "" : "; ") + "no " + kind + " font (looked for " +
                candidates[1] + ")";
  };
  loadFirst(kLatinFonts, "Latin");
  loadFirst(kChineseFonts, "Chinese");
  if (!problems.empty()) Log::warning("Text: " + problems);
  // One missing kind only brings the warning above; loading fails when the chain is still empty.
  if (fonts_.empty()) {
    error = problems;
    return false;
  }
  return true;
}

bool FontAtlas::covers(char32_t cp) const {
  for (const auto& f : fonts_) {
    if (stbtt_FindGlyphIndex(&f->info, static_cast<int>(cp)) != 0) return true;
  }
  return false;
}

// The first font alone sets the metrics, so line spacing stays the same when a character falls
// back to another font.
FontLineMetrics FontAtlas::lineMetrics(int pixelSize) const {
  FontLineMetrics m;
  if (fonts_.empty()) return m;
  pixelSize = std::clamp(pixelSize, kMinPixelSize, kMaxPixelSize);
  const Font& f = *fonts_.front();
  const float scale = stbtt_ScaleForMappingEmToPixels(&f.info, static_cast<float>(pixelSize));
  m.ascent = static_cast<float>(f.ascent) * scale;
  m.descent = static_cast<float>(-f.descent) * scale;
  // Descent is negative in font units, so subtracting adds it: 1900, -500 and a gap of 100 make
  // 2500 units.
  m.lineHeight = static_cast<float>(f.ascent - f.descent + f.lineGap) * scale;
  return m;
}

void FontAtlas::wipe() {
  std::fill(pixels_.begin(), pixels_.end(), 0);
  glyphs_.clear();
  shelfX_ = shelfY_ = 1;
  shelfHeight_ = 0;
  paintWhiteBlock();
  // Every row counts as changed, since the erased glyphs must leave the uploaded copy too.
  dirtyFirst_ = 0;
  dirtyEnd_ = kSize;
  ++generation_;
}

// Fills shelves from left to right with a one-pixel gap, which keeps neighbours from bleeding into
// each other when sampled. On a fresh atlas a 10 x 12 glyph lands at (6, 1) and moves shelfX_ to
// 17; the next shelf then starts at row 14.
bool FontAtlas::place(int width, int height, int& x, int& y) {
  constexpr int kPad = 1;
  if (width + 2 * kPad > kSize || height + 2 * kPad > kSize) return false;
  if (shelfX_ + width + kPad > kSize) {
    shelfX_ = 1;
    shelfY_ += shelfHeight_ + kPad;
    shelfHeight_ = 0;
  }
  if (shelfY_ + height + kPad > kSize) return false;
  x = shelfX_;
  y = shelfY_;
  shelfX_ += width + kPad;
  shelfHeight_ = std::max(shelfHeight_, height);
  return true;
}

GlyphInfo FontAtlas::glyph(char32_t cp, int pixelSize) {
  pixelSize = std::clamp(pixelSize, kMinPixelSize, kMaxPixelSize);
  const uint64_t key = glyphKey(cp, pixelSize);
  if (auto it = glyphs_.find(key); it != glyphs_.end()) return it->second;
  GlyphInfo g;
  // Returned without being stored, so the character is looked up again once a font has been added.
  if (fonts_.empty()) return g;

  const Font* font = fonts_.front().get();
  int index = 0;
  for (const auto& f : fonts_) {
    index = stbtt_FindGlyphIndex(&f->info, static_cast<int>(cp));
    if (index != 0) {
      font = f.get();
      break;
    }
  }
  // No font has it: the first font's missing-glyph box (index 0) stands in.
  const float scale = stbtt_ScaleForMappingEmToPixels(&font->info, static_cast<float>(pixelSize));
  int advance = 0, bearing = 0;
  stbtt_GetGlyphHMetrics(&font->info, index, &advance, &bearing);
  g.advance = static_cast<float>(advance) * scale;
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  stbtt_GetGlyphBitmapBox(&font->info, index, scale, scale, &x0, &y0, &x1, &y1);
  const int w = x1 - x0, h = y1 - y0;
  if (w > 0 && h > 0) {
    int ax = 0, ay = 0;
    if (!place(w, h, ax, ay)) {
      if (!warnedFull_) {
        Log::warning("Text: the glyph atlas is full; starting it afresh");
        warnedFull_ = true;
      }
      wipe();
      // Not stored either; the caller gets the advance but nothing to draw.
      if (!place(w, h, ax, ay)) return g;
    }
    stbtt_MakeGlyphBitmap(&font->info, &pixels_[static_cast<size_t>(ay) * kSize + ax], w, h, kSize,
                          scale, scale, index);
    dirtyFirst_ = std::min(dirtyFirst_, ay);
    dirtyEnd_ = std::max(dirtyEnd_, ay + h);
    // stb measures y downwards from the baseline.
    g.left = static_cast<float>(x0);
    g.right = static_cast<float>(x1);
    // The flip to +y up turns y0 = -12 and y1 = 3 into top 12 and bottom -3.
    g.top = static_cast<float>(-y0);
    g.bottom = static_cast<float>(-y1);
    g.u0 = static_cast<float>(ax) / kSize;
    g.v0 = static_cast<float>(ay) / kSize;
    g.u1 = static_cast<float>(ax + w) / kSize;
    g.v1 = static_cast<float>(ay + h) / kSize;
    g.visible = true;
  }
  // Stored only after a possible wipe, which would have cleared it; glyphs without pixels are kept
  // as well.
  glyphs_.emplace(key, g);
  return g;
}

bool FontAtlas::takeDirtyRows(int& firstRow, int& endRow) {
  if (dirtyFirst_ >= dirtyEnd_) return false;
  firstRow = dirtyFirst_;
  endRow = dirtyEnd_;
  // An inverted range means nothing is dirty and lets the next min and max in glyph() start
  // cleanly.
  dirtyFirst_ = kSize;
  dirtyEnd_ = 0;
  return true;
}

}  // namespace rh
