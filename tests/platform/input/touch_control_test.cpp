#include "platform/input/touch_control.h"

#include <gtest/gtest.h>

#include "platform/engine/engine.h"
#include "platform/input/virtual_input.h"
#include "platform/ui/image.h"
#include "platform/ui/ui_pointer.h"
#include "platform/ui/ui_test_scene.h"

namespace rh {
namespace {

constexpr double kDt = 1.0 / 60.0;

// A joystick at (100, 100)-(300, 300), centre (200, 200), and a fire button at
// (900, 100)-(1000, 200), both on a canvas at scale 1.
class TouchControlTest : public ::testing::Test {
 protected:
  Engine engine;
  VirtualInput& input = VirtualInput::of(engine);
  UiPointer& pointer = UiPointer::of(engine);
  SceneObject& canvas = test::addCanvas(engine);
  SceneObject& stickObject = test::addPanel(engine, canvas, "Stick", {100, 100}, {200, 200});
  TouchControl* stick = stickObject.addComponent<TouchControl>();
  SceneObject& fireObject = test::addPanel(engine, canvas, "Fire", {900, 100}, {100, 100});
  TouchControl* fire = fireObject.addComponent<TouchControl>();

  void SetUp() override { stick->kind = TouchControlKind::Joystick; }
  glm::vec2 axes() const { return {input.getAxis("Horizontal"), input.getAxis("Vertical")}; }
};

TEST_F(TouchControlTest, JoystickOffsetOverRadiusDrivesTheAxes) {
  pointer.pointerDown({250, 200}, 0);  // half the radius (100 px) to the right
  engine.frame(kDt);
  EXPECT_FLOAT_EQ(axes().x, 0.5f);
  EXPECT_FLOAT_EQ(axes().y, 0.0f);

  pointer.pointerMove({253, 200}, 0);  // inside the drag threshold: still followed
  engine.frame(kDt);
  EXPECT_FLOAT_EQ(axes().x, 0.53f);

  pointer.pointerMove({200, 500}, 0);  // far above: clamped to length 1
  engine.frame(kDt);
  EXPECT_FLOAT_EQ(axes().x, 0.0f);
  EXPECT_FLOAT_EQ(axes().y, 1.0f);

  pointer.pointerMove({400, 0}, 0);  // diagonal beyond the rim
  engine.frame(kDt);
  EXPECT_NEAR(axes().x, std::sqrt(0.5f), 1e-5f);
  EXPECT_NEAR(axes().y, -std::sqrt(0.5f), 1e-5f);

  pointer.pointerUp({400, 0}, 0);
  engine.frame(kDt);
  EXPECT_EQ(axes(), glm::vec2(0.0f));
  EXPECT_FALSE(stick->isPressed());
}

TEST_F(TouchControlTest, RadiusDeadZoneAndKnob) {
  stick->radius = 50.0f;  // layout units; the canvas is at scale 1
  stick->deadZone = 0.2f;
  UiRect* knob =
      test::addPanel(engine, stickObject, "Knob", {75, 75}, {50, 50}).getComponent<UiRect>();
  knob->object().getComponent<Image>()->raycastTarget = false;
  stick->knob = knob;

  pointer.pointerDown({205, 200}, 0);  // 0.1 of the travel: inside the dead zone
  engine.frame(kDt);
  EXPECT_EQ(axes(), glm::vec2(0.0f));
  pointer.pointerMove({200, 225}, 0);
  engine.frame(kDt);
  EXPECT_FLOAT_EQ(axes().y, 0.5f);
  EXPECT_EQ(knob->anchoredPosition, glm::vec2(0.0f, 25.0f));
  pointer.pointerUp({200, 225}, 0);
  EXPECT_EQ(knob->anchoredPosition, glm::vec2(0.0f));
}

TEST_F(TouchControlTest, ButtonAndJoystickWorkWithTwoFingersAtOnce) {
  pointer.pointerDown({250, 200}, 0);  // left thumb on the stick
  pointer.pointerDown({950, 150}, 1);  // right thumb on fire
  engine.frame(kDt);
  EXPECT_TRUE(input.getButtonDown("Fire1"));
  EXPECT_FLOAT_EQ(axes().x, 0.5f);

  pointer.pointerMove({960, 150}, 1);  // the fire finger moving does not move the stick
  pointer.pointerUp({960, 150}, 1);
  engine.frame(kDt);
  EXPECT_TRUE(input.getButtonUp("Fire1"));
  EXPECT_FLOAT_EQ(axes().x, 0.5f);
  EXPECT_TRUE(stick->isPressed());

  // A second finger landing on the held stick is ignored; the first one still steers.
  pointer.pointerDown({150, 200}, 2);
  pointer.pointerUp({150, 200}, 2);
  engine.frame(kDt);
  EXPECT_FLOAT_EQ(axes().x, 0.5f);
  EXPECT_EQ(stick->pointerId(), 0);
}

TEST_F(TouchControlTest, SwitchingAHeldControlOffReleasesIt) {
  fire->control = "Jump";
  pointer.pointerDown({950, 150}, 1);
  pointer.pointerDown({300, 200}, 0);
  engine.frame(kDt);
  EXPECT_TRUE(input.getButton("Jump"));
  fireObject.setActive(false);
  stick->setEnabled(false);
  engine.frame(kDt);
  EXPECT_FALSE(input.getButton("Jump"));
  EXPECT_EQ(axes(), glm::vec2(0.0f));
}

TEST_F(TouchControlTest, ColourTintsTheControlsImage) {
  fire->setColour({1.0f, 0.0f, 0.0f, 0.8f});
  EXPECT_EQ(fireObject.getComponent<Image>()->colour, glm::vec4(1.0f, 0.0f, 0.0f, 0.8f));
  fire->setAlpha(0.25f);
  EXPECT_FLOAT_EQ(fire->colour().a, 0.25f);
  EXPECT_FLOAT_EQ(fireObject.getComponent<Image>()->colour.a, 0.25f);
  EXPECT_EQ(fire->rect(), fireObject.getComponent<UiRect>());
}

TEST(TouchControlScene, LoadsFromSceneFields) {
  Engine engine;
  ASSERT_TRUE(engine.loadSceneFromText("Touch", R"({"objects": [
    {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
      {"name": "Stick", "components": [
        {"type": "UiRect", "fields": {"anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
                                     "anchoredPosition": [100, 100], "sizeDelta": [200, 200]}},
        {"type": "TouchControl", "fields": {"kind": "Joystick", "horizontalAxis": "Strafe",
                                            "verticalAxis": "Walk", "colour": "#FFFFFF80"}},
        {"type": "Image"}]}]}]})"));
  auto* stick = engine.find("Canvas/Stick")->getComponent<TouchControl>();
  ASSERT_NE(stick, nullptr);
  EXPECT_EQ(stick->kind, TouchControlKind::Joystick);
  // The Image comes after the control in the file; it still takes the control's colour.
  EXPECT_NEAR(engine.find("Canvas/Stick")->getComponent<Image>()->colour.a, 128.0f / 255.0f, 1e-6f);
  UiPointer::of(engine).pointerDown({200, 250}, 0);
  engine.frame(kDt);
  EXPECT_FLOAT_EQ(VirtualInput::of(engine).getAxis("Walk"), 0.5f);
  EXPECT_FLOAT_EQ(VirtualInput::of(engine).getAxis("Strafe"), 0.0f);
}

}  // namespace
}  // namespace rh
