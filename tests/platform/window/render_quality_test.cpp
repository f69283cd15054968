// The graphics quality changes the picture and the work: below High the world is drawn at a
// lower resolution and stretched, with fewer point lights, a shorter draw distance, fewer
// particles and per-vertex lighting at Low (and at Medium on a software renderer, which then
// lays no depth down first); the UI stays sharp. A software renderer
// draws at half the level's scale unless the player chose one; cameras a later camera paints
// over are not drawn.

#include <array>
#include <vector>

#include "platform/media/light.h"
#include "platform/media/particle_system.h"
#include "platform/media/quality_settings.h"
#include "platform/media/render_settings.h"
#include "window_test_support.h"

namespace rh::window_test {
namespace {

class RenderQuality : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    if (HasFatalFailure()) return;
    QualitySettings::of(engine()).setResolutionScale(0.0f);  // automatic
    RenderSettings& env = RenderSettings::of(engine());
    env.ambientSkyColor = env.ambientEquatorColor = env.ambientGroundColor =
        glm::vec4(0.2f, 0.2f, 0.2f, 1.0f);
    env.skybox = material(glm::vec4(0.2f, 0.4f, 0.8f, 1.0f), "Skybox");
    Camera& camera = addCamera("Camera", {0, 0, -6});
    camera.farClip = 100.0f;
    // A wall lit by three lamps, a thin slanted edge, a box far off and a cloud of particles.
    addBox("Wall", {0, 0, 2}, {12, 8, 0.5f}, material({0.8f, 0.8f, 0.8f, 1.0f}));
    SceneObject& edge = addBox("Edge", {-2, 1, 0}, {0.05f, 3, 0.05f}, unlit({1, 1, 0}));
    edge.transform().setLocalEulerAngles({0, 0, 30});
    addBox("Far", {3, 2, 60}, {6, 6, 1}, unlit({1, 0, 0}));
    for (int i = 0; i < 3; ++i) {
      SceneObject& lamp = engine().createObject("Lamp");
      lamp.transform().setPosition({-3.0f + 3.0f * static_cast<float>(i), -1, 1});
      Light* light = lamp.addComponent<Light>();
      light->lightType = LightType::Point;
      light->intensity = 1.0f;
      light->range = 3.0f;
    }
    SceneObject& emitter = engine().createObject("Emitter");
    emitter.transform().setPosition({2, -2, 0});
    particles_ = emitter.addComponent<ParticleSystem>();
    particles_->playOnEnable = false;
    particles_->startSpeed = 0.0f;
    particles_->startSize = 0.3f;
    particles_->lifetime = 100.0f;
    particles_->startColor = {1.0f, 1.0f, 1.0f, 1.0f};
  }

  std::vector<uint8_t> frameAt(int level) {
    QualitySettings::of(engine()).setLevel(level);
    renderFrame();
    std::vector<uint8_t> rgba;
    view().readPixels(rgba);
    return rgba;
  }

  ParticleSystem* particles_ = nullptr;
};

TEST_F(RenderQuality, EachLevelDrawsADifferentPictureWithLessWorkBelowHigh) {
  ASSERT_EQ(particles_->emit(12), 12);
  std::array<std::vector<uint8_t>, 3> pictures;
  std::array<SceneRenderStats, 3> stats;
  for (int level = 0; level < 3; ++level) {
    pictures[static_cast<size_t>(level)] = frameAt(level);
    stats[static_cast<size_t>(level)] = view().sceneStats();
  }
  EXPECT_NE(pictures[0], pictures[1]);
  EXPECT_NE(pictures[1], pictures[2]);
  EXPECT_NE(pictures[0], pictures[2]);

  // The automatic scale: the level's own, halved on a software renderer.
  const int share = view().softwareRenderer() ? 2 : 1;
  struct Expected {
    glm::ivec2 drawn;
    int pointLights, particles;
    bool farBoxDrawn;
    bool perPixel;  // lit per pixel: a software renderer lays depth down first
  } expected[] = {
      {{kWidth / 2 / share, kHeight / 2 / share}, 1, 3, false, false},
      {{kWidth * 3 / 4 / share, kHeight * 3 / 4 / share}, 3, 6, true, !view().softwareRenderer()},
      {{kWidth / share, kHeight / share}, 3, 12, true, true}};
  for (size_t level = 0; level < 3; ++level) {
    SCOPED_TRACE(level);
    EXPECT_EQ(stats[level].drawnSize, expected[level].drawn);
    EXPECT_EQ(stats[level].pointLights, expected[level].pointLights);
    EXPECT_EQ(stats[level].particles, expected[level].particles);
    EXPECT_EQ(stats[level].culled, expected[level].farBoxDrawn ? 0 : 1);
    EXPECT_EQ(stats[level].depthDrawCalls > 0,
              expected[level].perPixel && view().softwareRenderer());
  }
  // High again gives High's picture: nothing of the lower levels stays behind.
  EXPECT_EQ(frameAt(2), pictures[2]);
}

