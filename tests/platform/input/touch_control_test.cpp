#include "platform/input/touch_control.h"

#include <gtest/gtest.h>

#include "platform/engine/engine.h"
#include "platform/input/touch_controls_auto_hide.h"
#include "platform/input/virtual_input.h"
#include "platform/ui/canvas_group.h"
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

// A look pad over the right of the screen, (640, 0)-(1280, 600), with a fire button drawn on top
// of it at (1000, 100)-(1100, 200), as on the HUD.
class DragPadTest : public ::testing::Test {
 protected:
  Engine engine;
  VirtualInput& input = VirtualInput::of(engine);
  UiPointer& pointer = UiPointer::of(engine);
  SceneObject& canvas = test::addCanvas(engine);
  SceneObject& padObject = test::addPanel(engine, canvas, "LookPad", {640, 0}, {640, 600});
  TouchControl* pad = padObject.addComponent<TouchControl>();
  SceneObject& fireObject = test::addPanel(engine, canvas, "Fire", {1000, 100}, {100, 100});
  TouchControl* fire = fireObject.addComponent<TouchControl>();

  void SetUp() override { pad->kind = TouchControlKind::DragPad; }
  glm::vec2 look() const { return {input.getAxis("Mouse X"), input.getAxis("Mouse Y")}; }
};

TEST_F(DragPadTest, FingerMovementFeedsTheLookDeltasOfEachFrame) {
  pointer.pointerDown({800, 300}, 0);
  engine.frame(kDt);
  EXPECT_EQ(look(), glm::vec2(0.0f)) << "a touch alone does not turn the view";
  EXPECT_TRUE(pad->isPressed());

  // Two moves before the next frame add up: 50 px right, 20 px down.
  pointer.pointerMove({830, 300}, 0);
  pointer.pointerMove({850, 280}, 0);
  engine.frame(kDt);
  EXPECT_FLOAT_EQ(look().x, 5.0f);
  EXPECT_FLOAT_EQ(look().y, -2.0f);
  EXPECT_FALSE(input.getButton("Fire1")) << "the pad presses no button";

  engine.frame(kDt);  // the finger rests: nothing more
  EXPECT_EQ(look(), glm::vec2(0.0f));

  pointer.pointerMove({840, 280}, 0);
  pointer.pointerUp({840, 280}, 0);
  engine.frame(kDt);
  EXPECT_FLOAT_EQ(look().x, -1.0f);  // the last movement still counts
  EXPECT_FALSE(pad->isPressed());
  pointer.pointerMove({900, 280}, 0);  // no longer pressed: ignored
  engine.frame(kDt);
  EXPECT_EQ(look(), glm::vec2(0.0f));
}

// The same swipe in layout units turns the view as far whatever the pixels per unit.
TEST_F(DragPadTest, DeltasAreLayoutUnitsTimesDragScale) {
  struct Case {
    float dragScale;
    float unitScale;  // pixels per layout unit of the pad
    float pixels;
    float expected;
  };
  for (const Case c : {Case{0.1f, 1.0f, 100.0f, 10.0f}, Case{0.1f, 2.0f, 100.0f, 5.0f},
                       Case{0.25f, 0.5f, 40.0f, 20.0f}, Case{0.0f, 1.0f, 100.0f, 0.0f}}) {
    SCOPED_TRACE("dragScale " + std::to_string(c.dragScale) + ", unit scale " +
                 std::to_string(c.unitScale));
    pad->dragScale = c.dragScale;
    padObject.transform().setLocalScale({c.unitScale, c.unitScale, 1.0f});
    const glm::vec2 at = padObject.getComponent<UiRect>()->screenRect().centre();
    pointer.pointerDown(at, 0);
    pointer.pointerMove(at + glm::vec2(0.0f, c.pixels), 0);
    engine.frame(kDt);
    EXPECT_FLOAT_EQ(look().y, c.expected);
    EXPECT_FLOAT_EQ(look().x, 0.0f);
    pointer.pointerUp(at + glm::vec2(0.0f, c.pixels), 0);
    engine.frame(kDt);
  }
}

