// Scene files set the fields of the media components; bad values are refused with the field
// named.

#include <gtest/gtest.h>

#include "media_test_support.h"
#include "platform/media/animator.h"
#include "platform/media/audio_source.h"
#include "platform/media/camera.h"
#include "platform/media/clip_player.h"
#include "platform/media/light.h"
#include "platform/media/mesh_renderer.h"
#include "platform/media/particle_system.h"
#include "platform/media/reflection_probe.h"
#include "platform/media/render_settings.h"
#include "platform/media/terrain.h"

namespace rh::media_test {
namespace {

// Several tests here repeat these values as literals, so a change here needs the matching change
// below. The nine layerCullDistances set only index 8, leaving the first eight at 0. "Body" refers
// to itself through its id, "Speed" gives no parameter type, and three-number colours leave alpha
// out; each of these is checked below.
constexpr const char* kScene = R"({"objects": [
  {"name": "Player Camera", "tag": "MainCamera", "position": [0, 1.7, -5], "components": [
    {"type": "Camera", "fields": {"fieldOfView": 75, "nearClip": 0.1, "farClip": 400,
      "clearMode": "SolidColor", "clearColor": "#102030", "depth": -1, "cullingMask": 5,
      "layerCullDistances": [0, 0, 0, 0, 0, 0, 0, 0, 60]}},
    {"type": "AudioSource", "fields": {"clip": "glass", "volume": 0.5, "pitch": 1.5,
      "loop": true, "playOnEnable": true, "spatialBlend": 1}}]},
  {"name": "Lamp", "components": [
    {"type": "Light", "fields": {"type": "Spot", "color": [1, 0.5, 0.25], "intensity": 2,
      "range": 12, "spotAngle": 45, "castShadows": true}}]},
  {"name": "Rifle", "components": [
    {"type": "ClipPlayer", "fields": {"clip": "fire", "wrapMode": "Once",
      "clips": [{"name": "fire", "length": 0.25}, {"name": "idle", "length": 2, "wrapMode": "Loop"}]}},
    {"type": "Animator", "fields": {"states": ["Idle", "Shoot"], "defaultState": "Idle",
      "parameters": [{"name": "Fire", "type": "Trigger"}, {"name": "Speed", "floatValue": 0.5}],
      "transitions": [{"from": "Idle", "to": "Shoot", "parameter": "Fire"}],
      "layerWeights": [1, 0.5], "speed": 2}}]},
  {"name": "Sparks", "components": [
    {"type": "ParticleSystem", "fields": {"playOnEnable": false, "looping": false, "duration": 1,
      "emissionRate": 30, "lifetime": 0.5, "startSpeed": 3, "startSize": 0.2,
      "startColor": "#FFCC00", "maxParticles": 64, "coneAngle": 10, "gravityModifier": 1,
      "emissionEnabled": true}}]},
  {"name": "Vase", "components": [
    {"type": "MeshFilter", "fields": {"mesh": "Cylinder"}},
    {"type": "MeshRenderer", "fields": {"materials": ["SceneTestClay"], "castShadows": false,
      "receiveShadows": false}}]},
  {"name": "Body", "id": "body", "components": [
    {"type": "SkinnedMeshRenderer", "fields": {"sharedMesh": "Capsule", "materials": ["SceneTestSkin"],
      "rootBone": {"ref": "body"}, "castShadows": false}}]},
  {"name": "Probe", "components": [
    {"type": "ReflectionProbe", "fields": {"size": [4, 3, 4], "resolution": 64, "intensity": 0.8}}]},
  {"name": "Ground", "components": [
    {"type": "Terrain", "fields": {"size": [200, 300], "height": 40,
      "layers": [{"texture": "grass", "tileSize": [5, 5]}]}}]},
  {"name": "Environment", "components": [
    {"type": "SceneRenderSettings", "fields": {"fog": true, "fogColor": "#808080",
      "fogStartDistance": 5, "fogEndDistance": 50, "ambientSkyColor": [0.5, 0.6, 0.7],
      "skybox": "SceneTestSky"}}]}
]})";

using MediaSceneTest = MediaTest;

