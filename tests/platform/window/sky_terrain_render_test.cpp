// The gradient sky and the terrain's ground, drawn on the offscreen driver.

#include "platform/math/mathx.h"
#include "platform/media/render_settings.h"
#include "platform/media/terrain.h"
#include "window_test_support.h"

namespace rh::window_test {
namespace {

class SkyTerrainRender : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    if (HasFatalFailure()) return;
    env().ambientSkyColor = env().ambientEquatorColor = env().ambientGroundColor =
        glm::vec4(0.5f, 0.5f, 0.5f, 1.0f);
  }
  RenderSettings& env() { return RenderSettings::of(engine()); }

  // A camera at the origin turned by `pitch` degrees about X.
  Camera& camera(float pitch) {
    Camera& c = addCamera("Camera", {0, 0, 0});
    c.transform().setRotation(eulerDegreesToQuat({pitch, 0, 0}));
    return c;
  }
  // A 20 x 20 terrain centred under a camera `height` above it looking straight down, with a
  // blue sky around it.
  Terrain* groundSeenFromAbove(float height) {
    env().skybox = material({0.2f, 0.4f, 0.8f, 1.0f}, "Skybox");
    Camera& c = addCamera("Camera", {0, height, 0});
    c.transform().setRotation(eulerDegreesToQuat({90, 0, 0}));
    if (c.transform().forward().y > 0) c.transform().setRotation(eulerDegreesToQuat({-90, 0, 0}));
    viewer = &c;
    SceneObject& ground = engine().createObject("Ground");
    ground.transform().setPosition({-10, 0, -10});
    Terrain* terrain = ground.addComponent<Terrain>();
    terrain->size = {20, 20};
    return terrain;
  }

  Camera* viewer = nullptr;  // the camera groundSeenFromAbove made

  static std::shared_ptr<Texture> solid(uint8_t r, uint8_t g, uint8_t b) {
    auto t = std::make_shared<Texture>();
    t->setName("solid");
    t->width = t->height = 1;
    t->rgba = {r, g, b, 255};
    return t;
  }
};

TEST_F(SkyTerrainRender, AGradientSkyRunsFromTheHorizonUpToTheTopAndDownToTheBottomColour) {
  auto sky = material({0.9f, 0.1f, 0.1f, 1.0f}, "Skybox");
  sky->setColor("topColor", {0.0f, 0.0f, 1.0f, 1.0f});
  sky->setColor("horizonColor", {1.0f, 1.0f, 1.0f, 1.0f});
  sky->setColor("bottomColor", {0.0f, 1.0f, 0.0f, 1.0f});
  env().skybox = sky;
  Camera& c = camera(0.0f);
  // Which way a pitch turns is the transform's business: the case is picked by where the
  // camera ends up looking.
  for (float pitch : {0.0f, 90.0f, -90.0f}) {
    SCOPED_TRACE(pitch);
    c.transform().setRotation(eulerDegreesToQuat({pitch, 0, 0}));
    const float up = c.transform().forward().y;
    renderFrame();
    const Rgb expected = up > 0.5f    ? toRgb({0, 0, 1})
                         : up < -0.5f ? toRgb({0, 1, 0})
                                      : toRgb({1, 1, 1});
    EXPECT_TRUE(near(centrePixel(), expected, 6));
  }
  // Looking level, the top of the picture is between the horizon and the top colour, and
  // nowhere is the plain sky box colour.
  c.transform().setRotation(eulerDegreesToQuat({0, 0, 0}));
  renderFrame();
  const Rgb top = pixel(kWidth / 2, kHeight - 1);
  EXPECT_GT(top.b, 200);
  EXPECT_LT(top.r, 230);
  EXPECT_GT(top.r, 40);
}

