// The UI drawn over the world on the offscreen driver: text where a Text is (Latin and Chinese),
// images with fills, canvas group alpha, and the draw order.

#include "platform/ui/canvas_group.h"
#include "platform/ui/raw_image.h"
#include "window_test_support.h"

namespace rh::window_test {
namespace {

class UiDraw : public WindowTest {
 protected:
  // A black backdrop over the whole screen, so anything drawn on it shows.
  SceneObject& backdrop() {
    SceneObject& canvas = addCanvas();
    SceneObject& panel = addElement(engine(), canvas, "Backdrop", 0, 0, kWidth, kHeight);
    panel.addComponent<Image>()->colour = {0, 0, 0, 1};
    return canvas;
  }
  Text& addText(SceneObject& canvas, const char* text, float x, float y, float w, float h) {
    SceneObject& o = addElement(engine(), canvas, "Label", x, y, w, h);
    Text* t = o.addComponent<Text>();
    t->text = text;
    t->fontSize = 32;
    t->alignment = TextAlignment::MiddleCenter;
    return *t;
  }
  // Pixels brighter than mid grey in [x0, x1) x [y0, y1).
  int brightPixels(int x0, int y0, int x1, int y1) const {
    int n = 0;
    for (int y = y0; y < y1; ++y) {
      for (int x = x0; x < x1; ++x) n += pixel(x, y).r > 128 ? 1 : 0;
    }
    return n;
  }
};

TEST_F(UiDraw, TextDrawsGlyphPixelsInsideItsRectOnly) {
  struct Case {
    const char* text;
  };
  for (const Case& c : {Case{"Razehold"}, Case{"拆房子"}}) {
    engine().loadSceneFromText("Empty", R"({"objects": []})");
    SceneObject& canvas = backdrop();
    addText(canvas, c.text, 100, 100, 160, 60);
    renderFrame();
    EXPECT_GT(brightPixels(100, 100, 260, 160), 150) << c.text;
    EXPECT_EQ(brightPixels(0, 0, kWidth, 95), 0) << c.text << ": below the rect";
    EXPECT_EQ(brightPixels(0, 165, kWidth, kHeight), 0) << c.text << ": above the rect";
    EXPECT_EQ(brightPixels(0, 0, 95, kHeight), 0) << c.text << ": left of the rect";
    EXPECT_GT(view().uiStats().glyphs, 0);
  }
}

TEST_F(UiDraw, TextFollowsItsColourAndNothingIsDrawnForAnEmptyString) {
  SceneObject& canvas = backdrop();
  Text& label = addText(canvas, "", 0, 0, kWidth, kHeight);
  renderFrame();
  EXPECT_EQ(brightPixels(0, 0, kWidth, kHeight), 0);
  label.text = "HHHH";
  label.colour = {0, 1, 0, 1};
  renderFrame();
  int green = 0;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const Rgb p = pixel(x, y);
      green += p.g > 200 && p.r < 30 && p.b < 30 ? 1 : 0;
    }
  }
  EXPECT_GT(green, 100);
}

TEST_F(UiDraw, ImagesFillTheirRectByTypeAndTheGroupAlphaFadesThem) {
  SceneObject& canvas = backdrop();
  SceneObject& bar = addElement(engine(), canvas, "Bar", 0, 0, 200, 40);
  Image* fill = bar.addComponent<Image>();
  fill->colour = {1, 0, 0, 1};
  fill->imageType = ImageType::Filled;
  fill->fillMethod = FillMethod::Horizontal;
  fill->setFillAmount(0.25f);
  SceneObject& ring = addElement(engine(), canvas, "Ring", 200, 100, 100, 100);
  Image* radial = ring.addComponent<Image>();
  radial->colour = {0, 0, 1, 1};
  radial->imageType = ImageType::Filled;
  radial->fillMethod = FillMethod::Radial360;
  radial->setFillAmount(0.25f);
  SceneObject& faded = addElement(engine(), canvas, "Faded", 0, 200, 40, 40);
  faded.addComponent<Image>()->colour = {1, 1, 1, 1};
  faded.addComponent<CanvasGroup>()->alpha = 0.5f;
  renderFrame();

  EXPECT_EQ(pixel(10, 20), toRgb({1, 0, 0}));
  EXPECT_EQ(pixel(45, 20), toRgb({1, 0, 0}));
  EXPECT_EQ(pixel(55, 20), toRgb({0, 0, 0})) << "a quarter of 200 pixels is filled";
  // A quarter turn clockwise from the top: the top-right quarter of the ring only.
  EXPECT_EQ(pixel(275, 175), toRgb({0, 0, 1}));
  EXPECT_EQ(pixel(225, 175), toRgb({0, 0, 0}));
  EXPECT_EQ(pixel(275, 125), toRgb({0, 0, 0}));
  EXPECT_TRUE(near(pixel(20, 220), toRgb({0.5f, 0.5f, 0.5f})));
}