// The order matters near the end: the trigger is set while the animator is still in "Idle", and no
// frame runs until all the loaded values have been checked.
TEST_F(MediaSceneTest, SceneFileSetsTheFieldsOfEveryMediaType) {
  // This must be fatal, because the lines below use the objects they find without testing for
  // null. The streamed text is evaluated only on failure, so back() is not called on the log after
  // a good load.
  ASSERT_TRUE(engine.loadSceneFromText("MediaScene", kScene)) << log->entries().back().text;

  // The camera is found through its object's "MainCamera" tag, not by name.
  Camera* camera = Camera::main(engine);
  ASSERT_NE(camera, nullptr);
  EXPECT_EQ(camera->fieldOfView, 75.0f);
  EXPECT_EQ(camera->farClip, 400.0f);
  EXPECT_EQ(camera->clearMode, CameraClearMode::SolidColor);
  // The last pair of hex digits in "#102030" is blue: 0x30 is 48, and 48 / 255 is about 0.188.
  EXPECT_NEAR(camera->clearColor.b, 0x30 / 255.0f, 1e-6f);
  EXPECT_EQ(camera->cullingMask, 5u);
  // Index 8 of the list holds 60. Layer 9 lies past the end of the nine entries, so it falls back
  // to the far clip distance of 400.
  EXPECT_EQ(camera->cullDistance(8), 60.0f);
  EXPECT_EQ(camera->cullDistance(9), 400.0f);

  auto* sound = camera->object().getComponent<AudioSource>();
  ASSERT_NE(sound, nullptr);
  // Comparing pointers shows that the loader resolved the name to the registry's own instance
  // rather than building a second clip.
  EXPECT_EQ(sound->clip, AssetRegistry<AudioClip>::get("glass"));
  EXPECT_EQ(sound->pitch(), 1.5f);
  EXPECT_TRUE(sound->loop());
  EXPECT_TRUE(sound->isPlaying()) << "plays on enable";

  auto* light = engine.find("Lamp")->getComponent<Light>();
  EXPECT_EQ(light->lightType, LightType::Spot);
  // The file gives three numbers for this colour; the missing alpha becomes 1.
  EXPECT_EQ(light->color, glm::vec4(1, 0.5f, 0.25f, 1));
  EXPECT_EQ(light->spotAngle, 45.0f);
  EXPECT_TRUE(light->castShadows);

  SceneObject* rifle = engine.find("Rifle");
  auto* clips = rifle->getComponent<ClipPlayer>();
  // The scene sets no play flag on the ClipPlayer, so this relies on the component starting its
  // named clip by default.
  EXPECT_TRUE(clips->isPlaying("fire")) << "plays automatically";
  EXPECT_EQ(clips->clipLength("idle"), 2.0f);
  EXPECT_EQ(clips->clips[1].wrapMode, ClipWrapMode::Loop);
  auto* animator = rifle->getComponent<Animator>();
  EXPECT_EQ(animator->currentState(), "Idle");
  // The parameter has a floatValue but no type in the file, and it still reads back as a float.
  EXPECT_EQ(animator->getFloat("Speed"), 0.5f);
  EXPECT_EQ(animator->getLayerWeight(1), 0.5f);
  // Setting the trigger changes no state by itself here; the transition to "Shoot" is checked
  // after the first frame below.
  animator->setTrigger("Fire");

  auto* sparks = engine.find("Sparks")->getComponent<ParticleSystem>();
  EXPECT_FALSE(sparks->isPlaying());
  EXPECT_EQ(sparks->maxParticles, 64);
  EXPECT_EQ(sparks->startColor, glm::vec4(1, 0xCC / 255.0f, 0, 1));
  // emit returns how many particles were really added. All 64 places are free because the system
  // does not play on enable and no frame has run yet.
  EXPECT_EQ(sparks->emit(100), 64);

  SceneObject* vase = engine.find("Vase");
  EXPECT_EQ(vase->getComponent<MeshFilter>()->mesh, AssetRegistry<Mesh>::get("Cylinder"));
  auto* renderer = vase->getComponent<MeshRenderer>();
  ASSERT_EQ(renderer->materials.size(), 1u);
  EXPECT_EQ(renderer->materials[0]->name(), "SceneTestClay");
  EXPECT_FALSE(renderer->castShadows);
  MeshBounds bounds;
  // The bounds come back through the parameter, so a false result must stop the test before they
  // are read. The built-in cylinder reaches from -1 to 1 in y and the vase has no position in the
  // file, which gives a top of 1.
  ASSERT_TRUE(renderer->worldBounds(bounds));
  EXPECT_EQ(bounds.max.y, 1.0f);

  SceneObject* body = engine.find("Body");
  auto* skinned = body->getComponent<SkinnedMeshRenderer>();
  EXPECT_EQ(skinned->sharedMesh->name(), "Capsule");
  // The reference is looked up by the id "body", not the name "Body", and here it leads back to
  // the object that holds the component.
  EXPECT_EQ(skinned->rootBone.get(), body);

  auto* probe = engine.find("Probe")->getComponent<ReflectionProbe>();
  EXPECT_EQ(probe->resolution, 64);
  EXPECT_EQ(probe->renderRequests(), 0u);
  // Loading requests no render; the call returns the new total, so the first one gives 1.
  EXPECT_EQ(probe->renderProbe(), 1u);
  EXPECT_EQ(probe->renderRequests(), 1u);

  auto* terrain = engine.find("Ground")->getComponent<Terrain>();
  EXPECT_EQ(terrain->size, glm::vec2(200, 300));
  ASSERT_EQ(terrain->layers.size(), 1u);
  EXPECT_EQ(terrain->layers[0].texture, AssetRegistry<Texture>::get("grass"));

  // The scene sets these through a component on "Environment", but they are read back from the
  // engine's shared settings.
  const RenderSettings& env = RenderSettings::of(engine);
  EXPECT_TRUE(env.fog);
  EXPECT_EQ(env.fogEndDistance, 50.0f);
  EXPECT_EQ(env.ambientSkyColor, glm::vec4(0.5f, 0.6f, 0.7f, 1));
  ASSERT_NE(env.skybox, nullptr);
  EXPECT_EQ(env.skybox->name(), "SceneTestSky");

  engine.frame(0.01);
  EXPECT_EQ(animator->currentState(), "Shoot");
  // With the frame above this makes 31 frames, or 0.31 s, which is past the 0.25 s length of the
  // "fire" clip. That clip wraps Once and ends, while the sound loops and goes on.
  engine.runFrames(30, 0.01);
  EXPECT_FALSE(clips->isPlaying());
  EXPECT_TRUE(sound->isPlaying()) << "looping";
}

