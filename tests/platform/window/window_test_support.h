#pragma once
// Shared pieces of the window tests: an offscreen window with a game view on an engine, scene
// building helpers, and reading back pixels (origin bottom-left, like screen positions).

#include <gtest/gtest.h>

#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <vector>

#include "platform/assets/texture.h"
#include "platform/engine/engine.h"
#include "platform/log/log.h"
#include "platform/media/camera.h"
#include "platform/media/material.h"
#include "platform/media/mesh.h"
#include "platform/media/mesh_renderer.h"
#include "platform/media/quality_settings.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_rect.h"
#include "platform/window/game_view.h"
#include "platform/window/gl_window.h"

namespace rh::window_test {

inline constexpr double kFrame = 1.0 / 60.0;

// 8-bit colour channels as the framebuffer holds them.
struct Rgb {
  int r = 0, g = 0, b = 0;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

inline Rgb toRgb(glm::vec3 c) {
  auto channel = [](float v) {
    return static_cast<int>(glm::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
  };
  return {channel(c.r), channel(c.g), channel(c.b)};
}

inline std::ostream& operator<<(std::ostream& os, const Rgb& c) {
  return os << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}

// Within `tolerance` per channel (rounding differs a little between drivers).
inline ::testing::AssertionResult near(const Rgb& actual, const Rgb& expected, int tolerance = 3) {
  if (std::abs(actual.r - expected.r) <= tolerance &&
      std::abs(actual.g - expected.g) <= tolerance &&
      std::abs(actual.b - expected.b) <= tolerance) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure()
         << actual << " is not within " << tolerance << " of " << expected;
}

class WindowTest : public ::testing::Test {
 protected:
  static constexpr int kWidth = 320;
  static constexpr int kHeight = 240;

  // The kind of context the fixture asks for.
  virtual GlApi api() const { return GlApi::Any; }

  void SetUp() override {
    WindowConfig config;
    config.width = kWidth;
    config.height = kHeight;
    config.offscreen = true;
    config.vsync = false;
    config.api = api();
    std::string error;
    window_ = GlWindow::open(config, error);
    ASSERT_NE(window_, nullptr) << "no OpenGL context on the offscreen driver: " << error;
    engine_ = std::make_unique<Engine>();
    // Pictures are checked pixel by pixel at full resolution; the software renderer's automatic
    // scale is the quality tests' business.
    QualitySettings::of(*engine_).setResolutionScale(1.0f);
    view_ = std::make_unique<GameView>(*window_, *engine_);
    ASSERT_TRUE(view_->init(error)) << error;
  }
  void TearDown() override {
    view_.reset();
    engine_.reset();
    window_.reset();
  }

  Engine& engine() { return *engine_; }
  GameView& view() { return *view_; }

  // One engine frame, drawn and read back.
  void renderFrame() {
    engine().frame(kFrame);
    view().draw();
    view().readPixels(pixels_);
  }
  // {-1, -1, -1} off the picture.
  Rgb pixel(int x, int yFromBottom) const {
    if (x < 0 || x >= kWidth || yFromBottom < 0 || yFromBottom >= kHeight) return {-1, -1, -1};
    const int y = kHeight - 1 - yFromBottom;
    const size_t i = (static_cast<size_t>(y) * kWidth + static_cast<size_t>(x)) * 4;
    return {pixels_[i], pixels_[i + 1], pixels_[i + 2]};
  }
  Rgb pixelAt(glm::vec2 screen) const {
    return pixel(static_cast<int>(screen.x), static_cast<int>(screen.y));
  }
  Rgb centrePixel() const { return pixel(kWidth / 2, kHeight / 2); }

  static std::shared_ptr<Material> material(glm::vec4 colour, const char* shader = "Standard",
                                            int renderQueue = 2000) {
    auto m = std::make_shared<Material>();
    m->setName("test material");
    m->color = colour;
    m->shader = shader;
    m->renderQueue = renderQueue;
    return m;
  }
  static std::shared_ptr<Material> unlit(glm::vec3 colour) {
    return material(glm::vec4(colour, 1.0f), "Unlit");
  }

  // A camera at `position` looking along +Z.
  Camera& addCamera(const char* name, glm::vec3 position, bool main = true) {
    SceneObject& o = engine().createObject(name);
    if (main) o.setTag("MainCamera");
    o.transform().setPosition(position);
    return *o.addComponent<Camera>();
  }
  SceneObject& addBox(const char* name, glm::vec3 position, glm::vec3 scale,
                      std::shared_ptr<Material> m, int layer = 0) {
    SceneObject& o = engine().createObject(name);
    o.transform().setPosition(position);
    o.transform().setLocalScale(scale);
    o.setLayer(layer);
    o.addComponent<MeshFilter>()->mesh = cube_;
    o.addComponent<MeshRenderer>()->materials = {std::move(m)};
    return o;
  }
  glm::vec2 screenPointOf(const Camera& camera, glm::vec3 world) const {
    return glm::vec2(camera.worldToScreenPoint(world, glm::vec2(kWidth, kHeight)));
  }

  // A root canvas at one pixel per unit.
  SceneObject& addCanvas() {
    SceneObject& o = engine().createObject("Canvas");
    Canvas* c = o.addComponent<Canvas>();
    c->scaleMode = CanvasScaleMode::ConstantPixelSize;
    return o;
  }
  // A UI element covering the pixels [x, x + w) x [y, y + h) of its canvas.
  static SceneObject& addElement(Engine& engine, SceneObject& parent, const char* name, float x,
                                 float y, float w, float h) {
    SceneObject& o = engine.createObject(name, &parent);
    UiRect* r = o.addComponent<UiRect>();
    r->anchorMin = r->anchorMax = glm::vec2(0.0f);
    r->pivot = glm::vec2(0.0f);
    r->anchoredPosition = {x, y};
    r->sizeDelta = {w, h};
    return o;
  }

  // 2 x 2 texels, rows top down: red, green over blue, white.
  static std::shared_ptr<Texture> quadrantTexture() {
    auto t = std::make_shared<Texture>();
    t->setName("quadrants");
    t->width = t->height = 2;
    t->rgba = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
    return t;
  }

  std::shared_ptr<Mesh> cube_ = Mesh::makeNamed("Cube");
  std::unique_ptr<GlWindow> window_;
  std::unique_ptr<Engine> engine_;
  std::unique_ptr<GameView> view_;
  std::vector<uint8_t> pixels_;
  ScopedLogCapture log_;
};

}  // namespace rh::window_test
