#pragma once
// A text label: a UTF-8 string drawn in the element's rect with a font, size, colour and
// alignment. Layout of the glyphs is the renderer's job.
//
// `text` is what the game writes, reads and compares; players see it through the engine's
// string table (shownText), looked up again only when `text` or the language changes.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/ui/graphic.h"

namespace rh {

enum class TextAlignment {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight
};
template <>
struct EnumNames<TextAlignment> {
  static constexpr std::array names{"UpperLeft",  "UpperCenter",  "UpperRight",
                                    "MiddleLeft", "MiddleCenter", "MiddleRight",
                                    "LowerLeft",  "LowerCenter",  "LowerRight"};
};

class Text : public UiGraphic {
 public:
  std::string text;  // UTF-8
  int fontSize = 14;
  TextAlignment alignment = TextAlignment::UpperLeft;
  std::string fontName;  // empty: the default font
  // How many code points of `text` are drawn; -1 draws them all (a typewriter counts it up).
  int visibleCharacters = -1;

  static void describe(FieldTable<Text>& f) {
    describeGraphic(f);
    f.field("text", &Text::text);
    f.field("fontSize", &Text::fontSize);
    f.field("alignment", &Text::alignment);
    f.field("fontName", &Text::fontName);
    f.field("visibleCharacters", &Text::visibleCharacters);
  }

  // What players read: `text` in the current language.
  const std::string& shownText() const;
  // The shown text's code points drawn (all of them, or the first visibleCharacters), appended
  // to `out` (see decodeUtf8 for broken input).
  void codePoints(std::vector<char32_t>& out) const;

 private:
  mutable std::string shownFor_;  // the `text` that shown_ was looked up for
  mutable std::string shown_;
  mutable uint32_t shownGeneration_ = 0;  // of the string table; 0: never looked up
};

}  // namespace rh