TEST_F(UiDraw, SpritesAndRawImagesShowTheirRegionTheRightWayUp) {
  SceneObject& canvas = backdrop();
  const auto texture = quadrantTexture();
  auto sprite = std::make_shared<Sprite>();
  sprite->texture = texture;
  sprite->rect = {0.0f, 0.0f, 0.5f, 0.5f};  // the bottom-left texel
  SceneObject& a = addElement(engine(), canvas, "Sprite", 0, 0, 60, 60);
  a.addComponent<Image>()->sprite = sprite;
  SceneObject& b = addElement(engine(), canvas, "Raw", 100, 0, 60, 60);
  RawImage* raw = b.addComponent<RawImage>();
  raw->texture = texture;
  raw->uvRect = {0.5f, 0.5f, 0.5f, 0.5f};  // the top-right texel
  SceneObject& c = addElement(engine(), canvas, "Whole", 200, 0, 60, 60);
  c.addComponent<RawImage>()->texture = texture;
  renderFrame();
  // Pixel centres lie a little off the texel's, so filtering blends in a few levels.
  EXPECT_TRUE(near(pixel(30, 30), toRgb({0, 0, 1}), 8));
  EXPECT_TRUE(near(pixel(130, 30), toRgb({0, 1, 0}), 8));
  // The whole texture: each corner its own texel's colour, with nothing of the opposite edge
  // wrapped in.
  EXPECT_TRUE(near(pixel(203, 57), toRgb({1, 0, 0}), 8));
  EXPECT_TRUE(near(pixel(257, 57), toRgb({0, 1, 0}), 8));
  EXPECT_TRUE(near(pixel(203, 3), toRgb({0, 0, 1}), 8));
  EXPECT_TRUE(near(pixel(257, 3), toRgb({1, 1, 1}), 8));
}

TEST_F(UiDraw, LaterItemsDrawOverEarlierOnesAndAHigherCanvasOverALowerOne) {
  SceneObject& low = addCanvas();
  SceneObject& high = addCanvas();
  high.getComponent<Canvas>()->sortOrder = 1;
  // Created first, but on the higher canvas.
  addElement(engine(), high, "Top", 0, 0, 50, 50).addComponent<Image>()->colour = {0, 1, 0, 1};
  addElement(engine(), low, "Under", 0, 0, 100, 100).addComponent<Image>()->colour = {1, 0, 0, 1};
  addElement(engine(), low, "Over", 80, 80, 40, 40).addComponent<Image>()->colour = {0, 0, 1, 1};
  renderFrame();
  EXPECT_EQ(pixel(10, 10), toRgb({0, 1, 0}));
  EXPECT_EQ(pixel(70, 70), toRgb({1, 0, 0}));
  EXPECT_EQ(pixel(90, 90), toRgb({0, 0, 1}));
}

