// The inspector's field editing: a field shown as JSON text and set back from text.

#include "platform/window/field_text.h"

#include <gtest/gtest.h>

#include "platform/engine/engine.h"
#include "platform/log/log.h"
#include "platform/media/camera.h"
#include "platform/media/light.h"
#include "platform/ui/slider.h"

namespace rh {
namespace {

// Checks both directions of field editing on live components: fieldText turns a field's current
// value into JSON, and setFieldFromText reads text into the field, or returns false with a reason
// in error. Each test creates a component in the fixture's engine, looks up its FieldInfo by name,
// and compares the text or the member itself. The reference test also feeds shown text back in, so
// the two directions have to agree.
class FieldText : public ::testing::Test {
 protected:
  // Names are the ones the type registers, which can differ from the C++ member: "type" finds
  // Light's lightType. The name must exist, since the result is dereferenced.
  const FieldInfo& field(const Component& c, std::string_view name) {
    const FieldInfo* f = c.type().field(name);
    EXPECT_NE(f, nullptr) << name;
    return *f;
  }

  // Declared before the engine, so it is constructed first and destroyed last and spans the
  // engine's whole life.
  ScopedLogCapture log;
  Engine engine;
};

TEST_F(FieldText, ValuesShowAsTheirSceneFileJson) {
  Light* light = engine.createObject("Lamp").addComponent<Light>();
  light->intensity = 2.5f;
  light->lightType = LightType::Spot;
  EXPECT_EQ(fieldText(*light, field(*light, "intensity")), "2.5");
  EXPECT_EQ(fieldText(*light, field(*light, "type")), "\"Spot\"");
  EXPECT_EQ(fieldText(*light, field(*light, "castShadows")), "false");
  // Floats show as typed, not as the nearest double's long expansion.
  light->color = {0.05f, 0.3f, 1.0f, 1.0f};
  EXPECT_EQ(fieldText(*light, field(*light, "color")), "[0.05,0.3,1.0,1.0]");
}

TEST_F(FieldText, GoodTextSetsTheFieldThroughItsCodec) {
  Camera* camera = engine.createObject("Cam").addComponent<Camera>();
  std::string error;
  // One case for each shape of value: a number, an enum by name, a colour as a hex string and a
  // list.
  const struct {
    const char* name;
    const char* text;
  } cases[] = {
      {"fieldOfView", "75"},
      {"clearMode", "\"SolidColor\""},
      {"clearColor", "\"#FF0000\""},
      {"layerCullDistances", "[0, 0, 12.5]"},
  };
  for (const auto& c : cases) {
    EXPECT_TRUE(setFieldFromText(*camera, field(*camera, c.name), c.text, error))
        << c.name << ": " << error;
  }
  EXPECT_EQ(camera->fieldOfView, 75.0f);
  EXPECT_EQ(camera->clearMode, CameraClearMode::SolidColor);
  // The hex text gives no alpha, and the field is expected to end up opaque.
  EXPECT_EQ(camera->clearColor, glm::vec4(1, 0, 0, 1));
  EXPECT_EQ(camera->cullDistance(2), 12.5f);
}

TEST_F(FieldText, BadTextIsRefusedWithAReasonAndLeavesTheValue) {
  Camera* camera = engine.createObject("Cam").addComponent<Camera>();
  // Differs from the 0.9s in the bad text, so a half-written colour would show in the last check.
  camera->clearColor = {0.1f, 0.2f, 0.3f, 1.0f};
  const struct {
    const char* name;
    const char* text;
    const char* reason;
  } cases[] = {
      {"fieldOfView", "seventy", "not valid JSON"},
      {"fieldOfView", "\"75\"", "expected a number"},
      {"clearMode", "\"Sideways\"", "unknown value"},
      // Half a colour would be written before the bad element is found.
      {"clearColor", "[0.9, 0.9, \"x\", 1]", "numbers"},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(setFieldFromText(*camera, field(*camera, c.name), c.text, error)) << c.text;
    // Matches only a fragment, so the rest of the message can be reworded freely.
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.text << ": " << error;
  }
  // Never set in this test, so 60 is the camera's default surviving two refused edits.
  EXPECT_EQ(camera->fieldOfView, 60.0f);
  EXPECT_EQ(camera->clearColor, glm::vec4(0.1f, 0.2f, 0.3f, 1.0f));
}

TEST_F(FieldText, ReferencesNameObjectsOfTheLiveScene) {
  SceneObject& handleObject = engine.createObject("Handle");
  UiRect* handle = handleObject.addComponent<UiRect>();
  Slider* slider = engine.createObject("Slider").addComponent<Slider>();
  std::string error;
  ASSERT_TRUE(
      setFieldFromText(*slider, field(*slider, "handleRect"), R"({"ref": "Handle"})", error))
      << error;
  // The text names the scene object, but the field ends up holding that object's UiRect component.
  EXPECT_EQ(slider->handleRect.get(), handle);
  // What the field shows loads back to the same reference.
  const std::string shown = fieldText(*slider, field(*slider, "handleRect"));
  // Cleared first, so the next check passes only if the shown text really restores the reference.
  slider->handleRect = nullptr;
  ASSERT_TRUE(setFieldFromText(*slider, field(*slider, "handleRect"), shown, error)) << error;
  EXPECT_EQ(slider->handleRect.get(), handle);

  EXPECT_FALSE(
      setFieldFromText(*slider, field(*slider, "handleRect"), R"({"ref": "Nobody"})", error));
  EXPECT_NE(error.find("Nobody"), std::string::npos) << error;
  EXPECT_TRUE(setFieldFromText(*slider, field(*slider, "handleRect"), "null", error));
  EXPECT_FALSE(slider->handleRect);
}

}  // namespace
}  // namespace rh
