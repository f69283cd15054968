// Renders small scenes on the offscreen driver and checks the picture: sky, lit and fogged
// surfaces, culling, the weapon camera, blending, particles and batching.

#include <cmath>

#include "platform/media/light.h"
#include "platform/media/particle_system.h"
#include "platform/media/render_settings.h"
#include "window_test_support.h"

namespace rh::window_test {
namespace {

// Draws small scenes and compares sampled pixels with colours worked out by hand. SetUp gives each
// test an even ambient light of 0.5 and a plain sky, the test adds its cameras and objects,
// renderFrame draws them, and screenPointOf turns a world point into the pixel to read. Those
// world points lie on a box's front face, half its depth nearer than its centre. Some tests also
// read sceneStats or upload counts, which show extra work that the picture would not.
class OffscreenRender : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    // A fatal failure in the base SetUp returns only from that function, so without this check the
    // lines below would go on with a setup that failed.
    if (HasFatalFailure()) return;
    // All three ambient colours are equal, so a face gets the same light whichever way it points.
    env().ambientSkyColor = env().ambientEquatorColor = env().ambientGroundColor =
        glm::vec4(0.5f, 0.5f, 0.5f, 1.0f);
    env().skybox = material(glm::vec4(0.2f, 0.4f, 0.8f, 1.0f), "Skybox");
  }
  RenderSettings& env() { return RenderSettings::of(engine()); }
  // Must stay equal to the skybox colour given in SetUp.
  Rgb sky() const { return toRgb({0.2f, 0.4f, 0.8f}); }
};

TEST_F(OffscreenRender, TheSkyShowsTheSkyboxColourAndABoxItsColourUnderTheAmbientLight) {
  Camera& camera = addCamera("Camera", {0, 0, -5});
  // Half the light halves the colour: 0.8, 0.6, 0.2 becomes 0.4, 0.3, 0.1.
  addBox("Box", {0, 0, 0}, {2, 2, 2}, material({0.8f, 0.6f, 0.2f, 1.0f}));
  renderFrame();
  // The face towards the camera faces the horizon, so the equator colour lights it.
  EXPECT_TRUE(near(pixelAt(screenPointOf(camera, {0, 0, -1})), toRgb({0.4f, 0.3f, 0.1f})));
  EXPECT_TRUE(near(pixel(2, kHeight - 3), sky()));
  EXPECT_TRUE(near(pixel(kWidth - 3, 2), sky()));
}

TEST_F(OffscreenRender, LightsAddToTheAmbientLightByTypeDirectionAndReach) {
  struct Case {
    const char* what;
    LightType type;
    glm::vec3 position;
    glm::vec3 rotation;  // Euler degrees; lights shine along their forward (+Z)
    float intensity;
    float range;
    bool enabled;
    float expectedLight;  // added to the 0.5 ambient on the face towards the camera
  };
  // The face looks along -Z, so a directional light adds its intensity times the cosine of its
  // turn: 0.4 * cos 60 = 0.2, and nothing from behind. The far point light stands 3 units from the
  // face at z = -1, beyond its range of 2.
  const Case cases[] = {
      {"directional from behind the camera",
       LightType::Directional,
       {},
       {0, 0, 0},
       0.4f,
       10,
       true,
       0.4f},
      {"directional from behind the box",
       LightType::Directional,
       {},
       {0, 180, 0},
       0.4f,
       10,
       true,
       0.0f},
      {"directional at 60 degrees", LightType::Directional, {}, {0, 60, 0}, 0.4f, 10, true, 0.2f},
      {"switched off", LightType::Directional, {}, {0, 0, 0}, 0.4f, 10, false, 0.0f},
      // A point light 1 unit in front of the face with range 2: (1 - 1/2)^2 of its intensity.
      {"point light near the face", LightType::Point, {0, 0, -2}, {0, 0, 0}, 1.0f, 2, true, 0.25f},
      {"point light out of reach", LightType::Point, {0, 0, -4}, {0, 0, 0}, 1.0f, 2, true, 0.0f},
  };
  Camera& camera = addCamera("Camera", {0, 0, -6});
  addBox("Box", {0, 0, 0}, {2, 2, 2}, material({0.8f, 0.6f, 0.2f, 1.0f}));
  // One lamp serves all cases, so the loop has to set every property each time or a value would
  // carry over from the case before.
  SceneObject& lamp = engine().createObject("Lamp");
  Light* light = lamp.addComponent<Light>();
  for (const Case& c : cases) {
    light->lightType = c.type;
    light->intensity = c.intensity;
    light->range = c.range;
    light->setEnabled(c.enabled);
    lamp.transform().setPosition(c.position);
    lamp.transform().setLocalEulerAngles(c.rotation);
    renderFrame();
    // Ambient and lamp add before the colour is multiplied: the first case gives 0.5 + 0.4 = 0.9,
    // so red is 0.8 * 0.9 = 0.72.
    const float l = 0.5f + c.expectedLight;
    EXPECT_TRUE(
        near(pixelAt(screenPointOf(camera, {0, 0, -1})), toRgb(glm::vec3(0.8f, 0.6f, 0.2f) * l)))
        << c.what;
  }
}

