// The desktop bindings: SDL keyboard and mouse events into the game's virtual input, read back
// after a frame as game code would.

#include "platform/window/input_router.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/input/touch_control.h"
#include "platform/input/virtual_input.h"
#include "platform/log/log.h"
#include "platform/ui/ui_test_scene.h"

namespace rh {
namespace {

// Hands built SDL events straight to InputRouter::handle, without a window or SDL's queue, and
// mostly reads the outcome from the engine's VirtualInput after engine.frame. The router also
// returns a HostAction for keys meant for the host, and keeps the mouse capture that decides
// whether motion steers the view. Events handled between two frames are seen together by the next
// one, so the place of each frame call is part of what a test checks. The second fixture adds
// touch controls, where clicks and fingers meet UI.
constexpr double kFrame = 1.0 / 60.0;

class InputRouting : public ::testing::Test {
 protected:
  SDL_Event keyEvent(SDL_Scancode scancode, bool down, bool repeat = false) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.scancode = scancode;
    // SDL sets repeat to nonzero on the key-down events it sends while a key is held.
    e.key.repeat = repeat ? 1 : 0;
    return e;
  }
  HostAction key(SDL_Scancode scancode, bool down) {
    return router.handle(keyEvent(scancode, down), geometry);
  }
  void mouseButton(Uint8 button, bool down, int x = 10, int y = 10) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    router.handle(e, geometry);
  }
  void mouseMotion(int dx, int dy) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    // Only the relative motion is filled in, because that is what steering uses; the cursor
    // position stays at 0, 0.
    e.motion.xrel = dx;
    e.motion.yrel = dy;
    router.handle(e, geometry);
  }
  VirtualInput& input() { return VirtualInput::of(engine); }

  ScopedLogCapture log;
  Engine engine;
  InputRouter router{engine};
  // The window has as many points as pixels here, so event coordinates need no scaling.
  WindowGeometry geometry{{640, 480}, {640, 480}};
};

TEST_F(InputRouting, KeysHoldTheirButtonsAndKeyCodesUntilReleased) {
  const struct {
    SDL_Scancode scancode;
    std::vector<std::string> buttons;
    std::vector<KeyCode> keys;
  } cases[] = {
      {SDL_SCANCODE_SPACE, {"Jump"}, {KeyCode::Space}},
      {SDL_SCANCODE_C, {"Crouch"}, {KeyCode::C}},
      {SDL_SCANCODE_R, {"Reload"}, {KeyCode::R}},
      {SDL_SCANCODE_G, {"ThrowGrenade"}, {KeyCode::G}},
      {SDL_SCANCODE_V, {"Melee"}, {KeyCode::V}},
      {SDL_SCANCODE_E, {"Use"}, {KeyCode::E}},
      {SDL_SCANCODE_LSHIFT, {"Fire2"}, {KeyCode::LeftShift}},
      {SDL_SCANCODE_ESCAPE, {"Pause"}, {KeyCode::Escape, KeyCode::Back}},
      {SDL_SCANCODE_RETURN, {"Submit"}, {KeyCode::Return}},
      {SDL_SCANCODE_0, {}, {KeyCode::Alpha0}},
      {SDL_SCANCODE_7, {}, {KeyCode::Alpha7}},
      {SDL_SCANCODE_F5, {}, {KeyCode::F5}},
  };
  // Each case presses, runs a frame, releases and runs another, so no key is still held when the
  // next case starts and the down and up edges each get a frame of their own.
  for (const auto& c : cases) {
    const std::string label = SDL_GetScancodeName(c.scancode);
    key(c.scancode, true);
    engine.frame(kFrame);
    for (const auto& b : c.buttons) {
      EXPECT_TRUE(input().getButtonDown(b)) << label << " -> " << b;
    }
    for (KeyCode k : c.keys) EXPECT_TRUE(input().getKeyDown(k)) << label;
    key(c.scancode, false);
    engine.frame(kFrame);
    for (const auto& b : c.buttons) {
      EXPECT_TRUE(input().getButtonUp(b)) << label << " -> " << b;
    }
    for (KeyCode k : c.keys) EXPECT_FALSE(input().getKey(k)) << label;
  }
  EXPECT_FALSE(input().getButton("Fire1")) << "no key fires";
}

