// The same drawing on an OpenGL ES 3.0 context, as phones have: every shader compiles with the
// ES header and the picture comes out as on the desktop.

#include "platform/media/light.h"
#include "platform/media/render_settings.h"
#include "platform/window/gl_api.h"
#include "window_test_support.h"

namespace rh::window_test {
namespace {

class GlesRender : public WindowTest {
 protected:
  GlApi api() const override { return GlApi::EsOnly; }
};

TEST_F(GlesRender, TheWorldAndTheUiDrawOnAnEsContext) {
  ASSERT_TRUE(window_->isEs());
  RenderSettings& env = RenderSettings::of(engine());
  env.ambientSkyColor = env.ambientEquatorColor = env.ambientGroundColor = glm::vec4(0.5f);
  env.skybox = material({0.2f, 0.4f, 0.8f, 1.0f}, "Skybox");
  Camera& camera = addCamera("Camera", {0, 0, -5});
  addBox("Box", {0, 0, 0}, {2, 2, 2}, material({0.8f, 0.6f, 0.2f, 1.0f}));
  Light* sun = engine().createObject("Sun").addComponent<Light>();
  sun->lightType = LightType::Directional;
  sun->intensity = 0.4f;
  Light* bulb = engine().createObject("Bulb").addComponent<Light>();
  bulb->transform().setPosition({3, 0, 0});
  bulb->range = 1.0f;  // out of the box's reach: only the sun adds light
  SceneObject& canvas = addCanvas();
  addElement(engine(), canvas, "Label", 0, 0, 200, 40).addComponent<Text>()->text = "Ok 好";
  renderFrame();
  EXPECT_TRUE(near(pixelAt(screenPointOf(camera, {0, 0, -1})), toRgb({0.72f, 0.54f, 0.18f})));
  EXPECT_TRUE(near(pixel(kWidth - 3, kHeight - 3), toRgb({0.2f, 0.4f, 0.8f})));
  EXPECT_GT(view().uiStats().glyphs, 2);
  EXPECT_EQ(gl::drainErrors(), "");
}

}  // namespace
}  // namespace rh::window_test