TEST_F(OffscreenRender, LinearFogBlendsSurfacesIntoTheFogColourByDistance) {
  env().fog = true;
  env().fogColor = {0.9f, 0.9f, 0.9f, 1.0f};
  env().fogStartDistance = 10.0f;
  env().fogEndDistance = 30.0f;
  Camera& camera = addCamera("Camera", {0, 0, 0});
  // Has to lie beyond the farthest box, which ends at z = 42, or that box would be clipped instead
  // of fogged.
  camera.farClip = 100.0f;
  // Faces at 5 (clear), 20 (half way) and 40 (past the end) units.
  addBox("Near", {-3, 0, 6}, {1, 1, 2}, unlit({0.1f, 0.2f, 0.3f}));
  // The boxes are spread sideways so that none hides another from the camera.
  addBox("Middle", {0, 0, 21}, {4, 4, 2}, unlit({0.1f, 0.2f, 0.3f}));
  addBox("Far", {12, 0, 41}, {6, 6, 2}, unlit({0.1f, 0.2f, 0.3f}));
  renderFrame();
  EXPECT_TRUE(near(pixelAt(screenPointOf(camera, {-3, 0, 5})), toRgb({0.1f, 0.2f, 0.3f})));
  // (20 - 10) / (30 - 10) = 0.5 of the way to the fog colour: red goes from 0.1 to 0.1 + 0.8 * 0.5
  // = 0.5. At 5 and 40 units the share is held to 0 and 1.
  EXPECT_TRUE(near(pixelAt(screenPointOf(camera, {0, 0, 20})), toRgb({0.5f, 0.55f, 0.6f})));
  EXPECT_TRUE(near(pixelAt(screenPointOf(camera, {12, 0, 40})), toRgb({0.9f, 0.9f, 0.9f})));
  // Fog does not tint the sky box.
  EXPECT_TRUE(near(pixel(2, kHeight - 3), sky()));
}

TEST_F(OffscreenRender, PerLayerCullDistancesAndTheCullingMaskHideObjects) {
  Camera& camera = addCamera("Camera", {0, 0, 0});
  // Applies to layer 8 alone: its box at 10 units goes and its box at 4 stays, while layer 0 still
  // shows at 10.
  camera.layerCullDistances[8] = 5.0f;
  camera.cullingMask = ~(1u << 3);
  addBox("Layer 0", {-3, 0, 10}, {2, 2, 2}, unlit({1, 0, 0}), 0);
  addBox("Layer 8 far", {0, 0, 10}, {2, 2, 2}, unlit({0, 1, 0}), 8);
  addBox("Layer 8 near", {0, -1.2f, 4}, {0.5f, 0.5f, 0.5f}, unlit({1, 1, 0}), 8);
  addBox("Layer 3", {3, 0, 10}, {2, 2, 2}, unlit({0, 0, 1}), 3);
  renderFrame();
  EXPECT_TRUE(near(pixelAt(screenPointOf(camera, {-3, 0, 9})), toRgb({1, 0, 0})));
  EXPECT_TRUE(near(pixelAt(screenPointOf(camera, {0, 0, 9})), sky()))
      << "beyond layer 8's distance";
  EXPECT_TRUE(near(pixelAt(screenPointOf(camera, {0, -1.2f, 3.75f})), toRgb({1, 1, 0})));
  EXPECT_TRUE(near(pixelAt(screenPointOf(camera, {3, 0, 9})), sky())) << "layer 3 is masked out";
  // Counts the box dropped for distance, but not the one the mask leaves out.
  EXPECT_EQ(view().sceneStats().culled, 1);
}