TEST_F(InputRouting, MovementKeysMakeTheAxesAndOppositeKeysCancel) {
  key(SDL_SCANCODE_W, true);
  key(SDL_SCANCODE_D, true);
  engine.frame(kFrame);
  EXPECT_EQ(input().getAxis("Vertical"), 1.0f);
  EXPECT_EQ(input().getAxis("Horizontal"), 1.0f);
  // D is still down, so A and D add up to 0, while swapping W for S turns the vertical axis from 1
  // to -1.
  key(SDL_SCANCODE_A, true);
  key(SDL_SCANCODE_W, false);
  key(SDL_SCANCODE_S, true);
  engine.frame(kFrame);
  EXPECT_EQ(input().getAxis("Horizontal"), 0.0f);
  EXPECT_EQ(input().getAxis("Vertical"), -1.0f);
  // Letting go of D leaves A in effect at once, which needs both keys to be tracked while they
  // cancel.
  key(SDL_SCANCODE_D, false);
  key(SDL_SCANCODE_S, false);
  engine.frame(kFrame);
  EXPECT_EQ(input().getAxis("Horizontal"), -1.0f);
  EXPECT_EQ(input().getAxis("Vertical"), 0.0f);
  EXPECT_TRUE(input().getKey(KeyCode::A));
}

TEST_F(InputRouting, KeyRepeatsAreNotNewPresses) {
  key(SDL_SCANCODE_SPACE, true);
  engine.frame(kFrame);
  key(SDL_SCANCODE_SPACE, false);
  // The repeat comes after the release, so counting it as a press would leave Jump held.
  router.handle(keyEvent(SDL_SCANCODE_SPACE, true, true), geometry);
  engine.frame(kFrame);
  EXPECT_FALSE(input().getButton("Jump"));
}

TEST_F(InputRouting, TheMouseSteersOnlyWhileCaptured) {
  mouseMotion(30, -20);
  engine.frame(kFrame);
  EXPECT_EQ(input().getAxis("Mouse X"), 0.0f) << "a free cursor does not turn the view";
  mouseButton(SDL_BUTTON_LEFT, true);
  EXPECT_TRUE(router.mouseCaptured());
  mouseMotion(30, -20);
  mouseMotion(10, 0);
  engine.frame(kFrame);
  EXPECT_TRUE(input().getButton("Fire1"));
  // Motions between two frames add up: 30 + 10 = 40 pixels across. Vertically SDL counts
  // downwards, so -20 + 0 becomes 20 upwards.
  EXPECT_FLOAT_EQ(input().getAxis("Mouse X"), 40 * kMouseUnitsPerPixel);
  EXPECT_FLOAT_EQ(input().getAxis("Mouse Y"), 20 * kMouseUnitsPerPixel) << "moving up looks up";
  engine.frame(kFrame);
  EXPECT_EQ(input().getAxis("Mouse X"), 0.0f) << "deltas last one frame";
  key(SDL_SCANCODE_ESCAPE, true);
  EXPECT_FALSE(router.mouseCaptured()) << "Escape frees the cursor";
}

TEST_F(InputRouting, CaptureEndsWhenTimeStopsAndIsNotTakenWhileDisallowed) {
  mouseButton(SDL_BUTTON_LEFT, true);
  // Capture has to outlast the click that started it, so the button is released before checking.
  mouseButton(SDL_BUTTON_LEFT, false);
  ASSERT_TRUE(router.mouseCaptured());
  engine.setTimeScale(0.0f);
  // No event announces the change of time scale, so the router finds out in update.
  router.update();
  EXPECT_FALSE(router.mouseCaptured()) << "a paused game shows its menu with a free cursor";
  // Time runs again, so only the disallowed flag can be what refuses the capture.
  engine.setTimeScale(1.0f);
  router.setCaptureAllowed(false);
  mouseButton(SDL_BUTTON_LEFT, true);
  EXPECT_FALSE(router.mouseCaptured());
}

TEST_F(InputRouting, MouseButtonsAimAndFire) {
  mouseButton(SDL_BUTTON_RIGHT, true);
  engine.frame(kFrame);
  EXPECT_TRUE(input().getButton("Aim"));
  // Mouse key codes count from 0, so the right button is Mouse1.
  EXPECT_TRUE(input().getKey(KeyCode::Mouse1));
  mouseButton(SDL_BUTTON_RIGHT, false);
  engine.frame(kFrame);
  EXPECT_FALSE(input().getButton("Aim"));
}