TEST_F(DragPadTest, FollowsOnlyItsOwnFingerAndLeavesButtonsOnTopAlone) {
  pointer.pointerDown({800, 300}, 0);   // the look finger
  pointer.pointerDown({1050, 150}, 1);  // the fire thumb, on the button over the pad
  pointer.pointerDown({700, 400}, 2);   // a third finger on the held pad: ignored
  engine.frame(kDt);
  EXPECT_TRUE(input.getButton("Fire1"));
  EXPECT_EQ(pad->pointerId(), 0);

  pointer.pointerMove({1060, 150}, 1);
  pointer.pointerMove({760, 400}, 2);
  engine.frame(kDt);
  EXPECT_EQ(look(), glm::vec2(0.0f)) << "only the finger that pressed the pad turns the view";

  pointer.pointerMove({810, 300}, 0);
  engine.frame(kDt);
  EXPECT_FLOAT_EQ(look().x, 1.0f);
  EXPECT_TRUE(input.getButton("Fire1"));
}

TEST_F(DragPadTest, SwitchedOffMidDragItStopsFeeding) {
  pointer.pointerDown({800, 300}, 0);
  engine.frame(kDt);
  padObject.setActive(false);  // the HUD hides its touch panel
  EXPECT_FALSE(pad->isPressed());
  padObject.setActive(true);
  pointer.pointerMove({900, 300}, 0);
  engine.frame(kDt);
  EXPECT_EQ(look(), glm::vec2(0.0f)) << "a finger from before needs a new press";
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

TEST(TouchControlScene, ADragPadLoadsFromSceneFields) {
  Engine engine;
  ASSERT_TRUE(engine.loadSceneFromText("Touch", R"({"objects": [
    {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
      {"name": "Pad", "components": [
        {"type": "UiRect", "fields": {"anchorMin": [0.5, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}},
        {"type": "Image"},
        {"type": "TouchControl", "fields": {"kind": "DragPad", "dragScale": 0.5}}]}]}]})"));
  auto* pad = engine.find("Canvas/Pad")->getComponent<TouchControl>();
  ASSERT_NE(pad, nullptr);
  EXPECT_EQ(pad->kind, TouchControlKind::DragPad);
  EXPECT_FLOAT_EQ(pad->dragScale, 0.5f);
  UiPointer::of(engine).pointerDown({1000, 300}, 0);
  UiPointer::of(engine).pointerMove({1004, 300}, 0);
  engine.frame(kDt);
  EXPECT_FLOAT_EQ(VirtualInput::of(engine).getAxis("Mouse X"), 2.0f);
}

}  // namespace
}  // namespace rh

namespace rh {
namespace {

// The touch controls under an auto-hide group: shown for touch, faded out and letting presses
// through for the keyboard, the mouse or a gamepad, back on the next touch.
TEST(TouchControlsAutoHideTest, ShownOnlyWhileTouchIsInUse) {
  Engine engine;
  VirtualInput& input = VirtualInput::of(engine);
  UiPointer& pointer = UiPointer::of(engine);
  SceneObject& canvas = test::addCanvas(engine);
  SceneObject& controls = test::addPanel(engine, canvas, "Controls", {0, 0}, {1280, 720});
  controls.getComponent<Image>()->raycastTarget = false;
  auto* hide = controls.addComponent<TouchControlsAutoHide>();
  SceneObject& fire = test::addPanel(engine, controls, "Fire", {900, 100}, {100, 100});
  fire.addComponent<TouchControl>();
  engine.frame(kDt);
  ASSERT_TRUE(hide->shown()) << "a phone starts with touch";
  EXPECT_EQ(pointer.objectAt({950, 150}), &fire);

  for (InputDevice device : {InputDevice::KeyboardMouse, InputDevice::Gamepad}) {
    input.noteDevice(device);
    engine.frame(kDt);
    EXPECT_FALSE(hide->shown());
    EXPECT_FLOAT_EQ(controls.getComponent<CanvasGroup>()->alpha, 0.0f);
    EXPECT_EQ(pointer.objectAt({950, 150}), nullptr) << "hidden controls catch no press";
    input.noteDevice(InputDevice::Touch);
    engine.frame(kDt);
    EXPECT_TRUE(hide->shown());
    EXPECT_FLOAT_EQ(controls.getComponent<CanvasGroup>()->alpha, 1.0f);
    EXPECT_EQ(pointer.objectAt({950, 150}), &fire);
  }
}

}  // namespace
}  // namespace rh
