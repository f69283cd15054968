// The interface motion components, the typewriter, the screenshot key and the drag threshold
// adjuster, each on a small scene.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <glm/gtc/quaternion.hpp>
#include <string>
#include <vector>

#include "frontend/frontend_test_support.h"
#include "platform/engine/transform.h"
#include "platform/input/key_code.h"
#include "platform/input/virtual_input.h"
#include "platform/ui/event_system.h"
#include "platform/ui/image.h"
#include "platform/ui/screen.h"
#include "platform/ui/screen_capture.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_rect.h"
#include "support/game_process.h"
#include "ui/simple_tweens.h"
#include "ui/take_screenshot.h"
#include "ui/typer_writer.h"
#include "ui/ui_scroller_adjustment.h"

namespace game::frontend_test {
namespace {

// Writes a small JSON scene for each case, loads it into the engine, steps time by hand and reads
// back positions, scales, colours, drawn characters, requests or log lines. Objects that move or
// type start inactive, so the moment of activation is time zero and frame counts translate
// directly into elapsed time. The screenshot tests share the engine's capture queue: a key press
// adds a path and the test takes it out, playing the part of the drawing host. Settings the scene
// needs, such as folder or density, are made before it loads.
constexpr double kTenth = 0.1;

class UiMotionTest : public FrontEndTest {
 protected:
  // A scene with one root "Element" (UiRect at 0,0) carrying `components`.
  void build(const std::string& components, const std::string& extraFields = "") {
    // The extra fields are spliced in straight after the active flag, so they must start with
    // their own comma; a comma also precedes the components, so that argument cannot be empty.
    assets.writeScene("Main", R"({"objects": [{"name": "Element", "active": false)" + extraFields +
                                  R"(, "components": [{"type": "UiRect"}, {"type": "Image"}, )" +
                                  components + "]}]}");
    ASSERT_TRUE(engine.loadSceneNow("Main"));
  }
  void tenths(int n) { engine.runFrames(n, kTenth); }
  // Looked up afresh on each call, so it stays valid after a test builds the scene again.
  rh::UiRect& rect() { return *object("Element").getComponent<rh::UiRect>(); }
};

TEST_F(UiMotionTest, SimpleMoveWaitsItsTimeThenTakesItsTimeAndGoesBackWhenHidden) {
  build(R"({"type": "SimpleMove", "fields": {"finalPosition": [100, 40, 0], "time": 1}})");
  object("Element").setActive(true);
  // Ten frames use up the one second wait, five more reach half of the one second move (x = 50),
  // and the last five reach x = 100.
  tenths(10);
  EXPECT_NEAR(rect().anchoredPosition.x, 0.0f, 0.01f);  // the first second is the wait
  tenths(5);
  EXPECT_NEAR(rect().anchoredPosition.x, 50.0f, 0.01f);
  tenths(5);
  EXPECT_FLOAT_EQ(rect().anchoredPosition.x, 100.0f);
  // No frame runs between hiding and the checks, so the position must go back during deactivation
  // itself.
  object("Element").setActive(false);
  EXPECT_FLOAT_EQ(rect().anchoredPosition.x, 0.0f);
  EXPECT_FLOAT_EQ(rect().anchoredPosition.y, 0.0f);
}

TEST_F(UiMotionTest, SimpleScaleOnceStaysAtItsSizeAndALoopSwingsBack) {
  struct Case {
    bool loop;
    float afterTwoSeconds;
  };
  // The scene is rebuilt for each case, so both start from scale 1. Both reach 2 after one second;
  // the loop spends the next second going back to 1.
  for (const Case c : {Case{false, 2.0f}, Case{true, 1.0f}}) {
    SCOPED_TRACE(c.loop ? "loop" : "once");
    build(
        std::string(
            R"({"type": "SimpleScale", "fields": {"finalSize": [2, 2, 2], "time": 1, "isLoop": )") +
        (c.loop ? "true" : "false") + "}}");
    object("Element").setActive(true);
    tenths(10);
    EXPECT_NEAR(object("Element").transform().localScale().x, 2.0f, 0.01f);
    tenths(10);
    EXPECT_NEAR(object("Element").transform().localScale().x, c.afterTwoSeconds, 0.01f);
  }
}

TEST_F(UiMotionTest, SimpleFadeRunsFromItsStartToItsEndEachTimeItIsShown) {
  build(
      R"({"type": "SimpleFade", "fields": {"alphaSizeFrom": 0.2, "alphaSizeTo": 1, "time": 0.5}})");
  rh::Image& image = *object("Element").getComponent<rh::Image>();
  // The second showing fails if the fade carries on from the alpha of 1 left by the first instead
  // of starting again at 0.2.
  for (int showing = 0; showing < 2; ++showing) {
    object("Element").setActive(true);
    tenths(1);
    // One tenth of a half second fade is a fifth of the way: 0.2 + 0.8 * 0.2 = 0.36.
    EXPECT_NEAR(image.colour.a, 0.2f + 0.8f * 0.2f, 0.01f);
    // Runs to 0.6 seconds in total, past the end, so the alpha must stop exactly at its final
    // value.
    tenths(5);
    EXPECT_FLOAT_EQ(image.colour.a, 1.0f);
    object("Element").setActive(false);
  }
}

// Turning about the up axis shows on a flat canvas as the element narrowing, coin-like.
TEST_F(UiMotionTest, SimpleRotateSwingsAboutTheUpAxisAndTheElementNarrowsOnScreen) {
  build(R"({"type": "SimpleRotate", "fields": {"angle": 90, "time": 1, "easeType": "linear"}})");
  // Measured before activation, as the unturned width that the later widths are compared with.
  const float wide = rect().screenRect().width;
  object("Element").setActive(true);
  // Half of a linear 90 degree turn is 45 degrees, which leaves about 0.71 of the width; at 90
  // degrees the element is edge-on and the width is zero.
  tenths(5);
  EXPECT_NEAR(rect().screenRect().width, wide * std::cos(glm::radians(45.0f)), 0.5f);
  EXPECT_NEAR(rect().screenRect().height, 100.0f, 0.01f);
  tenths(5);
  EXPECT_NEAR(rect().screenRect().width, 0.0f, 0.5f);
  tenths(5);  // and back
  EXPECT_NEAR(rect().screenRect().width, wide * std::cos(glm::radians(45.0f)), 0.5f);
}

// ---- The typewriter ----

struct TypedCase {
  const char* name;
  const char* text;
  std::vector<std::u32string> steps;  // what the label shows after each pause
};

// Asks the label for the code points it draws instead of reading its text, which holds the whole
// string throughout.
std::u32string shownOf(const rh::Text& label) {
  std::vector<char32_t> drawn;
  label.codePoints(drawn);
  return std::u32string(drawn.begin(), drawn.end());
}

TEST_F(UiMotionTest, TyperWriterShowsOneCodePointMoreAfterEachPauseAlsoWhileTheGameIsPaused) {
  // Steps are counted in code points, not bytes: the second text has nine bytes but four steps.
  // The byte 0xff cannot occur in UTF-8 and shows as U+FFFD. Its literal is split because the b
  // would otherwise be read as part of the hex escape.
  const TypedCase cases[] = {
      {"latin", "ab", {U"a", U"ab"}},
      {"several bytes each", "破坏 é", {U"破", U"破坏", U"破坏 ", U"破坏 é"}},
      {"four bytes", "a😀b", {U"a", U"a😀", U"a😀b"}},
      {"a broken byte is one character",
       "a\xff"
       "b",
       {U"a", U"a\uFFFD", U"a\uFFFDb"}},
      {"empty", "", {}},
  };
  for (const TypedCase& c : cases) {
    SCOPED_TRACE(c.name);
    assets.writeScene("Main", R"({"objects": [{"name": "Label", "active": false, "components": [
        {"type": "UiRect"}, {"type": "Text"}, {"type": "TyperWriter", "fields": {"textTimer": 0.1}}]}]})");
    ASSERT_TRUE(engine.loadSceneNow("Main"));
    rh::Text& label = *object("Label").getComponent<rh::Text>();
    label.text = c.text;        // what it holds when it is created
    engine.setTimeScale(0.0f);  // as behind the level start dialog
    object("Label").setActive(true);
    std::vector<std::u32string> seen;
    // Activation may already show something, so that state is recorded before the first frame.
    if (!shownOf(label).empty()) seen.push_back(shownOf(label));
    // Eight pauses are twice what the longest text needs, so a change after the end would appear
    // as an extra step.
    for (int i = 0; i < 8; ++i) {
      tenths(1);
      const std::u32string now = shownOf(label);
      // Only changes are recorded. While nothing has been seen an empty label is skipped, so the
      // empty text ends with no steps.
      if (seen.empty() ? !now.empty() : now != seen.back()) seen.push_back(now);
    }
    EXPECT_EQ(seen, c.steps);
    EXPECT_EQ(label.text, c.text) << "the label keeps its whole text";
    EXPECT_EQ(label.visibleCharacters, -1);
    // The engine is shared by the cases, so the scale is put back before the next scene loads.
    engine.setTimeScale(1.0f);
  }
}

