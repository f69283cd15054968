#pragma once
// Fonts for UI text (stb_truetype): a Latin font and one that covers Chinese, each glyph
// rasterised on first use at a whole pixel size into one shared 8-bit atlas and kept there.
// A glyph missing from the first font comes from the next one that has it.
//
// A small white block in its corner lets the UI draw plain-coloured images from the same texture
// as text, so a screen of panels, buttons and labels needs few draws (whiteTexel()).
//
// When the atlas is full it is wiped and refilled with what is asked for next (one warning);
// that costs a frame of re-rasterising but keeps memory bounded however many sizes and
// characters the game shows.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace rh {

struct GlyphInfo {
  // The glyph's box relative to the pen on the baseline, in pixels, +y up.
  float left = 0, bottom = 0, right = 0, top = 0;
  // Its place in the atlas as texture coordinates (v = 0 is the atlas's first row).
  float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
  float advance = 0;
  bool visible = false;  // false for spaces and glyphs without pixels
};

struct FontLineMetrics {
  float ascent = 0;      // baseline to the top of the tallest letters, pixels
  float descent = 0;     // baseline to the bottom, pixels (positive)
  float lineHeight = 0;  // baseline to baseline
};

class FontAtlas {
 public:
  static constexpr int kSize = 2048;
  static constexpr int kMinPixelSize = 4;
  static constexpr int kMaxPixelSize = 256;

  FontAtlas();
  ~FontAtlas();
  FontAtlas(const FontAtlas&) = delete;
  FontAtlas& operator=(const FontAtlas&) = delete;

  // The default fonts: assets/fonts/ first, then the system's (DejaVu Sans for Latin, WenQuanYi
  // Micro Hei for Chinese). False with `error` when no font at all could be read.
  bool loadDefaultFonts(const std::string& assetsDir, std::string& error);
  // Adds a font file (.ttf, or the first face of a .ttc) to the end of the fallback chain.
  bool addFontFile(const std::string& path, std::string& error);
  size_t fontCount() const { return fonts_.size(); }
  // Whether any loaded font has a glyph for `cp`.
  bool covers(char32_t cp) const;

  // The glyph for `cp` at `pixelSize` (clamped to the supported sizes), rasterised now if new.
  GlyphInfo glyph(char32_t cp, int pixelSize);
  FontLineMetrics lineMetrics(int pixelSize) const;

  // Texture coordinates of a texel whose whole neighbourhood is white (coverage 1): sampled
  // there, the atlas draws a plain colour.
  static constexpr int kWhiteBlock = 4;  // pixels square, at (1, 1)
  static constexpr float whiteTexel() {
    return (1.0f + static_cast<float>(kWhiteBlock) * 0.5f) / static_cast<float>(kSize);
  }

  // The atlas pixels (kSize x kSize, one byte each) and the rows changed since the last call;
  // false when nothing changed.
  const uint8_t* pixels() const { return pixels_.data(); }
  bool takeDirtyRows(int& firstRow, int& endRow);
  // Bumped whenever the atlas is wiped.
  uint32_t generation() const { return generation_; }
  size_t glyphCount() const { return glyphs_.size(); }

 private:
  struct Font;

  void wipe();
  void paintWhiteBlock();
  bool place(int width, int height, int& x, int& y);

  std::vector<std::unique_ptr<Font>> fonts_;
  std::vector<uint8_t> pixels_;
  std::unordered_map<uint64_t, GlyphInfo> glyphs_;
  int shelfX_ = 1, shelfY_ = 1, shelfHeight_ = 0;
  int dirtyFirst_ = kSize, dirtyEnd_ = 0;
  uint32_t generation_ = 0;
  bool warnedFull_ = false;
};

}  // namespace rh
