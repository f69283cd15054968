#pragma once
// The screen the UI is laid out on: its size in pixels and its density. One per engine; the
// host sets it from the window or device, tests set it directly.

#include <glm/glm.hpp>

#include "platform/engine/engine_system.h"
#include "platform/ui/screen_rect.h"

namespace rh {

class Screen {
 public:
  static constexpr int kDefaultWidth = 1280;
  static constexpr int kDefaultHeight = 720;
  static constexpr float kDefaultDpi = 160.0f;

  // The engine's screen, installed on first use.
  static Screen& of(Engine& engine);

  int width() const { return width_; }
  int height() const { return height_; }
  glm::vec2 size() const { return {static_cast<float>(width_), static_cast<float>(height_)}; }
  ScreenRect rect() const { return {0.0f, 0.0f, size().x, size().y}; }
  float dpi() const { return dpi_; }

  // Sizes below one pixel and non-positive densities are refused with a warning.
  bool setSize(int width, int height);
  bool setDpi(float dpi);

  // Whether the screen must stay on (no sleep time-out) while the game runs. The window host
  // keeps the system's screen saver off while it is set; a headless run has no screen.
  bool keepAwake() const { return keepAwake_; }
  void setKeepAwake(bool keepAwake) { keepAwake_ = keepAwake; }

 private:
  int width_ = kDefaultWidth;
  int height_ = kDefaultHeight;
  float dpi_ = kDefaultDpi;
  bool keepAwake_ = false;
};

}  // namespace rh