TEST_F(OffscreenRender, TheWeaponCameraDrawsItsLayerOverTheWorld) {
  constexpr int kWeaponLayer = 9;
  // Made first, so only the depth order puts it after the main camera.
  Camera& weapon = addCamera("Weapon camera", {0, 0, 0}, false);
  // The higher depth draws later, whatever the order of creation.
  weapon.depth = 1.0f;
  // Keeps the main camera's colours but forgets its depths; otherwise the wall at z = 2 would hide
  // the gun at z = 3.
  weapon.clearMode = CameraClearMode::DepthOnly;
  weapon.cullingMask = 1u << kWeaponLayer;
  Camera& camera = addCamera("Camera", {0, 0, 0});
  camera.cullingMask = ~(1u << kWeaponLayer);
  addBox("Wall", {0, 0, 2}, {10, 10, 0.2f}, unlit({0.5f, 0.5f, 0.5f}));
  // Behind the wall in the world, yet in view.
  addBox("Gun", {0, 0, 3}, {0.5f, 0.5f, 0.5f}, unlit({0.1f, 0.9f, 0.1f}), kWeaponLayer);

  // With the weapon camera off, the wall alone shows, so the gun seen later can only come from
  // that camera.
  weapon.setEnabled(false);
  renderFrame();
  EXPECT_TRUE(near(centrePixel(), toRgb({0.5f, 0.5f, 0.5f})));
  weapon.setEnabled(true);
  renderFrame();
  EXPECT_TRUE(near(centrePixel(), toRgb({0.1f, 0.9f, 0.1f})));
  EXPECT_TRUE(near(pixel(5, 5), toRgb({0.5f, 0.5f, 0.5f})))
      << "the world stays where the gun is not";
  EXPECT_EQ(view().sceneStats().cameras, 2);
}

TEST_F(OffscreenRender, TransparentSurfacesBlendOverWhatIsBehindThem) {
  addCamera("Camera", {0, 0, -5});
  addBox("Back", {0, 0, 3}, {20, 20, 1}, unlit({1.0f, 0.0f, 0.0f}));
  addBox("Glass", {0, 0, 0}, {2, 2, 0.1f}, material({0.0f, 0.0f, 1.0f, 0.5f}, "Unlit", 3000));
  renderFrame();
  // An alpha of 0.5 mixes half the blue glass with half the red behind it.
  EXPECT_TRUE(near(centrePixel(), toRgb({0.5f, 0.0f, 0.5f})));
  EXPECT_TRUE(near(pixel(5, 5), toRgb({1.0f, 0.0f, 0.0f})));
}

TEST_F(OffscreenRender, ParticlesAreDrawnAsBillboardsInTheirColour) {
  addCamera("Camera", {0, 0, -5});
  SceneObject& emitter = engine().createObject("Emitter");
  ParticleSystem* particles = emitter.addComponent<ParticleSystem>();
  // Keeps the system empty until emit is called, so the first picture can show bare sky.
  particles->playOnEnable = false;
  // Without speed the particles stay at the emitter, in the middle of the picture, and the long
  // lifetime keeps them alive through the second frame.
  particles->startSpeed = 0.0f;
  particles->startSize = 2.0f;
  particles->lifetime = 10.0f;
  particles->startColor = {1.0f, 0.5f, 0.0f, 1.0f};
  renderFrame();
  EXPECT_TRUE(near(centrePixel(), sky())) << "nothing emitted yet";
  ASSERT_EQ(particles->emit(5), 5);
  renderFrame();
  EXPECT_TRUE(near(centrePixel(), toRgb({1.0f, 0.5f, 0.0f})));
  EXPECT_TRUE(near(pixel(5, 5), sky())) << "billboards are as big as the particles, no bigger";
  EXPECT_EQ(view().sceneStats().particles, 5);
}

TEST_F(OffscreenRender, RunsOfOneMeshAndMaterialAreOneInstancedDrawPerCamera) {
  Camera& camera = addCamera("Camera", {0, 0, -16});
  // The boxes share these two material objects, which is what lets them be drawn as two runs.
  auto red = unlit({1, 0, 0});
  auto blue = unlit({0, 0, 1});
  std::vector<glm::vec3> positions;
  for (int i = 0; i < 20; ++i) {
    // x runs evenly from -8.55 to 8.55. The step of 0.9 is wider than a box's 0.6, so no box
    // covers its neighbour.
    const glm::vec3 p(-8.55f + 0.9f * static_cast<float>(i), (i % 2) ? 1.5f : -1.5f, 0.0f);
    positions.push_back(p);
    addBox("Box", p, {0.6f, 0.6f, 0.6f}, i < 12 ? red : blue);
  }
  // A second camera with only layer 5: its instances start after the first camera's.
  Camera& second = addCamera("Second", {0, 0, -16}, false);
  second.depth = 1;
  second.clearMode = CameraClearMode::DepthOnly;
  second.cullingMask = 1u << 5;
  camera.cullingMask = ~(1u << 5);
  addBox("Marker", {0, -4, 0}, {1, 1, 1}, unlit({0, 1, 0}), 5);
  renderFrame();
  // The first camera needs one draw for 12 red boxes and one for 8 blue, the second one for the
  // marker: 3 draws and 20 + 1 = 21 instances.
  EXPECT_EQ(view().sceneStats().drawCalls, 3);
  EXPECT_EQ(view().sceneStats().instances, 21);
  for (int i = 0; i < 20; ++i) {
    const glm::vec3 face = positions[static_cast<size_t>(i)] - glm::vec3(0, 0, 0.3f);
    EXPECT_TRUE(near(pixelAt(screenPointOf(camera, face)),
                     toRgb(i < 12 ? glm::vec3(1, 0, 0) : glm::vec3(0, 0, 1))))
        << "box " << i;
  }
  EXPECT_TRUE(near(pixelAt(screenPointOf(camera, {0, -4, -0.5f})), toRgb({0, 1, 0})));
}