// What an opaque image covers is skipped, and only that: an image wholly under a later opaque
// panel, everything (the world included) under an opaque image over the whole screen. Images
// reaching out of the panel, texts, and anything under a see-through cover still draw.
TEST_F(UiDraw, WhatAnOpaqueImageCoversIsNotDrawnAndNothingElse) {
  addCamera("Camera", {0, 0, -5});
  addBox("Wall", {0, 0, 2}, {20, 20, 1}, unlit({1, 0, 0}));
  SceneObject& canvas = addCanvas();
  addElement(engine(), canvas, "Under", 20, 20, 40, 40).addComponent<Image>()->colour = {0, 1, 0,
                                                                                         1};
  addElement(engine(), canvas, "Reaching", 180, 100, 60, 40).addComponent<Image>()->colour = {1, 1,
                                                                                              1, 1};
  addText(canvas, "HHHH", 20, 100, 100, 50);  // under the panel, but a text: drawn
  Image* panel = addElement(engine(), canvas, "Panel", 10, 10, 200, 150).addComponent<Image>();
  panel->colour = {0, 0, 1, 1};
  SceneObject& on = addElement(engine(), canvas, "OnPanel", 40, 40, 40, 40);
  on.addComponent<Image>()->colour = {1, 1, 0, 1};
  renderFrame();
  EXPECT_FALSE(view().sceneStats().worldHidden);
  EXPECT_EQ(pixel(300, 200), toRgb({1, 0, 0})) << "the world";
  EXPECT_EQ(pixel(30, 30), toRgb({0, 0, 1})) << "the panel over the covered image";
  EXPECT_EQ(pixel(60, 60), toRgb({1, 1, 0})) << "the image on the panel";
  EXPECT_EQ(pixel(230, 120), toRgb({1, 1, 1})) << "the image reaching out of the panel";
  EXPECT_EQ(view().uiStats().hidden, 1);

  // A panel that is not quite opaque covers nothing.
  panel->colour = {0, 0, 1, 0.98f};
  renderFrame();
  EXPECT_EQ(view().uiStats().hidden, 0);
  EXPECT_NE(pixel(30, 30), toRgb({0, 0, 1})) << "the image under it shows through a little";

  // A whole-screen cover: nothing under it, not even the world, and the picture is the cover.
  panel->colour = {0, 0, 1, 1};
  Image* cover = addElement(engine(), canvas, "Cover", 0, 0, kWidth, kHeight).addComponent<Image>();
  cover->colour = {0.2f, 0.2f, 0.2f, 1};
  renderFrame();
  EXPECT_TRUE(view().sceneStats().worldHidden);
  EXPECT_EQ(view().uiStats().hidden, 5);
  EXPECT_EQ(pixel(300, 200), toRgb({0.2f, 0.2f, 0.2f}));
  EXPECT_EQ(pixel(60, 60), toRgb({0.2f, 0.2f, 0.2f}));

  // A cover whose texture has a see-through texel is no cover.
  auto texture = std::make_shared<Texture>();
  texture->setName("holed");
  texture->width = 2;
  texture->height = 1;
  texture->rgba = {255, 255, 255, 255, 255, 255, 255, 0};
  auto sprite = std::make_shared<Sprite>();
  sprite->texture = texture;
  cover->sprite = sprite;
  renderFrame();
  EXPECT_FALSE(view().sceneStats().worldHidden);
  EXPECT_EQ(view().uiStats().hidden, 1);
}

// A screen of buttons (plain images with labels) is one draw: plain-coloured images come from the
// glyph atlas like the texts. A one-texel texture still tints; a sprite with art gets a draw of
// its own.
TEST_F(UiDraw, PlainImagesAndTextsShareOneDrawAndKeepTheirColours) {
  SceneObject& canvas = addCanvas();
  auto red = std::make_shared<Sprite>();
  red->texture = Texture::solid("red", {1, 0, 0, 1});
  for (int i = 0; i < 4; ++i) {
    const float x = 10.0f + 75.0f * static_cast<float>(i);
    Image* button = addElement(engine(), canvas, "Button", x, 10, 70, 40).addComponent<Image>();
    button->colour = i % 2 == 0 ? glm::vec4(0, 0, 1, 1) : glm::vec4(1, 1, 1, 1);
    if (i % 2 == 1) button->sprite = red;
    addText(canvas, "OK", x, 60, 70, 40);
  }
  renderFrame();
  EXPECT_EQ(view().uiStats().drawCalls, 1);
  EXPECT_EQ(pixel(20, 15), toRgb({0, 0, 1}));
  EXPECT_EQ(pixel(95, 15), toRgb({1, 0, 0})) << "the one-texel texture's colour";
  EXPECT_GT(brightPixels(10, 60, 310, 100), 50) << "the labels";

  auto art = std::make_shared<Sprite>();
  art->texture = quadrantTexture();
  addElement(engine(), canvas, "Art", 10, 150, 60, 60).addComponent<Image>()->sprite = art;
  renderFrame();
  EXPECT_EQ(view().uiStats().drawCalls, 2);
}