TEST_F(SkyTerrainRender, TheSkyIsPaintedOnlyWhereNothingWasDrawnAndAPlainSkyBoxIsItsColour) {
  auto sky = material({0.2f, 0.4f, 0.8f, 1.0f}, "Skybox");
  env().skybox = sky;
  Camera& c = camera(0.0f);
  addBox("Box", {0, 0, 5}, {2, 2, 2}, unlit({1, 0, 0}));
  renderFrame();
  EXPECT_TRUE(near(centrePixel(), toRgb({1, 0, 0})));
  EXPECT_TRUE(near(pixel(2, 2), toRgb({0.2f, 0.4f, 0.8f})));
  sky->setColor("topColor", {0.0f, 0.0f, 1.0f, 1.0f});
  sky->setColor("horizonColor", {1.0f, 1.0f, 0.0f, 1.0f});
  renderFrame();
  EXPECT_TRUE(near(centrePixel(), toRgb({1, 0, 0})));
  EXPECT_TRUE(near(pixelAt(screenPointOf(c, {20, 0, 50})), toRgb({1, 1, 0}), 6));
  // A camera that clears to its own colour gets no sky.
  c.clearMode = CameraClearMode::SolidColor;
  c.clearColor = {0, 0, 0, 1};
  renderFrame();
  EXPECT_TRUE(near(pixel(2, 2), toRgb({0, 0, 0})));
}

TEST_F(SkyTerrainRender, TheTerrainDrawsItsFirstLayerAndASwappedLayerShowsAtOnce) {
  Terrain* terrain = groundSeenFromAbove(5);
  SceneObject& ground = terrain->object();
  terrain->layers = {{solid(200, 0, 0), {5, 5}}, {solid(0, 0, 200), {5, 5}}};
  renderFrame();
  // Lit by the 0.5 ambient from above.
  EXPECT_TRUE(near(centrePixel(), toRgb({100 / 255.0f, 0, 0})));
  terrain->layers = {{solid(0, 200, 0), {5, 5}}};
  renderFrame();
  EXPECT_TRUE(near(centrePixel(), toRgb({0, 100 / 255.0f, 0})));
  // The ground covers its rectangle only: moved away, the sky shows.
  ground.transform().setPosition({30, 0, 30});
  renderFrame();
  EXPECT_TRUE(near(centrePixel(), toRgb({0.2f, 0.4f, 0.8f})));
  terrain->setEnabled(false);
  ground.transform().setPosition({-10, 0, -10});
  renderFrame();
  EXPECT_TRUE(near(centrePixel(), toRgb({0.2f, 0.4f, 0.8f})));
}

// A mask of four columns over a 20 x 20 ground: none, half, all of the second layer, then all
// of the third. Seen from above, each column shows its mix of the layers' colours.
TEST_F(SkyTerrainRender, TheSplatMapBlendsTheLaterLayersOverTheFirstWhereItsChannelsSaySo) {
  Terrain* terrain = groundSeenFromAbove(12);
  terrain->layers = {
      {solid(200, 0, 0), {5, 5}}, {solid(0, 200, 0), {2, 2}}, {solid(0, 0, 200), {5, 5}}};
  auto mask = std::make_shared<Texture>();
  mask->setName("mask");
  mask->width = 4;
  mask->height = 1;
  mask->rgba = {0, 0, 0, 255, 128, 0, 0, 255, 255, 0, 0, 255, 255, 255, 0, 255};
  terrain->splatMap = mask;
  // Each column's middle, away from the blur between texels.
  const auto column = [&](int i) {
    return pixelAt(screenPointOf(*viewer, {-7.5f + 5.0f * i, 0, 0}));
  };
  renderFrame();
  EXPECT_TRUE(near(column(0), toRgb({100 / 255.0f, 0, 0}))) << "the first layer alone";
  EXPECT_TRUE(near(column(1), toRgb({50 / 255.0f, 50 / 255.0f, 0}), 8)) << "half of the second";
  EXPECT_TRUE(near(column(2), toRgb({0, 100 / 255.0f, 0}))) << "the second layer alone";
  EXPECT_TRUE(near(column(3), toRgb({0, 0, 100 / 255.0f}))) << "the third over the second";
  // Without the mask, or with one layer, the first layer covers all.
  terrain->splatMap = nullptr;
  renderFrame();
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(near(column(i), toRgb({100 / 255.0f, 0, 0}))) << i;
  terrain->splatMap = mask;
  terrain->layers.resize(1);
  renderFrame();
  EXPECT_TRUE(near(column(3), toRgb({100 / 255.0f, 0, 0})));
}

}  // namespace
}  // namespace rh::window_test
