#pragma once
// A texture drawn in the element's rect through a UV window (minimap, render targets, video).

#include <glm/glm.hpp>
#include <memory>

#include "platform/assets/texture.h"
#include "platform/ui/graphic.h"

namespace rh {

class RawImage : public UiGraphic {
 public:
  std::shared_ptr<Texture> texture;          // null draws a plain rect in the colour
  glm::vec4 uvRect{0.0f, 0.0f, 1.0f, 1.0f};  // x, y, width, height in texture space

  static void describe(FieldTable<RawImage>& f) {
    describeGraphic(f);
    f.field("texture", &RawImage::texture);
    f.field("uvRect", &RawImage::uvRect);
  }
};

}  // namespace rh