// A large see-through plain image (the dimming behind a dialog) keeps its place in the order: it
// darkens what was drawn before it (the world, a button, a picture) and not what comes after (the
// dialog's button). On a software renderer it is folded into the world's copy and not drawn at
// all, unless a picture before it would need a colour its texture cannot be given (a dimming
// that is not black).
TEST_F(UiDraw, ASeeThroughImageOverTheScreenDimsWhatIsUnderItOnly) {
  struct Case {
    glm::vec4 dim;
    bool picture;  // a textured image under the dimming
    bool folded;   // on a software renderer
  };
  const Case cases[] = {{{0, 0, 0, 0.5f}, false, true},
                        {{0, 0, 0, 0.6f}, true, true},
                        {{0.2f, 0.6f, 1.0f, 0.25f}, false, true},
                        {{0.2f, 0.6f, 1.0f, 0.25f}, true, false}};
  Camera& camera = addCamera("Camera", {0, 0, -5});
  camera.clearMode = CameraClearMode::SolidColor;
  camera.clearColor = {1, 1, 1, 1};
  SceneObject& canvas = addCanvas();
  addElement(engine(), canvas, "Under", 10, 10, 60, 40).addComponent<Image>()->colour = {1, 0, 0,
                                                                                         1};
  auto art = std::make_shared<Sprite>();
  art->texture = quadrantTexture();
  SceneObject& picture = addElement(engine(), canvas, "Art", 200, 10, 60, 60);
  picture.addComponent<Image>()->sprite = art;
  Image* dimming = addElement(engine(), canvas, "Dim", 0, 0, kWidth, kHeight).addComponent<Image>();
  addElement(engine(), canvas, "Over", 100, 10, 60, 40).addComponent<Image>()->colour = {0, 0, 1,
                                                                                         1};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "dim " << c.dim.r << " " << c.dim.g << " " << c.dim.b << " "
                                    << c.dim.a << (c.picture ? ", picture" : ""));
    picture.setActive(c.picture);
    dimming->colour = c.dim;
    renderFrame();
    const glm::vec3 dim(c.dim);
    auto dimmed = [&](glm::vec3 colour) { return toRgb(glm::mix(colour, dim, c.dim.a)); };
    EXPECT_TRUE(near(pixel(160, 200), dimmed({1, 1, 1}))) << "the world under it";
    EXPECT_TRUE(near(pixel(30, 30), dimmed({1, 0, 0}))) << "the button under it";
    EXPECT_EQ(pixel(130, 30), toRgb({0, 0, 1})) << "the button over it";
    if (c.picture) {
      EXPECT_TRUE(near(pixel(210, 20), dimmed({0, 0, 1}))) << "the picture's blue texel";
      EXPECT_TRUE(near(pixel(250, 60), dimmed({0, 1, 0}))) << "the picture's green texel";
    }
    const bool folded = c.folded && view().softwareRenderer();
    EXPECT_EQ(view().uiStats().faded, folded ? 1 : 0);
  }
}

// A software renderer leaves the world's picture out where the largest opaque image will be
// drawn: the two must meet without a gap, at fractional edges too, dimmed or not. The picture
// starts magenta (a whole-screen cover), so any pixel neither drawn by the world nor by the
// panel would show it.
TEST_F(UiDraw, TheWorldAndAnOpaquePanelOverItLeaveNoPixelUndrawn) {
  Camera& camera = addCamera("Camera", {0, 0, -5});
  camera.clearMode = CameraClearMode::SolidColor;
  camera.clearColor = {0, 1, 0, 1};
  SceneObject& canvas = addCanvas();
  Image* dimming = addElement(engine(), canvas, "Dim", 0, 0, kWidth, kHeight).addComponent<Image>();
  Image* panel =
      addElement(engine(), canvas, "Panel", 40.7f, 30.25f, 150.3f, 100.6f).addComponent<Image>();
  panel->colour = {0, 0, 1, 1};
  SceneObject& cover = addElement(engine(), canvas, "Cover", 0, 0, kWidth, kHeight);
  cover.addComponent<Image>()->colour = {1, 0, 1, 1};
  for (float dim : {0.0f, 0.5f}) {
    SCOPED_TRACE(testing::Message() << "dimmed by " << dim);
    cover.setActive(true);
    renderFrame();
    ASSERT_EQ(centrePixel(), (Rgb{255, 0, 255}));
    cover.setActive(false);
    dimming->colour = {0, 0, 0, dim};
    renderFrame();
    const Rgb world = toRgb({0, 1 - dim, 0});
    int undrawn = 0, inPanel = 0;
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) {
        const Rgb c = pixel(x, y);
        if (c == Rgb{0, 0, 255}) {
          ++inPanel;
        } else if (!near(c, world, 1)) {
          ++undrawn;
        }
      }
    }
    EXPECT_EQ(undrawn, 0);
    EXPECT_EQ(inPanel, 150 * 101) << "pixel centres inside the panel's rect";
    EXPECT_EQ(pixel(40, 80), world);
    EXPECT_EQ(pixel(41, 80), (Rgb{0, 0, 255}));
  }
}

}  // namespace
}  // namespace rh::window_test