// ---- The screenshot key ----

TEST_F(UiMotionTest, TheScreenshotKeySkipsTakenNamesAndCountsOn) {
  test_support::TempDir data;
  const std::string folder = data.file("screenshots");
  std::filesystem::create_directories(folder);
  std::ofstream(folder + "/screenshot1.png") << "an earlier picture";
  rh::ScreenCapture& capture = rh::ScreenCapture::of(engine);
  capture.setFolder(folder);
  // Captures are refused unless drawing is on, as the next test shows.
  capture.setDrawing(true);
  assets.writeScene(
      "Main", R"({"objects": [{"name": "Keys", "components": [{"type": "TakeScreenshot"}]}]})");
  ASSERT_TRUE(engine.loadSceneNow("Main"));
  rh::VirtualInput& input = rh::VirtualInput::of(engine);
  std::vector<std::string> asked;
  // The key is released and time advanced between presses, so the second press is a new key-down
  // and not a held key.
  for (int press = 0; press < 2; ++press) {
    input.pressKey(rh::KeyCode::Return);
    advance(1);
    input.releaseKey(rh::KeyCode::Return);
    advance(1);
    EXPECT_TRUE(capture.hasRequests());
    for (const std::string& path : capture.takeRequests()) {
      asked.push_back(path);
      std::ofstream(path) << "drawn";  // as the host does
    }
    EXPECT_FALSE(capture.hasRequests()) << "taken requests are gone";
  }
  EXPECT_EQ(asked,
            (std::vector<std::string>{folder + "/screenshot2.png", folder + "/screenshot3.png"}));
  EXPECT_EQ(testing_support::readTextFile(folder + "/screenshot1.png"), "an earlier picture");
  // The count is the last number used: 1 was taken, then 2 and 3 were saved.
  EXPECT_EQ(object("Keys").getComponent<TakeScreenshot>()->screenshotCount, 3);
}

