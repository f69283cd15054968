/*
 * Drives one engine's virtual input through whole frames and checks what game code reads back.
 * Feeding calls such as press, pressKey, setAxis and addMouseDelta change nothing visible at once;
 * engine.frame latches them, and the getters then report that state until the next frame. Tests of
 * buttons, keys and axes therefore feed, run a frame and read, in that order. A fresh Engine per
 * test or table case keeps held state from leaking. The two reader types look at the input from
 * inside a frame, to show that it does not move while the frame runs.
 */
#include "platform/input/virtual_input.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/log/log.h"
#include "platform/ui/screen.h"

namespace rh {
namespace {

constexpr double kDt = 1.0 / 60.0;

// The tables and `got` fill this by position, so the order held, down, up must stay. Comparing all
// three flags at once makes an unwanted edge fail just like a missing one.
struct Reading {
  bool held, down, up;
  friend bool operator==(const Reading&, const Reading&) = default;
};

// Text for failure messages: {true, true, false} gives "held down" and {false, false, true} gives
// "- up".
std::string show(const Reading& r) {
  return std::string(r.held ? "held" : "-") + (r.down ? " down" : "") + (r.up ? " up" : "");
}

// Before each frame, `feed` is applied one character at a time: 'p' press, 'r' release.
struct LatchStep {
  const char* feed;
  Reading expected;
};

// Each step is one frame. An empty feed still runs its frame, which is how the tables show that
// down and up last for a single frame.
struct LatchCase {
  const char* name;
  std::vector<LatchStep> steps;
};

TEST(VirtualInput, ButtonsReadHeldDownAndUpAcrossFrames) {
  // At most one edge shows per frame. With "pr" in one gap the first frame reads the press as held
  // and down, and the release is kept for the second frame, so a tap shorter than a frame is not
  // lost. With "rp" on a held button the up shows first and the new down follows one frame later.
  const LatchCase cases[] = {
      {"press, hold, release",
       {{"p", {true, true, false}},
        {"", {true, false, false}},
        {"r", {false, false, true}},
        {"", {false, false, false}}}},
      {"tap between two frames reads down, then up",
       {{"pr", {true, true, false}}, {"", {false, false, true}}, {"", {false, false, false}}}},
      {"quick re-press while held reads up, then down",
       {{"p", {true, true, false}},
        {"rp", {false, false, true}},
        {"", {true, true, false}},
        {"", {true, false, false}}}},
      {"two taps in one gap merge into one",
       {{"prpr", {true, true, false}}, {"", {false, false, true}}, {"", {false, false, false}}}},
      {"repeated presses are one press",
       {{"pp", {true, true, false}}, {"p", {true, false, false}}, {"r", {false, false, true}}}},
      {"release without a press does nothing", {{"r", {false, false, false}}}},
  };
  for (const LatchCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The re-press case ends with Jump still held; sharing an engine would spoil the first reading
    // of the case after it.
    Engine engine;
    VirtualInput& input = VirtualInput::of(engine);
    for (size_t i = 0; i < c.steps.size(); ++i) {
      for (const char* f = c.steps[i].feed; *f; ++f) {
        if (*f == 'p') input.press("Jump");
        if (*f == 'r') input.release("Jump");
      }
      engine.frame(kDt);
      const Reading got{input.getButton("Jump"), input.getButtonDown("Jump"),
                        input.getButtonUp("Jump")};
      EXPECT_EQ(got, c.steps[i].expected) << "frame " << i + 1 << ": " << show(got);
    }
  }
}

TEST(VirtualInput, KeysLatchLikeButtons) {
  Engine engine;
  VirtualInput& input = VirtualInput::of(engine);
  input.pressKey(KeyCode::Return);
  // Return is tapped and Back stays down, so the same two frames cover both a tap and a hold.
  input.releaseKey(KeyCode::Return);
  input.pressKey(KeyCode::Back);
  EXPECT_FALSE(input.getKey(KeyCode::Return)) << "nothing shows before the frame latches";
  engine.frame(kDt);
  EXPECT_TRUE(input.getKeyDown(KeyCode::Return));
  EXPECT_TRUE(input.getKey(KeyCode::Back));
  EXPECT_FALSE(input.getKey(KeyCode::Escape));
  engine.frame(kDt);
  EXPECT_TRUE(input.getKeyUp(KeyCode::Return));
  EXPECT_TRUE(input.getKey(KeyCode::Back));
  EXPECT_FALSE(input.getKeyDown(KeyCode::Back));
  // Out-of-range codes are refused quietly instead of indexing past the table.
  input.pressKey(KeyCode::Count);
  EXPECT_FALSE(input.getKey(static_cast<KeyCode>(9999)));
}

TEST(VirtualInput, KeyNamesRoundTrip) {
  // Two codes sharing a name would fail here, since the lookup can return just one of them. Index
  // 0 is left out of the round trip.
  for (size_t i = 1; i < kKeyCodeCount; ++i) {
    const auto key = static_cast<KeyCode>(i);
    EXPECT_EQ(keyCodeFromName(keyCodeName(key)), key) << keyCodeName(key);
  }
  EXPECT_EQ(keyCodeFromName("E"), KeyCode::E);
  EXPECT_EQ(keyCodeFromName("F11"), KeyCode::F11);
  EXPECT_FALSE(keyCodeFromName("Enter").has_value());
  EXPECT_FALSE(keyCodeFromName("None").has_value());
}

// Reads the input from game code at several points of the frame.
struct FrameReader : Component {
  bool sawDownInFrame = false;
  bool pressDuringFrame = false;
  // Each frame overwrites the last reading, so the test sees the latest frame. Fire2 is pressed
  // after the latch and has to wait for the next one.
  void onFrame() override {
    VirtualInput& input = VirtualInput::of(engine());
    sawDownInFrame = input.getButtonDown("Fire1");
    if (pressDuringFrame) input.press("Fire2");
  }
};

// Samples in the late phase of the frame. It reads Fire2 too, so that a press leaking into the
// running frame would be noticed.
struct LateReader : EngineSystem {
  bool sawDown = false;
  bool sawFire2 = false;
  void onFrameLate(Engine& e) override {
    sawDown = VirtualInput::of(e).getButtonDown("Fire1");
    sawFire2 = VirtualInput::of(e).getButton("Fire2");
  }
};

TEST(VirtualInput, EveryPhaseOfAFrameSeesTheSameLatchedState) {
  Engine engine;
  VirtualInput& input = VirtualInput::of(engine);
  auto late = std::make_unique<LateReader>();
  // The raw pointer has to be taken before the move, because `late` gives up the object when it is
  // handed to the engine.
  LateReader* lateReader = late.get();
  engine.addSystem(std::move(late));
  auto* reader = engine.createObject("Reader").addComponent<FrameReader>();
  engine.frame(kDt);  // the reader's first frame

  input.press("Fire1");
  reader->pressDuringFrame = true;
  engine.frame(kDt);
  EXPECT_TRUE(reader->sawDownInFrame);
  EXPECT_TRUE(lateReader->sawDown);
  EXPECT_FALSE(lateReader->sawFire2) << "a press made during a frame shows from the next frame";
  // Stops further Fire2 presses, so what the next frame shows comes from the press made in the
  // last one. Fire1 was never released, yet its down flag must lapse.
  reader->pressDuringFrame = false;
  engine.frame(kDt);
  EXPECT_FALSE(reader->sawDownInFrame);
  EXPECT_TRUE(lateReader->sawFire2);
}

TEST(VirtualInput, AxesAreClampedAndKeepTheirValue) {
  Engine engine;
  VirtualInput& input = VirtualInput::of(engine);
  // Plain axes are limited to -1..1: 2.5 reads as 1 and, further down, -7 reads as -1, while -0.25
  // passes unchanged.
  input.setAxis("Horizontal", 2.5f);
  input.setAxis("Vertical", -0.25f);
  engine.frame(kDt);
  EXPECT_FLOAT_EQ(input.getAxis("Horizontal"), 1.0f);
  EXPECT_FLOAT_EQ(input.getAxis("Vertical"), -0.25f);
  input.setAxis("Horizontal", -7.0f);
  EXPECT_FLOAT_EQ(input.getAxis("Horizontal"), 1.0f) << "readings change only at frame start";
  engine.frame(kDt);
  EXPECT_FLOAT_EQ(input.getAxis("Horizontal"), -1.0f);
  // Vertical has not been set since the first frame; an axis keeps its value until it is set
  // again.
  engine.frame(kDt);
  EXPECT_FLOAT_EQ(input.getAxis("Vertical"), -0.25f);
  ScopedLogCapture log;
  // A NaN is dropped with a log entry and the earlier -0.25 stays, so one bad value cannot spread
  // into game code.
  input.setAxis("Vertical", std::nanf(""));
  engine.frame(kDt);
  EXPECT_FLOAT_EQ(input.getAxis("Vertical"), -0.25f);
  EXPECT_TRUE(log->containsSubstring("NaN value ignored"));
}

TEST(VirtualInput, MouseDeltasSumWithinAFrameAndResetOnTheNext) {
  Engine engine;
  VirtualInput& input = VirtualInput::of(engine);
  input.addMouseDelta({3.0f, -2.0f});
  input.addMouseDelta({4.0f, -1.0f});
  // Set values and deltas add up on a mouse axis: 3 + 4 + 0.5 = 7.5.
  input.setAxis("Mouse X", 0.5f);
  engine.frame(kDt);
  EXPECT_FLOAT_EQ(input.getAxis("Mouse X"), 7.5f) << "deltas are not clamped";
  EXPECT_FLOAT_EQ(input.getAxis("Mouse Y"), -3.0f);
  engine.frame(kDt);
  // Even the 0.5 given through setAxis is gone, unlike on Horizontal or Vertical, where a set
  // value stays.
  EXPECT_FLOAT_EQ(input.getAxis("Mouse X"), 0.0f);
  EXPECT_FLOAT_EQ(input.getAxis("Mouse Y"), 0.0f);
}

TEST(VirtualInput, UnknownNamesReadAsRestAndWarnOncePerName) {
  Engine engine;
  VirtualInput& input = VirtualInput::of(engine);
  ScopedLogCapture log;
  // Repeated reads over five frames must still log once per name, and getButton and getButtonDown
  // share the one warning for "Fly".
  for (int i = 0; i < 5; ++i) {
    engine.frame(kDt);
    EXPECT_FALSE(input.getButton("Fly"));
    EXPECT_FALSE(input.getButtonDown("Fly"));
    EXPECT_FLOAT_EQ(input.getAxis("Throttle"), 0.0f);
    // Known names are quiet even before anything used them.
    EXPECT_FALSE(input.getButton("ThrowGrenade"));
    EXPECT_FLOAT_EQ(input.getAxis("Mouse Y"), 0.0f);
  }
  EXPECT_EQ(log->count("Input button \"Fly\" is not defined; it reads as not held"), 1);
  EXPECT_EQ(log->count("Input axis \"Throttle\" is not defined; it reads as 0"), 1);
  // A total of two proves that ThrowGrenade and Mouse Y logged nothing.
  EXPECT_EQ(log->entries().size(), 2u);
  // Any name works once fed.
  input.press("Fly");
  engine.frame(kDt);
  EXPECT_TRUE(input.getButton("Fly"));
}

TEST(VirtualInput, ReleaseAllReturnsEverythingToRest) {
  Engine engine;
  VirtualInput& input = VirtualInput::of(engine);
  input.press("Sprint");
  input.pressKey(KeyCode::W);
  input.setAxis("Vertical", 1.0f);
  engine.frame(kDt);
  // Takes effect at the next latch like an ordinary release, so held buttons and keys still give
  // their up edge.
  input.releaseAll();
  engine.frame(kDt);
  EXPECT_TRUE(input.getButtonUp("Sprint"));
  EXPECT_TRUE(input.getKeyUp(KeyCode::W));
  EXPECT_FLOAT_EQ(input.getAxis("Vertical"), 0.0f);
}

TEST(VirtualInput, ScreenDensityComesFromTheScreen) {
  Engine engine;
  EXPECT_FLOAT_EQ(VirtualInput::of(engine).screenDpi(), 160.0f);
  // The density is read from the Screen on each call; no frame has to run before the new value
  // shows.
  Screen::of(engine).setDpi(480.0f);
  EXPECT_FLOAT_EQ(VirtualInput::of(engine).screenDpi(), 480.0f);
}

}  // namespace
}  // namespace rh
