#pragma once
// A sprite drawn in the element's rect, tinted by its colour; optionally only partly filled
// (health bars, cooldown rings). Switching the component off hides it.

#include <array>
#include <memory>

#include "platform/assets/texture.h"
#include "platform/ui/graphic.h"

namespace rh {

enum class ImageType { Simple, Filled };
template <>
struct EnumNames<ImageType> {
  static constexpr std::array names{"Simple", "Filled"};
};

// Horizontal fills from the left, Vertical from the bottom, Radial360 clockwise from the top.
enum class FillMethod { Horizontal, Vertical, Radial360 };
template <>
struct EnumNames<FillMethod> {
  static constexpr std::array names{"Horizontal", "Vertical", "Radial360"};
};

class Image : public UiGraphic {
 public:
  std::shared_ptr<Sprite> sprite;  // null draws a plain rect in the colour
  ImageType imageType = ImageType::Simple;
  FillMethod fillMethod = FillMethod::Horizontal;

  static void describe(FieldTable<Image>& f) {
    describeGraphic(f);
    f.field("sprite", &Image::sprite);
    f.field("imageType", &Image::imageType);
    f.field("fillMethod", &Image::fillMethod);
    f.property<float>("fillAmount", &Image::fillAmount, &Image::setFillAmount);
  }

  float fillAmount() const { return fillAmount_; }
  // Clamped to 0..1; NaN is refused with a warning.
  void setFillAmount(float amount);

  // The part of `rect` a Filled image covers for the linear fill methods; the whole rect for
  // Simple images and for radial fills (the renderer cuts the radial wedge itself).
  ScreenRect filledRect(const ScreenRect& rect) const;

 private:
  float fillAmount_ = 1.0f;
};

}  // namespace rh
