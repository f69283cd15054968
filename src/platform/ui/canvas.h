#pragma once
// The root of a UI tree: maps its layout units to screen pixels and orders whole trees against
// each other (a higher sort order draws on top and is hit first).
//
// A canvas nested under another canvas is laid out like any other element of the outer tree;
// only the outermost canvas's sort order and scaling count.

#include <array>
#include <glm/glm.hpp>

#include "platform/engine/component.h"
#include "platform/engine/fields.h"
#include "platform/ui/screen_rect.h"

namespace rh {

// Screen space is the only mode the UI knows: the canvas covers the whole screen, drawn over
// the 3D view.
enum class CanvasRenderMode { ScreenSpace };
template <>
struct EnumNames<CanvasRenderMode> {
  static constexpr std::array names{"ScreenSpace"};
};

// ConstantPixelSize: one unit is scaleFactor pixels. ScaleWithScreenSize: the reference
// resolution is stretched to the screen, blending between matching its width (0) and its
// height (1), then multiplied by scaleFactor.
enum class CanvasScaleMode { ConstantPixelSize, ScaleWithScreenSize };
template <>
struct EnumNames<CanvasScaleMode> {
  static constexpr std::array names{"ConstantPixelSize", "ScaleWithScreenSize"};
};

class Canvas : public Component {
 public:
  float scaleFactor = 1.0f;
  int sortOrder = 0;
  glm::vec2 referenceResolution{1280.0f, 720.0f};
  CanvasRenderMode renderMode = CanvasRenderMode::ScreenSpace;
  CanvasScaleMode scaleMode = CanvasScaleMode::ScaleWithScreenSize;
  float matchWidthOrHeight = 0.5f;

  static void describe(FieldTable<Canvas>& f) {
    f.field("scaleFactor", &Canvas::scaleFactor);
    f.field("sortOrder", &Canvas::sortOrder);
    f.field("referenceResolution", &Canvas::referenceResolution);
    f.field("renderMode", &Canvas::renderMode);
    f.field("scaleMode", &Canvas::scaleMode);
    f.field("matchWidthOrHeight", &Canvas::matchWidthOrHeight);
  }

  // Pixels per layout unit on the current screen (never zero or negative).
  float pixelScale() const;
  // The whole screen; the canvas's children lay out inside it.
  ScreenRect screenRect() const;
  // The canvas size in layout units (1280 x 720 on a 1280 x 720 screen at scale 1).
  glm::vec2 size() const;
  // False for a canvas nested under another one.
  bool isRoot() const;
};

}  // namespace rh