// The player's scale wins over the level's (and over the software renderer's halving).
TEST_F(RenderQuality, ThePlayersResolutionScaleSetsTheDrawnSize) {
  struct Case {
    int level;
    float scale;
    glm::ivec2 drawn;
  };
  const Case cases[] = {{2, 0.5f, {kWidth / 2, kHeight / 2}},
                        {0, 1.0f, {kWidth, kHeight}},
                        {1, 0.75f, {kWidth * 3 / 4, kHeight * 3 / 4}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "level " << c.level << ", scale " << c.scale);
    QualitySettings::of(engine()).setResolutionScale(c.scale);
    frameAt(c.level);
    EXPECT_EQ(view().sceneStats().drawnSize, c.drawn);
  }
}

// The window's own picture has no depth: the world is drawn with depth in a picture of its own.
// Whatever order the surfaces are drawn in, the near one hides the far one at every scale; on a
// software renderer the smaller picture is stretched in blocks (every pixel one of the scene's
// colours, no blend of two at an edge), elsewhere smoothly.
TEST_F(RenderQuality, TheWorldKeepsItsDepthAtEveryScaleAndASoftwareRendererStretchesInBlocks) {
  for (SceneObject* o : {engine().find("Wall"), engine().find("Edge"), engine().find("Far")}) {
    o->setActive(false);
  }
  particles_->object().setActive(false);
  RenderSettings::of(engine()).skybox = material(glm::vec4(0, 0, 1, 1), "Skybox");
  // Near first or far first, by material: each order in turn.
  const auto red = unlit({1, 0, 0});
  const auto green = unlit({0, 1, 0});
  SceneObject& nearBox = addBox("Near", {0, 0, 0}, {2, 2, 0.5f}, red);
  SceneObject& farBox = addBox("Behind", {0, 0, 3}, {6, 6, 0.5f}, green);
  const float scales[] = {1.0f, 0.5f, 0.25f};
  for (int order = 0; order < 2; ++order) {
    if (order == 1) {
      nearBox.getComponent<MeshRenderer>()->materials = {green};
      farBox.getComponent<MeshRenderer>()->materials = {red};
    }
    for (float scale : scales) {
      SCOPED_TRACE(testing::Message() << "order " << order << ", scale " << scale);
      QualitySettings::of(engine()).setResolutionScale(scale);
      frameAt(2);
      const Rgb nearColour = order == 0 ? Rgb{255, 0, 0} : Rgb{0, 255, 0};
      EXPECT_EQ(centrePixel(), nearColour);
      if (!view().softwareRenderer() || scale == 1.0f) continue;
      int between = 0;
      for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
          const Rgb c = pixel(x, y);
          if (c != Rgb{255, 0, 0} && c != Rgb{0, 255, 0} && c != Rgb{0, 0, 255}) ++between;
        }
      }
      EXPECT_EQ(between, 0) << "pixels blended between two colours";
    }
  }
}

// A camera that clears colour paints over the cameras below it: they are not drawn, and the
// picture is the one the top camera draws alone. One that clears only depth draws over them.
TEST_F(RenderQuality, CamerasUnderOneThatClearsColourAreNotDrawn) {
  QualitySettings::of(engine()).setResolutionScale(1.0f);
  SceneObject& top = engine().createObject("Top");
  top.transform().setPosition({0, 0, -6});
  Camera& over = *top.addComponent<Camera>();
  over.depth = 1.0f;
  over.clearMode = CameraClearMode::SolidColor;
  over.clearColor = {0.0f, 1.0f, 0.0f, 1.0f};
  over.cullingMask = 0;  // sees nothing: the picture is its clear colour
  frameAt(2);
  EXPECT_EQ(view().sceneStats().cameras, 1);
  EXPECT_EQ(view().sceneStats().hiddenCameras, 1);
  EXPECT_EQ(centrePixel(), (Rgb{0, 255, 0}));

  over.clearMode = CameraClearMode::DepthOnly;
  renderFrame();
  EXPECT_EQ(view().sceneStats().cameras, 2);
  EXPECT_EQ(view().sceneStats().hiddenCameras, 0);
  EXPECT_NE(centrePixel(), (Rgb{0, 255, 0})) << "the wall of the camera below shows";
}

}  // namespace
}  // namespace rh::window_test