TEST_F(MediaSceneTest, InstantiatedCopiesCarryTheFields) {
  ASSERT_TRUE(engine.loadSceneFromText("MediaScene", kScene));
  SceneObject& copy = engine.instantiate(*engine.find("Player Camera"));
  auto* camera = copy.getComponent<Camera>();
  // Reading layer 8 on the copy shows that the list of distances was carried over, not just the
  // single numbers.
  EXPECT_EQ(camera->cullDistance(8), 60.0f);
  EXPECT_EQ(copy.getComponent<AudioSource>()->pitch(), 1.5f);
  // Two objects now have this camera setup, and the main camera must remain the original's.
  EXPECT_EQ(Camera::main(engine), engine.find("Player Camera")->getComponent<Camera>());
}

TEST_F(MediaSceneTest, BadFieldValuesFailTheLoadNamingTheField) {
  // The component text is spliced into a scene as JSON, and the expected text need only be part of
  // some log entry.
  struct Case {
    const char* component;
    const char* expected;
  };
  // The list of distances has 33 entries, one over the limit. The misspelt "lenght" is deliberate:
  // an unknown key inside a nested clip entry must be refused, not skipped.
  const Case cases[] = {
      {R"({"type": "Light", "fields": {"type": "Laser"}})", "unknown value \"Laser\""},
      {R"({"type": "Camera", "fields": {"layerCullDistances": [1,2,3,4,5,6,7,8,9,10,11,12,13,14,
        15,16,17,18,19,20,21,22,23,24,25,26,27,28,29,30,31,32,33]}})",
       "at most 32 layer cull distances"},
      {R"({"type": "MeshFilter", "fields": {"mesh": "Teapot"}})", "no asset named \"Teapot\""},
      {R"({"type": "ClipPlayer", "fields": {"clips": [{"name": "a", "lenght": 1}]}})",
       "'lenght': no such field"},
      {R"({"type": "AudioSource", "fields": {"volume": "loud"}})", "field 'volume'"},
  };
  for (const Case& c : cases) {
    // Without this, a message left by an earlier case could satisfy the check for this one.
    log->clear();
    // The first piece opens two objects and two arrays, and the tail closes them in reverse order,
    // so each component text must be balanced by itself.
    const std::string scene =
        std::string(R"({"objects": [{"name": "Thing", "components": [)") + c.component + "]}]}";
    EXPECT_FALSE(engine.loadSceneFromText("Bad", scene)) << c.component;
    EXPECT_TRUE(log->containsSubstring(c.expected)) << c.expected;
  }
}

}  // namespace
}  // namespace rh::media_test
