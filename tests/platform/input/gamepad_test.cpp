// The game controller: dead zones, its buttons and triggers as the game's named inputs, sticks
// as movement and look, letting go on disconnect, d-pad navigation of the buttons on top, and
// controller lines in input scripts.

#include "platform/input/gamepad.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/engine/engine.h"
#include "platform/input/input_script.h"
#include "platform/input/input_script_player.h"
#include "platform/input/virtual_input.h"
#include "platform/log/log.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/ui_test_scene.h"

namespace rh {
namespace {

constexpr double kDt = 1.0 / 60.0;

TEST(GamepadDeadZone, InsideIsNothingAndBeyondIsRescaledUpToOne) {
  // With a dead zone of 0.2, a tilt of 0.6 becomes (0.6 - 0.2) / (1 - 0.2) = 0.5. The diagonal
  // (0.8, 0.8) has length 1.13, so it is held to length 1, giving 0.7071 on both axes; the
  // direction is kept.
  const struct {
    glm::vec2 in;
    glm::vec2 out;
  } cases[] = {{{0.1f, 0}, {0, 0}}, {{0, -0.2f}, {0, 0}},   {{0.6f, 0}, {0.5f, 0}},
               {{-1, 0}, {-1, 0}},  {{0, 0.6f}, {0, 0.5f}}, {{0.8f, 0.8f}, {0.7071f, 0.7071f}}};
  for (const auto& c : cases) {
    const glm::vec2 got = Gamepad::applyDeadZone(c.in, 0.2f);
    EXPECT_NEAR(got.x, c.out.x, 1e-3f) << c.in.x << " " << c.in.y;
    EXPECT_NEAR(got.y, c.out.y, 1e-3f) << c.in.x << " " << c.in.y;
  }
}

// The member order matters: input and pad are references obtained through engine, so engine must
// be declared before them. The log capture comes first, so it is in place while the engine is
// built and outlives it.
class GamepadTest : public ::testing::Test {
 protected:
  void SetUp() override { pad.connect("Test pad"); }
  ScopedLogCapture log;
  Engine engine;
  VirtualInput& input = VirtualInput::of(engine);
  Gamepad& pad = input.gamepad();
};

TEST_F(GamepadTest, ButtonsAndTriggersDriveTheGamesNamedInputs) {
  const struct {
    PadButton button;
    const char* name;
  } buttons[] = {{PadButton::A, "Jump"},
                 {PadButton::A, "Submit"},
                 {PadButton::B, "Cancel"},
                 {PadButton::X, "Reload"},
                 {PadButton::Y, "NextWeapon"},
                 {PadButton::LeftShoulder, "ThrowGrenade"},
                 {PadButton::RightShoulder, "Melee"},
                 {PadButton::LeftStick, "Fire2"},
                 {PadButton::Start, "Pause"}};
  // Press and release each get a frame of their own, so the down edge and the up edge can be read
  // separately. A is listed twice because one press must raise both Jump and Submit.
  for (const auto& c : buttons) {
    SCOPED_TRACE(c.name);
    pad.setButton(c.button, true);
    engine.frame(kDt);
    EXPECT_TRUE(input.getButtonDown(c.name));
    pad.setButton(c.button, false);
    engine.frame(kDt);
    EXPECT_TRUE(input.getButtonUp(c.name));
  }
  // The loop has already released Start, so this is a new press and the key-down edges can be seen
  // again.
  pad.setButton(PadButton::Start, true);
  engine.frame(kDt);
  EXPECT_TRUE(input.getKeyDown(KeyCode::Escape)) << "Start is the keyboard's Escape";
  EXPECT_TRUE(input.getKeyDown(KeyCode::Back));

  // Triggers count past half way.
  pad.setAxis(PadAxis::RightTrigger, 0.4f);
  // At 0.7 Aim is held while 0.4 on the other trigger leaves Fire1 up. The right trigger then
  // rises to 0.9, so the same axis is tried on both sides of the threshold.
  pad.setAxis(PadAxis::LeftTrigger, 0.7f);
  engine.frame(kDt);
  EXPECT_FALSE(input.getButton("Fire1"));
  EXPECT_TRUE(input.getButton("Aim"));
  pad.setAxis(PadAxis::RightTrigger, 0.9f);
  engine.frame(kDt);
  EXPECT_TRUE(input.getButton("Fire1"));
  EXPECT_EQ(input.lastDevice(), InputDevice::Gamepad);
}

TEST_F(GamepadTest, TheLeftStickMovesAndTheRightStickLooksAtItsOwnRate) {
  // Units per second at full tilt, so one 1/60 s frame must give 1.5 on Mouse X. Unlike Vertical,
  // which reads the tilt itself, the look axes depend on the frame time.
  pad.lookSensitivity = 90.0f;
  pad.setAxis(PadAxis::LeftY, 0.15f);  // inside the dead zone
  pad.setAxis(PadAxis::RightX, 0.1f);
  engine.frame(kDt);
  EXPECT_FLOAT_EQ(input.getAxis("Vertical"), 0.0f);
  EXPECT_FLOAT_EQ(input.getAxis("Mouse X"), 0.0f);
  pad.setAxis(PadAxis::LeftY, 1.0f);
  pad.setAxis(PadAxis::RightX, 1.0f);
  engine.frame(kDt);
  EXPECT_FLOAT_EQ(input.getAxis("Vertical"), 1.0f);
  EXPECT_FLOAT_EQ(input.getAxis("Horizontal"), 0.0f);
  EXPECT_NEAR(input.getAxis("Mouse X"), 90.0f * kDt, 1e-4f);
  pad.setAxis(PadAxis::RightX, 0.0f);
  pad.setAxis(PadAxis::RightY, -1.0f);
  engine.frame(kDt);
  EXPECT_NEAR(input.getAxis("Mouse Y"), -90.0f * kDt, 1e-4f) << "down looks down";
  pad.setAxis(PadAxis::LeftY, 0.0f);
  pad.setAxis(PadAxis::RightX, 0.0f);
  pad.setAxis(PadAxis::RightY, 0.0f);
  engine.frame(kDt);
  EXPECT_FLOAT_EQ(input.getAxis("Vertical"), 0.0f) << "back to rest";
  EXPECT_FLOAT_EQ(input.getAxis("Mouse X"), 0.0f);
  // A resting pad leaves the keyboard's movement alone.
  input.setAxis("Horizontal", 1.0f);
  // Coming to rest had to write a 0 into the axes, as checked above, but a pad that stays at rest
  // must not go on writing it. If it did, the 1.0 set here would be wiped within these three
  // frames.
  engine.runFrames(3, kDt);
  EXPECT_FLOAT_EQ(input.getAxis("Horizontal"), 1.0f);
}

// A button, a trigger and a stick are all held when the pad goes away, and the test sends no
// release for them. Letting go must therefore follow from the disconnect alone, or the player
// would keep firing and running.
TEST_F(GamepadTest, UnpluggingLetsGoOfEverythingItHeld) {
  pad.setButton(PadButton::X, true);
  pad.setAxis(PadAxis::RightTrigger, 1.0f);
  pad.setAxis(PadAxis::LeftX, 1.0f);
  engine.frame(kDt);
  ASSERT_TRUE(input.getButton("Fire1"));
  ASSERT_FLOAT_EQ(input.getAxis("Horizontal"), 1.0f);
  pad.disconnect();
  engine.frame(kDt);
  EXPECT_FALSE(input.getButton("Fire1"));
  EXPECT_FALSE(input.getButton("Reload"));
  EXPECT_FLOAT_EQ(input.getAxis("Horizontal"), 0.0f);
  EXPECT_TRUE(log->containsSubstring("Gamepad disconnected: Test pad"));
  // Plugged in again, it starts from rest.
  pad.connect("Test pad");
  // The right trigger was never set back to 0 before the unplugging. Fire1 staying up here shows
  // that the old value of 1.0 does not return with the new connection.
  engine.frame(kDt);
  EXPECT_FALSE(input.getButton("Fire1"));
}

// Three buttons, two side by side and one below; a dialog may cover the right one.
class GamepadMenu : public GamepadTest {
 protected:
  // This override replaces the base SetUp, so the base version has to be called by hand; without
  // it the pad would not be connected and the taps would have no effect to test.
  void SetUp() override {
    GamepadTest::SetUp();
    left = &addButton("Left", {100, 400});
    right = &addButton("Right", {400, 400});
    below = &addButton("Below", {100, 100});
    engine.frame(kDt);
  }
  SceneObject& addButton(const std::string& name, glm::vec2 at) {
    SceneObject& o = test::addPanel(engine, canvas, name, at, {200, 80});
    // The name is captured by copy because the parameter is a reference that may be bound to a
    // temporary string, gone long before the click. Clicks are appended as "Below;", so the text
    // shows both which buttons fired and in what order.
    o.addComponent<Button>()->addClickListener([this, name] { clicked += name + ";"; });
    return o;
  }
  // Press and release take one frame each, so every tap is a fresh press and leaves the button up
  // for the next one. A tap moves the engine on by two frames.
  void tap(PadButton b) {
    pad.setButton(b, true);
    engine.frame(kDt);
    pad.setButton(b, false);
    engine.frame(kDt);
  }
  // Built while the fixture is constructed, which works because the base class and its engine
  // already exist by then. The three button pointers stay null until SetUp fills them.
  SceneObject& canvas = test::addCanvas(engine);
  SceneObject* left = nullptr;
  SceneObject* right = nullptr;
  SceneObject* below = nullptr;
  std::string clicked;
};

TEST_F(GamepadMenu, TheDpadMovesTheHighlightAndAPressesIt) {
  EXPECT_EQ(pad.highlighted(), nullptr);
  tap(PadButton::A);
  EXPECT_EQ(clicked, "") << "nothing highlighted, nothing pressed";
  // Read before anything is highlighted, so it can serve later as the colour that must come back.
  const glm::vec4 plain = right->getComponent<Image>()->colour;
  tap(PadButton::DpadDown);
  EXPECT_EQ(pad.highlighted(), below) << "the first press starts at the latest drawn";
  // Left sits straight above Below, at the same x of 100, while Right is 300 units to the side, so
  // up must choose Left.
  tap(PadButton::DpadUp);
  EXPECT_EQ(pad.highlighted(), left);
  tap(PadButton::DpadRight);
  EXPECT_EQ(pad.highlighted(), right);
  EXPECT_NE(right->getComponent<Image>()->colour, plain) << "and shows it";
  tap(PadButton::DpadLeft);
  EXPECT_EQ(pad.highlighted(), left);
  EXPECT_EQ(right->getComponent<Image>()->colour, plain) << "the old one looks as before";
  tap(PadButton::DpadLeft);
  EXPECT_EQ(pad.highlighted(), left) << "nothing further left";
  tap(PadButton::DpadRight);
  EXPECT_EQ(pad.highlighted(), right);
  tap(PadButton::DpadLeft);
  tap(PadButton::DpadDown);
  EXPECT_EQ(pad.highlighted(), below);
  tap(PadButton::A);
  EXPECT_EQ(clicked, "Below;");
}

// The dialog spans (350, 350) to (650, 550) and so covers the whole right button, (400, 400) to
// (600, 480). The left button ends at x = 300 and stays clear of it.
TEST_F(GamepadMenu, OnlyButtonsOnTopCanBeHighlighted) {
  // A dialog over the right button: it can no longer be reached.
  SceneObject& dialog = test::addPanel(engine, canvas, "Dialog", {350, 350}, {300, 200});
  engine.frame(kDt);
  // The first press only places the highlight, whatever its direction: up starts at Below here
  // just as down did in the previous test. The dialog is drawn later but has no Button, so it is
  // not a candidate.
  tap(PadButton::DpadUp);
  EXPECT_EQ(pad.highlighted(), below);
  tap(PadButton::DpadUp);
  EXPECT_EQ(pad.highlighted(), left);
  tap(PadButton::DpadRight);
  EXPECT_EQ(pad.highlighted(), left);
  dialog.setActive(false);
  engine.frame(kDt);
  tap(PadButton::DpadRight);
  EXPECT_EQ(pad.highlighted(), right);
  // The highlighted button going away drops the highlight.
  right->setActive(false);
  engine.frame(kDt);
  EXPECT_EQ(pad.highlighted(), nullptr);
  // Pressing A after the highlight is gone must not click the button that last had it.
  tap(PadButton::A);
  EXPECT_EQ(clicked, "");
}

TEST(GamepadScript, PadLinesConnectPressAndTiltAndBadOnesAreNamed) {
  std::string error;
  auto script = InputScript::parse(R"({"frame": 1, "pad": "connect", "name": "Scripted"}
{"frame": 2, "pad": "rightTrigger", "value": 1}
{"frame": 2, "pad": "a", "state": "down"}
{"frame": 3, "pad": "leftY", "value": 0.9}
{"frame": 4, "pad": "disconnect"})",
                                   "pad.jsonl", error);
  ASSERT_TRUE(script.has_value()) << error;
  ScopedLogCapture log;
  Engine engine;
  VirtualInput& input = VirtualInput::of(engine);
  // The player takes the script by move, so the local script must not be used after this.
  InputScriptPlayer::install(engine, std::move(*script));
  engine.frame(kDt);
  EXPECT_TRUE(input.gamepad().connected());
  EXPECT_EQ(input.gamepad().name(), "Scripted");
  engine.frame(kDt);
  EXPECT_TRUE(input.getButton("Fire1"));
  EXPECT_TRUE(input.getButton("Jump"));
  engine.frame(kDt);
  // The bound is below 0.9 because a dead zone rescales the tilt; with one of 0.2 it would read
  // 0.7 / 0.8 = 0.875.
  EXPECT_GT(input.getAxis("Vertical"), 0.8f);
  engine.frame(kDt);
  EXPECT_FALSE(input.gamepad().connected());
  // The script never releases the trigger, so it is the disconnect line that lets go of Fire1.
  EXPECT_FALSE(input.getButton("Fire1"));

  // Buttons need a state and axes need a number as value, while connect takes neither. The last
  // line names both a pad control and a button, and an event may have only one action.
  const struct {
    const char* line;
    const char* message;
  } bad[] = {
      {R"({"frame": 1, "pad": "trigger", "value": 1})", "unknown pad control \"trigger\""},
      {R"({"frame": 1, "pad": "a"})", "missing \"state\""},
      {R"({"frame": 1, "pad": "a", "value": 1})", "\"value\" does not go with"},
      {R"({"frame": 1, "pad": "leftX", "value": "left"})", "\"value\" must be a number"},
      {R"({"frame": 1, "pad": "connect", "state": "down"})", "\"state\" does not go with"},
      {R"({"frame": 1, "pad": "x", "state": "down", "button": "Fire1"})", "exactly one of"},
  };
  for (const auto& c : bad) {
    SCOPED_TRACE(c.line);
    // The checks below look for a substring, so text left from the previous case could make a
    // wrong message pass.
    error.clear();
    EXPECT_FALSE(InputScript::parse(c.line, "bad.jsonl", error).has_value());
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
    EXPECT_NE(error.find("bad.jsonl:1"), std::string::npos) << error;
  }
}

}  // namespace
}  // namespace rh