TEST_F(InputRouting, HostKeysAskTheHostAndLosingFocusReleasesEverything) {
  EXPECT_EQ(key(SDL_SCANCODE_F1, true), HostAction::ToggleInspector);
  EXPECT_EQ(key(SDL_SCANCODE_F11, true), HostAction::ToggleFullscreen);
  // A key without a host binding asks for nothing.
  EXPECT_EQ(key(SDL_SCANCODE_F2, true), HostAction::None);
  key(SDL_SCANCODE_W, true);
  mouseButton(SDL_BUTTON_LEFT, true);
  engine.frame(kFrame);
  // No key-up or button-up follows, so W and the left button can only be let go by the router's
  // handling of the lost focus.
  SDL_Event focus{};
  focus.type = SDL_WINDOWEVENT;
  focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  router.handle(focus, geometry);
  engine.frame(kFrame);
  EXPECT_FALSE(input().getButton("Fire1"));
  EXPECT_EQ(input().getAxis("Vertical"), 0.0f);
  EXPECT_FALSE(router.mouseCaptured());
}

TEST(InputRouterGeometry, WindowPointsBecomeBottomLeftPixelsOnDenseDisplays) {
  const WindowGeometry dense{{400, 300}, {800, 600}};
  // Two pixels per point, measured at the point's centre: 0.5 * 2 = 1 across, and 600 - 1 = 599 up
  // from the bottom. For the last point, 399.5 * 2 = 799 and 600 - 299.5 * 2 = 1.
  EXPECT_EQ(InputRouter::toScreen({0, 0}, dense), glm::vec2(1.0f, 599.0f));
  EXPECT_EQ(InputRouter::toScreen({399, 299}, dense), glm::vec2(799.0f, 1.0f));
}

}  // namespace
}  // namespace rh

namespace rh {
namespace {

// A window of touch controls over the world: an invisible look pad on the right half and a
// plain button on the left.
class MouseOverTouchControls : public InputRouting {
 protected:
  // Panels are given as a bottom-left corner and a size: the pad covers x from 320 to 640 over the
  // full height, and the button the 100 by 100 pixels in the bottom-left corner.
  void SetUp() override {
    SceneObject& canvas = test::addCanvas(engine);
    SceneObject& padObject = test::addPanel(engine, canvas, "LookPad", {320, 0}, {320, 480});
    pad = padObject.addComponent<TouchControl>();
    pad->kind = TouchControlKind::DragPad;
    test::addPanel(engine, canvas, "Button", {0, 0}, {100, 100});
    engine.frame(kFrame);
  }
  TouchControl* pad = nullptr;
};

TEST_F(MouseOverTouchControls, TheFirstClickOnTheLookPadCapturesAndFires) {
  // x = 500 lies on the pad, so this click would belong to the UI if touch controls took the
  // mouse.
  mouseButton(SDL_BUTTON_LEFT, true, 500, 240);
  engine.frame(kFrame);
  EXPECT_TRUE(router.mouseCaptured());
  EXPECT_TRUE(input().getButton("Fire1"));
  EXPECT_FALSE(pad->isPressed()) << "the touch control did not take the mouse";
  EXPECT_EQ(input().lastDevice(), InputDevice::KeyboardMouse);
}

TEST_F(MouseOverTouchControls, AClickOnOtherUiNeitherCapturesNorFires) {
  mouseButton(SDL_BUTTON_LEFT, true, 50, 430);  // the button, 50 px above the bottom
  engine.frame(kFrame);
  EXPECT_FALSE(router.mouseCaptured());
  EXPECT_FALSE(input().getButton("Fire1"));
}

TEST_F(MouseOverTouchControls, FingersAndKeysTellWhichDeviceIsInUse) {
  SDL_Event finger{};
  finger.type = SDL_FINGERDOWN;
  // SDL gives finger positions as fractions of the window: 0.75 * 640 = 480 and 0.5 * 480 = 240,
  // which is on the pad.
  finger.tfinger.x = 0.75f;
  finger.tfinger.y = 0.5f;
  router.handle(finger, geometry);
  // Read without a frame in between, so the device has to change as soon as the event is handled.
  EXPECT_EQ(input().lastDevice(), InputDevice::Touch);
  EXPECT_TRUE(pad->isPressed()) << "a finger still uses the look pad";
  key(SDL_SCANCODE_W, true);
  EXPECT_EQ(input().lastDevice(), InputDevice::KeyboardMouse);
}

}  // namespace
}  // namespace rh