TEST_F(UiMotionTest, AScreenshotWithoutADrawingHostIsRefusedWithAWarning) {
  rh::ScreenCapture& capture = rh::ScreenCapture::of(engine);
  test_support::TempDir data;
  // With a folder set, the absence of drawing is the only reason left for the refusal.
  capture.setFolder(data.path());
  EXPECT_FALSE(capture.capture("screenshot1.png"));
  EXPECT_TRUE(log->containsSubstring("not taken: this run draws nothing"));
  EXPECT_FALSE(capture.hasRequests());
  EXPECT_TRUE(capture.takeRequests().empty());
}

// ---- The drag threshold ----

TEST_F(UiMotionTest, TheDragThresholdFollowsTheScreenDensityRoundedToEven) {
  struct Case {
    float dpi;
    float referenceDrag;
    float threshold;
  };
  // The threshold is the reference times dpi / 100: 8 at 160 dpi gives 12.8, so 13. Halves go to
  // the even neighbour: 5 at 50 dpi gives 2.5, so 2, and 5 at 150 dpi gives 7.5, so 8.
  const Case cases[] = {{100, 8, 8}, {400, 8, 32}, {160, 8, 13}, {50, 5, 2}, {150, 5, 8}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dpi);
    rh::Screen::of(engine).setDpi(c.dpi);
    assets.writeScene("Main", R"({"objects": [{"name": "Events", "components": [
        {"type": "EventSystem"}, {"type": "uiSCrollerAdjustment", "fields": {
           "eventSystem": {"ref": "Events"}, "referencePixelDrag": )" +
                                  std::to_string(c.referenceDrag) + "}}]}]}");
    ASSERT_TRUE(engine.loadSceneNow("Main"));
    EXPECT_FLOAT_EQ(object("Events").getComponent<rh::EventSystem>()->dragThreshold, c.threshold);
  }
}

// The event system sits on the same object but is not referenced in the fields, so the adjuster
// must warn rather than find it by itself, and the threshold keeps its 10.
TEST_F(UiMotionTest, WithoutAnEventSystemTheAdjusterWarns) {
  assets.writeScene("Main", R"({"objects": [{"name": "Events", "components": [
      {"type": "EventSystem"}, {"type": "uiSCrollerAdjustment"}]}]})");
  ASSERT_TRUE(engine.loadSceneNow("Main"));
  EXPECT_TRUE(log->containsSubstring(
      "Trying to set pixel drag for adapting to screen dpi, but there is no event system "
      "assigned to the script"));
  EXPECT_FLOAT_EQ(object("Events").getComponent<rh::EventSystem>()->dragThreshold, 10.0f);
}

}  // namespace
}  // namespace game::frontend_test
