/*
 * Follows timed input scripts from their text to their effect in a running engine. Parsing turns
 * JSON lines into events that keep their line number, clock and action, or fails with an error
 * that names the source and the line. Installing gives the engine a player that applies events as
 * they fall due, and the tests read the result back through VirtualInput, UI objects or the log.
 * Scripts are installed before the first frame is run, so a script's frame number equals the count
 * of engine frames since the start.
 */
#include "platform/input/input_script.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/input/input_script_player.h"
#include "platform/input/virtual_input.h"
#include "platform/log/log.h"
#include "platform/ui/button.h"
#include "platform/ui/string_table.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_test_scene.h"

namespace rh {
namespace {

using Event = InputScriptEvent;

// A bad script fails the test without ending it: GoogleTest's ASSERT macros cannot be used in a
// function that returns a value, so EXPECT is used and an empty script is returned. The source
// name "test.jsonl" given here reappears in the log messages that later tests look for.
InputScript parseOrFail(const std::string& text) {
  std::string error;
  std::optional<InputScript> s = InputScript::parse(text, "test.jsonl", error);
  EXPECT_TRUE(s.has_value()) << error;
  return s ? std::move(*s) : InputScript{};
}

TEST(InputScriptParse, ReadsEveryKindOfEvent) {
  // Besides the event kinds, the text tries what may surround an object: a comment, a blank line,
  // spaces on both sides and a Windows line ending.
  const InputScript s = parseOrFail(
      "# a comment, then a blank line\n"
      "\n"
      R"({"frame": 10, "click": "Canvas/StartDialog/StartButton"})"
      "\n"
      R"(  {"at": 1.5, "button": "Fire1", "state": "down"}  )"
      "\n"
      R"({"gameTime": 4, "axis": "Horizontal", "value": -0.5})"
      "\n"
      R"({"at": 2.0, "key": "Return", "state": "up"})"
      "\r\n"
      R"({"at": 3, "pointer": [640, 360.5], "state": "move", "id": 2})"
      "\n");
  const auto& e = s.events();
  ASSERT_EQ(e.size(), 5u);
  EXPECT_EQ(e[0].line, 3);
  EXPECT_EQ(e[0].clock, Event::Clock::Frame);
  EXPECT_EQ(e[0].frame, 10u);
  EXPECT_EQ(e[0].action, Event::Action::Click);
  EXPECT_EQ(e[0].name, "Canvas/StartDialog/StartButton");
  EXPECT_EQ(e[1].clock, Event::Clock::RealTime);
  EXPECT_DOUBLE_EQ(e[1].time, 1.5);
  EXPECT_EQ(e[1].action, Event::Action::Button);
  EXPECT_EQ(e[1].phase, Event::Phase::Down);
  EXPECT_EQ(e[2].clock, Event::Clock::GameTime);
  EXPECT_EQ(e[2].action, Event::Action::Axis);
  EXPECT_FLOAT_EQ(e[2].value, -0.5f);
  EXPECT_EQ(e[3].key, KeyCode::Return);
  EXPECT_EQ(e[3].phase, Event::Phase::Up);
  EXPECT_EQ(e[4].line, 7);
  EXPECT_EQ(e[4].position, glm::vec2(640.0f, 360.5f));
  EXPECT_EQ(e[4].phase, Event::Phase::Move);
  EXPECT_EQ(e[4].pointerId, 2);
}

TEST(InputScriptParse, BadLinesNameTheLineAndTheProblem) {
  struct Case {
    const char* line;
    const char* problem;
  };
  // Each entry has one mistake and a fragment of the message it must cause. They cover broken
  // JSON, the clock, the action, the fields that go with an action, and unknown fields, which are
  // refused so that a typing error such as "vaule" does not pass unnoticed.
  const Case cases[] = {
      {R"({"at": 1, "button": "Fire1", "state": "down")", "not valid JSON"},
      {R"([1, 2])", "each line must be one JSON object"},
      {R"({"button": "Fire1", "state": "down"})",
       "needs exactly one of \"at\", \"gameTime\" or \"frame\""},
      {R"({"at": 1, "frame": 2, "button": "Fire1", "state": "down"})",
       "needs exactly one of \"at\""},
      {R"({"at": -1, "button": "Fire1", "state": "down"})",
       "\"at\" must be a number of seconds >= 0"},
      {R"({"gameTime": "soon", "button": "Fire1", "state": "down"})",
       "\"gameTime\" must be a number"},
      {R"({"frame": 1.5, "button": "Fire1", "state": "down"})", "\"frame\" must be a whole number"},
      {R"({"frame": 1})", "needs exactly one of \"button\", \"axis\""},
      {R"({"frame": 1, "button": "Fire1", "axis": "Vertical", "state": "down"})",
       "needs exactly one of \"button\""},
      {R"({"frame": 1, "button": "Fire1"})", "missing \"state\""},
      {R"({"frame": 1, "button": "", "state": "down"})", "\"button\" must be a non-empty string"},
      {R"({"frame": 1, "button": "Fire1", "state": "move"})",
       "\"state\" must be \"down\" or \"up\", found \"move\""},
      {R"({"frame": 1, "key": "Enter", "state": "down"})", "unknown key \"Enter\""},
      {R"({"frame": 1, "axis": "Horizontal", "value": "left"})", "\"value\" must be a number"},
      {R"({"frame": 1, "pointer": [1], "state": "down"})", "\"pointer\" must be [x, y]"},
      {R"({"frame": 1, "pointer": [1, 2], "state": "down", "id": -3})",
       "\"id\" must be a whole number"},
      {R"({"frame": 1, "click": "A", "state": "down"})", "unknown field \"state\""},
      {R"({"frame": 1, "button": "Fire1", "state": "down", "vaule": 1})",
       "unknown field \"vaule\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    // A valid line and a blank one come first, so the bad line is the third. This shows that the
    // number counts lines of text rather than events or errors.
    const std::string text =
        std::string(R"({"frame": 1, "button": "Jump", "state": "down"})") + "\n\n" + c.line + "\n";
    std::string error;
    EXPECT_FALSE(InputScript::parse(text, "input.jsonl", error).has_value());
    // rfind with position 0 can match only at the start, so this is a "starts with" test. It also
    // shows that the valid first line was not reported.
    EXPECT_EQ(error.rfind("input.jsonl:3: ", 0), 0u) << error;
    EXPECT_NE(error.find(c.problem), std::string::npos) << error;
  }
}

TEST(InputScriptParse, EveryBadLineIsReported) {
  std::string error;
  EXPECT_FALSE(
      InputScript::parse("nonsense\n{\"frame\": 1}\n{\"frame\": 2, \"key\": \"W\", "
                         "\"state\": \"down\"}\noops\n",
                         "s", error));
  EXPECT_NE(error.find("s:1: not valid JSON"), std::string::npos) << error;
  EXPECT_NE(error.find("\ns:2: needs exactly one of"), std::string::npos) << error;
  EXPECT_NE(error.find("\ns:4: not valid JSON"), std::string::npos) << error;
  EXPECT_EQ(error.find("s:3:"), std::string::npos) << error;
}

TEST(InputScriptInstall, MissingFileFailsAndInstallsNothing) {
  Engine engine;
  std::string error;
  EXPECT_FALSE(InputScript::install(engine, "/nonexistent/dir/input.jsonl", error));
  EXPECT_NE(error.find("cannot be opened"), std::string::npos);
  // The lookup must find no player, so a failed install leaves the engine as it was.
  EXPECT_EQ(engine.findService<InputScriptPlayer>(), nullptr);
}

TEST(InputScriptInstall, FileIsLoadedAndPlayed) {
  const std::string path = ::testing::TempDir() + "rh_input_script_install.jsonl";
  {
    // The inner block closes the stream before the install, so the text has been written to disk
    // when the script is read.
    std::ofstream out(path);
    out << R"({"frame": 2, "button": "Use", "state": "down"})"
        << "\n";
  }
  Engine engine;
  std::string error;
  ASSERT_TRUE(InputScript::install(engine, path, error)) << error;
  engine.frame(0.02);
  // The event is for frame 2, so after one frame Use must still be up; the next frame brings the
  // down edge.
  EXPECT_FALSE(VirtualInput::of(engine).getButton("Use"));
  engine.frame(0.02);
  EXPECT_TRUE(VirtualInput::of(engine).getButtonDown("Use"));
  std::remove(path.c_str());
}

// Plays `script` and records, per frame, whether Fire1 went down.
class ScriptTiming : public ::testing::Test {
 protected:
  Engine engine;
  // Null until play() runs, so a test must call play() before using it.
  InputScriptPlayer* player = nullptr;

  void play(const std::string& script) {
    // VirtualInput exists before the player, so the player is added after it: its events must
    // still land before the latch.
    VirtualInput::of(engine);
    player = &InputScriptPlayer::install(engine, parseOrFail(script));
  }
  // The frame (1-based) on which Fire1 reads down, or 0 within `frames` frames.
  int frameOfPress(int frames, double dt) {
    // Counting starts at 1 on each call, not from the engine's first frame. It returns as soon as
    // the press is seen, leaving the engine on that frame so that a test can carry on from there.
    for (int i = 1; i <= frames; ++i) {
      engine.frame(dt);
      if (VirtualInput::of(engine).getButtonDown("Fire1")) return i;
    }
    return 0;
  }
};

TEST_F(ScriptTiming, ByFrameCount) {
  play(R"({"frame": 3, "button": "Fire1", "state": "down"})");
  EXPECT_EQ(frameOfPress(10, 0.01), 3);
}

TEST_F(ScriptTiming, FrameZeroMeansTheFirstFrame) {
  play(R"({"frame": 0, "button": "Fire1", "state": "down"})");
  // Frame 0 is already past when the first frame runs, so the event is due at once and is not
  // lost.
  EXPECT_EQ(frameOfPress(10, 0.01), 1);
}

TEST_F(ScriptTiming, ByRealTimeEvenWhenGameTimeStandsStill) {
  play(R"({"at": 0.1, "button": "Fire1", "state": "down"})");
  // Stops game time only. The "at" clock runs on, and the third frame, at 0.12 s, is the first to
  // reach 0.1.
  engine.setTimeScale(0.0f);
  EXPECT_EQ(frameOfPress(10, 0.04), 3);  // real time 0.04, 0.08, 0.12
}

TEST_F(ScriptTiming, ByGameTimeWaitsWhileTimeIsFrozen) {
  play(R"({"gameTime": 0.1, "button": "Fire1", "state": "down"})");
  engine.setTimeScale(0.0f);
  // Twenty frames of 0.05 make a full second of real time, ten times the wait asked for, yet game
  // time has not moved and the event stays pending.
  EXPECT_EQ(frameOfPress(20, 0.05), 0);
  EXPECT_FALSE(player->finished());
  engine.setTimeScale(1.0f);
  // Counted anew from the thaw: game time reaches 0.05, then 0.10 on the second frame. An event is
  // due when its time is reached, not only once it is passed.
  EXPECT_EQ(frameOfPress(10, 0.05), 2);
  EXPECT_TRUE(player->finished());
}

TEST_F(ScriptTiming, EventsDueTogetherApplyInFileOrder) {
  // Press then release in one frame: a tap, read as down and then up.
  play(R"({"frame": 2, "button": "Fire1", "state": "down"})"
       "\n"
       R"({"frame": 2, "button": "Fire1", "state": "up"})"
       "\n"
       R"({"frame": 5, "button": "Fire2", "state": "up"})"
       "\n"
       R"({"frame": 5, "button": "Fire2", "state": "down"})");
  EXPECT_EQ(frameOfPress(10, 0.01), 2);
  // Both lines were applied in frame 2, but the release is read one frame later. A tap within a
  // single frame therefore still shows a down edge and then an up edge, and game code does not
  // miss it.
  engine.frame(0.01);
  EXPECT_TRUE(VirtualInput::of(engine).getButtonUp("Fire1"));
  // Frame 3 has been run, so two more reach frame 5. There the order is reversed, up before down,
  // and the button must end up held; applying the lines in another order would leave it released.
  engine.runFrames(2, 0.01);  // to frame 5
  EXPECT_TRUE(VirtualInput::of(engine).getButton("Fire2")) << "released, then pressed: held";
  EXPECT_FALSE(VirtualInput::of(engine).getButton("Fire1"));
}

TEST_F(ScriptTiming, EachEventKeepsItsOwnTime) {
  // A game-time event waiting does not hold back a later line due by frame count.
  play(R"({"gameTime": 100, "key": "Escape", "state": "down"})"
       "\n"
       R"({"frame": 2, "button": "Fire1", "state": "down"})");
  EXPECT_EQ(frameOfPress(5, 0.01), 2);
  // Only the press has been applied. The Escape line wants 100 s of game time and five frames of
  // 0.01 s come nowhere near it, so it waits without blocking the line below it.
  EXPECT_EQ(player->appliedCount(), 1u);
  EXPECT_FALSE(VirtualInput::of(engine).getKey(KeyCode::Escape));
}

TEST_F(ScriptTiming, ReportsOnceWhenFinished) {
  play(R"({"frame": 2, "axis": "Horizontal", "value": 0.5})"
       "\n"
       R"({"frame": 4, "key": "E", "state": "down"})");
  ScopedLogCapture log;
  // Stops at frame 3, between the two events. The axis set in frame 2 still reads 0.5, so a
  // scripted value lasts beyond its own frame.
  engine.runFrames(3, 0.01);
  EXPECT_FLOAT_EQ(VirtualInput::of(engine).getAxis("Horizontal"), 0.5f);
  EXPECT_FALSE(player->finished());
  // Runs on to frame 6, two frames past the last event, so a message repeated on each frame after
  // the end would push the count above 1.
  engine.runFrames(3, 0.01);
  EXPECT_TRUE(player->finished());
  EXPECT_TRUE(VirtualInput::of(engine).getKey(KeyCode::E));
  EXPECT_EQ(log->count("Input script \"test.jsonl\" finished at frame 4"), 1);
}

TEST_F(ScriptTiming, ClicksUiObjectsByPathAndWarnsAboutMissingOnes) {
  SceneObject& canvas = test::addCanvas(engine);
  SceneObject& dialog = test::addPanel(engine, canvas, "StartDialog", {0, 0}, {1280, 720});
  // The button covers (500, 300) to (700, 380), so the pointer events at (600, 340) land on its
  // centre.
  auto* button =
      test::addPanel(engine, dialog, "StartButton", {500, 300}, {200, 80}).addComponent<Button>();
  int clicks = 0;
  button->addClickListener([&] { ++clicks; });
  play(R"({"frame": 2, "click": "Canvas/StartDialog/StartButton"})"
       "\n"
       R"({"frame": 3, "click": "Canvas/StartDialog/QuitButton"})"
       "\n"
       R"({"frame": 4, "pointer": [600, 340], "state": "down"})"
       "\n"
       R"({"frame": 5, "pointer": [600, 340], "state": "up"})");
  ScopedLogCapture log;
  // Covers the click by path in frame 2 and the one on a missing object in frame 3. The latter
  // only logs a warning, and the script plays on.
  engine.runFrames(3, 0.01);
  EXPECT_EQ(clicks, 1);
  EXPECT_TRUE(log->contains(
      "Input script \"test.jsonl\" line 2: no active object \"Canvas/StartDialog/QuitButton\" to "
      "click"));
  engine.frame(0.01);
  // A pointer press alone does not click. The count goes to 2 only when the pointer is released
  // over the same button in the next frame.
  EXPECT_TRUE(button->isPressed());
  engine.frame(0.01);
  EXPECT_EQ(clicks, 2);
}

}  // namespace
}  // namespace rh

namespace rh {
namespace {

TEST_F(ScriptTiming, ReadLogsTheLiveTextsUnderAnObjectAsPlayersSeeThem) {
  StringTable& table = StringTable::of(engine);
  // The table maps the text stored in the scene to what the chosen language shows. The log must
  // therefore have BOTTLE for the Name object, while "3" has no entry and is logged as it stands.
  table.addEntry("t1", "瓶", "BOTTLE");
  ASSERT_TRUE(table.setLanguage("t1"));
  SceneObject& canvas = test::addCanvas(engine);
  SceneObject& dialog = test::addPanel(engine, canvas, "Dialog", {0, 0}, {400, 300});
  test::addPanel(engine, dialog, "Name", {0, 0}, {100, 20}).addComponent<Text>()->text = "瓶";
  test::addPanel(engine, dialog, "Hidden", {0, 0}, {100, 20}).addComponent<Text>()->text = "X";
  // Switched off before the script runs, so its text must be left out of the reading although it
  // lies under the same dialog.
  dialog.transform().find("Hidden")->object().setActive(false);
  test::addPanel(engine, dialog, "Count", {0, 0}, {100, 20}).addComponent<Text>()->text = "3";
  play(R"({"frame": 2, "read": "Canvas/Dialog"})"
       "\n"
       R"({"frame": 2, "read": "Canvas/Nothing"})");
  ScopedLogCapture log;
  // Both reads fall in frame 2. The second finds no object and gives a warning with its script
  // line, while the texts of the first are still logged.
  engine.runFrames(3, 0.01);
  EXPECT_TRUE(log->contains("Shown text Canvas/Dialog/Name: BOTTLE"));
  EXPECT_TRUE(log->contains("Shown text Canvas/Dialog/Count: 3"));
  EXPECT_FALSE(log->containsSubstring("Canvas/Dialog/Hidden"));
  EXPECT_TRUE(log->contains(
      "Input script \"test.jsonl\" line 2: no active object \"Canvas/Nothing\" to read"));
}

}  // namespace
}  // namespace rh
