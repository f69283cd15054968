/*
 * Checks how UI rects turn into screen pixels. A canvas takes its scale from the Screen, and a
 * UiRect works out its own rect from its parent's rect, its anchors, pivot, position, size and
 * local scale. Pixels count from the bottom left with y upwards, and the expected numbers assume
 * the default 1280 x 720 screen unless a test resizes it. The tests change fields or the screen
 * and ask for the rect again straight away, without running a frame. The last ones cover the
 * Screen service's own limits and its late creation.
 */
#include <gtest/gtest.h>

#include <memory>

#include "platform/engine/engine.h"
#include "platform/log/log.h"
#include "platform/ui/canvas.h"
#include "platform/ui/screen.h"
#include "platform/ui/ui_rect.h"
#include "platform/ui/ui_test_scene.h"

namespace rh {
namespace {

void expectRect(const ScreenRect& r, float x, float y, float w, float h) {
  EXPECT_FLOAT_EQ(r.x, x);
  EXPECT_FLOAT_EQ(r.y, y);
  EXPECT_FLOAT_EQ(r.width, w);
  EXPECT_FLOAT_EQ(r.height, h);
}

// The cases fill these fields by position, so their order matters. The size is added to the span
// between the anchors and can be negative; it equals the element's size only where the anchors
// meet.
struct RectCase {
  const char* name;
  glm::vec2 anchorMin, anchorMax, pivot, position, size;
  float scale;
  ScreenRect expected;
};

// The pivot sits at the anchors' reference point plus the position, and the rect is laid out
// around it. In "stretched with margins" the size is 1280 - 20 by 720 - 40, or 1260 x 680, and
// centring that on (640, 360) puts its corner at (10, 20). In "mirrored" the rect runs from the
// pivot at (640, 360) down and left, so its corner is (540, 260) and its extent stays positive.
TEST(UiLayout, RectFromAnchorsPivotPositionSizeAndScale) {
  const RectCase cases[] = {
      {"centred",
       {0.5f, 0.5f},
       {0.5f, 0.5f},
       {0.5f, 0.5f},
       {0, 0},
       {100, 100},
       1,
       {590, 310, 100, 100}},
      {"stretched with margins",
       {0, 0},
       {1, 1},
       {0.5f, 0.5f},
       {0, 0},
       {-20, -40},
       1,
       {10, 20, 1260, 680}},
      {"top-right corner, pivot bottom-left",
       {1, 1},
       {1, 1},
       {0, 0},
       {-110, -60},
       {100, 50},
       1,
       {1170, 660, 100, 50}},
      {"pivot top-right", {0, 0}, {0, 0}, {1, 1}, {300, 200}, {100, 50}, 1, {200, 150, 100, 50}},
      {"bottom strip", {0, 0}, {1, 0}, {0.5f, 0}, {0, 10}, {0, 80}, 1, {0, 10, 1280, 80}},
      {"scaled around the pivot",
       {0.5f, 0.5f},
       {0.5f, 0.5f},
       {0.5f, 0.5f},
       {0, 0},
       {100, 100},
       2,
       {540, 260, 200, 200}},
      {"mirrored keeps a positive extent",
       {0.5f, 0.5f},
       {0.5f, 0.5f},
       {0, 0},
       {0, 0},
       {100, 100},
       -1,
       {540, 260, 100, 100}},
  };
  for (const RectCase& c : cases) {
    SCOPED_TRACE(c.name);
    Engine engine;
    SceneObject& canvas = test::addCanvas(engine);
    SceneObject& o = engine.createObject("Element", &canvas);
    o.transform().setLocalScale(glm::vec3(c.scale, c.scale, 1));
    UiRect* r = o.addComponent<UiRect>();
    r->anchorMin = c.anchorMin;
    r->anchorMax = c.anchorMax;
    r->pivot = c.pivot;
    r->anchoredPosition = c.position;
    r->sizeDelta = c.size;
    expectRect(r->screenRect(), c.expected.x, c.expected.y, c.expected.width, c.expected.height);
  }
}

TEST(UiLayout, ChildrenLayOutInsideTheirParentAndInheritItsScale) {
  Engine engine;
  SceneObject& canvas = test::addCanvas(engine);
  SceneObject& panel = test::addPanel(engine, canvas, "Panel", {100, 100}, {200, 100});
  SceneObject& child = test::addPanel(engine, panel, "Child", {10, 20}, {50, 30});
  // Positions count from the parent's corner: 100 + 10 and 100 + 20.
  expectRect(child.getComponent<UiRect>()->screenRect(), 110, 120, 50, 30);

  // Scaling the panel about its bottom-left pivot doubles the child's offset and size.
  panel.transform().setLocalScale({2, 2, 1});
  expectRect(child.getComponent<UiRect>()->screenRect(), 120, 140, 100, 60);
  EXPECT_EQ(child.getComponent<UiRect>()->parentUnitScale(), glm::vec2(2.0f));

  // An object without a UiRect in between passes the panel's rect through.
  SceneObject& group = engine.createObject("Group", &panel);
  // Same numbers as the child, so the same rect is expected if the group in between adds nothing.
  SceneObject& grandchild = test::addPanel(engine, group, "Grandchild", {10, 20}, {50, 30});
  expectRect(grandchild.getComponent<UiRect>()->screenRect(), 120, 140, 100, 60);
}

TEST(UiLayout, CanvasScalesWithTheScreen) {
  Engine engine;
  SceneObject& canvasObject = test::addCanvas(engine);
  Canvas* canvas = canvasObject.getComponent<Canvas>();
  SceneObject& o = engine.createObject("Centred", &canvasObject);
  UiRect* r = o.addComponent<UiRect>();  // 100 x 100 at the centre by default

  // The scale doubles while the canvas keeps its size of 1280 x 720 in its own units. The default
  // element becomes 200 pixels wide around the new centre (1280, 720), which puts its corner at
  // (1180, 620).
  Screen::of(engine).setSize(2560, 1440);  // twice the reference resolution
  EXPECT_FLOAT_EQ(canvas->pixelScale(), 2.0f);
  EXPECT_EQ(canvas->size(), glm::vec2(1280, 720));
  expectRect(r->screenRect(), 1180, 620, 200, 200);

  // A wider screen, matched halfway between width (x2) and height (x1): sqrt(2).
  Screen::of(engine).setSize(2560, 720);
  // The blend multiplies instead of averaging: half of x2 and half of x1 give 1.414, where a plain
  // mean would give 1.5.
  EXPECT_NEAR(canvas->pixelScale(), std::sqrt(2.0f), 1e-5f);
  // At 1 the height alone counts, and 720 is the reference height.
  canvas->matchWidthOrHeight = 1.0f;
  EXPECT_FLOAT_EQ(canvas->pixelScale(), 1.0f);

  // In this mode the screen size no longer affects the scale. The element is 100 x 1.5 = 150 wide
  // around the centre (1280, 360).
  canvas->scaleMode = CanvasScaleMode::ConstantPixelSize;
  canvas->scaleFactor = 1.5f;
  EXPECT_FLOAT_EQ(canvas->pixelScale(), 1.5f);
  expectRect(r->screenRect(), 1280 - 75, 360 - 75, 150, 150);
}

TEST(UiLayout, ScreenRefusesBadSizes) {
  Engine engine;
  Screen& screen = Screen::of(engine);
  EXPECT_EQ(screen.width(), 1280);
  EXPECT_EQ(screen.height(), 720);
  EXPECT_FLOAT_EQ(screen.dpi(), 160.0f);
  ScopedLogCapture log;
  // One bad dimension refuses the whole call, and each of the two refusals writes one log entry.
  EXPECT_FALSE(screen.setSize(0, 720));
  EXPECT_FALSE(screen.setDpi(-1.0f));
  EXPECT_EQ(screen.width(), 1280);
  EXPECT_FLOAT_EQ(screen.dpi(), 160.0f);
  EXPECT_EQ(log->entries().size(), 2u);
}

// Services install themselves on first use, which may be inside another system's hook.
struct LateScreenReader : EngineSystem {
  // Zero until the hook runs, so a hook that was skipped would fail the test.
  int width = 0;
  void onFrameBegin(Engine& e) override { width = Screen::of(e).width(); }
};

TEST(UiLayout, ScreenCanBeFirstUsedInsideASystemHook) {
  Engine engine;
  auto reader = std::make_unique<LateScreenReader>();
  // Taken before the move empties the unique_ptr. The engine owns the reader from then on and must
  // outlive this pointer.
  LateScreenReader* r = reader.get();
  engine.addSystem(std::move(reader));
  // Creating the Screen inside the hook adds a system while the engine is going through its
  // systems, which must not upset that pass. The second frame runs with the new system in place.
  engine.runFrames(2, 0.01);
  EXPECT_EQ(r->width, 1280);
}

}  // namespace
}  // namespace rh