TEST_F(OffscreenRender, MeshesUploadOnceAndAgainOnlyWhenTheirRevisionChanges) {
  addCamera("Camera", {0, 0, -5});
  SceneObject& a = addBox("A", {-1, 0, 0}, {1, 1, 1}, unlit({1, 0, 0}));
  addBox("B", {1, 0, 0}, {1, 1, 1}, unlit({1, 0, 0}));
  for (int i = 0; i < 5; ++i) renderFrame();
  GpuMeshCache& meshes = view().sceneMeshes();
  EXPECT_EQ(meshes.uploadCount(), 1u) << "both boxes share one mesh";
  // An edited mesh: flattened, then drawn again.
  auto edited = std::make_shared<Mesh>(*cube_);
  // The copy has the same contents but is a mesh of its own, so it needs its own upload.
  a.getComponent<MeshFilter>()->mesh = edited;
  renderFrame();
  EXPECT_EQ(meshes.uploadCount(), 2u);
  for (glm::vec3& v : edited->vertices) v.y *= 0.1f;
  edited->recalculateBounds();
  // The cache goes by the revision, so whoever edits vertices in place has to raise it for the
  // change to reach the GPU.
  ++edited->revision;
  renderFrame();
  renderFrame();
  // Two frames after the edit add just one upload.
  EXPECT_EQ(meshes.uploadCount(), 3u);
}

TEST_F(OffscreenRender, AMaterialsTextureLiesOnAFaceTheRightWayUpAndTiles) {
  Camera& camera = addCamera("Camera", {0, 0, -5});
  auto textured = unlit({1, 1, 1});
  textured->mainTexture = quadrantTexture();
  addBox("Box", {0, 0, 0}, {2, 2, 2}, textured);
  renderFrame();
  // Texel centres sit at a quarter and three quarters across the face; the pixel centres near
  // them are a little off, so filtering blends in a few levels.
  const int blend = 12;
  // The four checks read the face from the top left: red, green, then blue and white below. A
  // flipped or mirrored texture would swap them.
  EXPECT_TRUE(near(pixelAt(screenPointOf(camera, {-0.5f, 0.5f, -1})), toRgb({1, 0, 0}), blend));
  EXPECT_TRUE(near(pixelAt(screenPointOf(camera, {0.5f, 0.5f, -1})), toRgb({0, 1, 0}), blend));
  EXPECT_TRUE(near(pixelAt(screenPointOf(camera, {-0.5f, -0.5f, -1})), toRgb({0, 0, 1}), blend));
  EXPECT_TRUE(near(pixelAt(screenPointOf(camera, {0.5f, -0.5f, -1})), toRgb({1, 1, 1}), blend));
  // Twice the tiling: the bottom-left texel now shows a quarter of the way up and across.
  textured->mainTextureScale = {2.0f, 2.0f};
  renderFrame();
  // x = -0.75 is 0.125 across the face, and twice that is 0.25, the blue texel's centre. x = 0.25
  // is 0.625 across, giving 1.25, which wraps round to the same texel.
  EXPECT_TRUE(near(pixelAt(screenPointOf(camera, {-0.75f, -0.75f, -1})), toRgb({0, 0, 1}), blend));
  EXPECT_TRUE(near(pixelAt(screenPointOf(camera, {0.25f, 0.25f, -1})), toRgb({0, 0, 1}), blend));
}

TEST_F(OffscreenRender, WithoutACameraThePictureIsBlack) {
  addBox("Box", {0, 0, 0}, {1, 1, 1}, unlit({1, 0, 0}));
  renderFrame();
  // Black even though SetUp gave a skybox: the sky is drawn for a camera, and there is none.
  EXPECT_EQ(centrePixel(), (Rgb{0, 0, 0}));
  EXPECT_EQ(view().sceneStats().cameras, 0);
}

}  // namespace
}  // namespace rh::window_test
