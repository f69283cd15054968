#pragma once
// A text label: a UTF-8 string drawn in the element's rect with a font, size, colour and
// alignment. Layout of the glyphs is the renderer's job.

#include <array>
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

  static void describe(FieldTable<Text>& f) {
    describeGraphic(f);
    f.field("text", &Text::text);
    f.field("fontSize", &Text::fontSize);
    f.field("alignment", &Text::alignment);
    f.field("fontName", &Text::fontName);
  }

  // The text's code points, appended to `out` (see decodeUtf8 for broken input).
  void codePoints(std::vector<char32_t>& out) const;
};

}  // namespace rh
