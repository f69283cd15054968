// The pause and navigation dialog, the exit question and the free-cash pages: what each button
// does to the dialog, the time scale and the scene, with and without a loading screen.

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "frontend/frontend_test_support.h"
#include "frontend/loading.h"
#include "platform/input/key_code.h"
#include "platform/input/virtual_input.h"
#include "platform/math/random.h"
#include "platform/ui/text.h"
#include "ui/free_cash.h"
#include "ui/pause_key.h"
#include "ui/popup.h"
#include "ui/popup_exit.h"

namespace game::frontend_test {
namespace {

// A level scene: the pause dialog (with or without a loading screen), its open and resume
// buttons, the Escape key, and a cover that a test can lay over the pause button.
constexpr const char* kLevelScene = R"({"objects": [
  {"name": "Canvas", "components": [{"type": "Canvas"},
     {"type": "PauseKey", "fields": {"dialog": {"ref": "Canvas/Pause"},
        "pauseButton": {"ref": "Canvas/PauseButton"},
        "resumeButton": {"ref": "Canvas/Pause/Resume"}}}],
   "children": [
     {"name": "PauseButton", "components": [
        {"type": "UiRect", "fields": {"anchoredPosition": [-300, 200], "sizeDelta": [80, 80]}},
        {"type": "Image"},
        {"type": "Button", "fields": {"onClick": [{"target": {"ref": "Canvas"}, "operation": "Pause"}]}}]},
     {"name": "Pause", "active": false, "components": [
        {"type": "UiRect", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}},
        {"type": "Image"},
        {"type": "Popup", "fields": {%LOADING%}}],
      "children": [
        {"name": "Resume", "components": [
           {"type": "UiRect", "fields": {"sizeDelta": [200, 80]}}, {"type": "Image"},
           {"type": "Button", "fields": {"onClick": [{"target": {"ref": "Canvas/Pause"}, "operation": "ButtonGameUnPause"}]}}]}]},
     {"name": "Cover", "active": false, "components": [
        {"type": "UiRect", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}},
        {"type": "Image"}]}]},
  {"name": "Screen", "active": false, "components": [{"type": "Loading"}]},
  {"name": "NotAScreen", "active": false}]})";

// Fixture around one Popup in the level scene. Each test calls build first; until then popup is
// null and no scene is loaded.
class PopupTest : public FrontEndTest {
 protected:
  // Writes and loads the level scene with the dialog's loading field pointing at loadingRef, or
  // left out when that is empty. Returns void because the ASSERT macros need it.
  void build(const char* loadingRef) {
    std::string text = kLevelScene;
    // "Screen" gives "loading": {"ref": "Screen"} in place of the nine-character marker, while an
    // empty name leaves "fields": {}, which is still valid JSON.
    const std::string ref =
        *loadingRef ? std::string(R"("loading": {"ref": ")") + loadingRef + "\"}" : "";
    text.replace(text.find("%LOADING%"), 9, ref);
    assets.writeScene("Gameplay", text);
    ASSERT_TRUE(engine.loadSceneNow("Gameplay"));
    popup = object("Pause").getComponent<Popup>();
    ASSERT_NE(popup, nullptr);
    advance(1);
  }
  // Runs until the scene changes (or 60 frames); the scene it ends in.
  std::string settle() {
    // The serial is compared rather than the name because a restart goes from Gameplay to
    // Gameplay, where the name cannot show that a load took place.
    const unsigned serial = engine.activeScene().serial;
    for (int i = 0; i < 60 && engine.activeScene().serial == serial; ++i) advance(1);
    return engine.activeScene().name;
  }
  // Takes two frames, one with the key down and one with it up, so that a following call is a new
  // press and not a key still held.
  void pressEscape() {
    rh::VirtualInput& input = rh::VirtualInput::of(engine);
    input.pressKey(rh::KeyCode::Escape);
    advance(1);
    input.releaseKey(rh::KeyCode::Escape);
    advance(1);
  }

  // Belongs to the loaded scene, so it must be fetched again after every load, as build does.
  Popup* popup = nullptr;
};

// Both cases run on the same dialog, so the second also shows that the first way out left it ready
// to be paused again.
TEST_F(PopupTest, PauseShowsTheDialogAndStopsTimeAndEachWayOutStartsItAgain) {
  build("");
  struct Case {
    const char* name;
    // A plain function pointer is enough because the lambdas in the table capture nothing.
    void (*close)(Popup&);
  };
  const Case cases[] = {{"ButtonGameUnPause", [](Popup& p) { p.ButtonGameUnPause(); }},
                        {"buttonClose", [](Popup& p) { p.buttonClose(); }}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    popup->buttonGamePause();
    EXPECT_TRUE(shown("Pause"));
    EXPECT_EQ(engine.timeScale(), 0.0f);
    c.close(*popup);
    EXPECT_FALSE(shown("Pause"));
    EXPECT_EQ(engine.timeScale(), 1.0f);
  }
}

// Every way to another scene starts time again and goes through the loading screen (its log
// line) after the dialog delay when one is set, or loads at once without it.
TEST_F(PopupTest, NavigationGoesThroughTheLoadingScreenOrLoadsDirectly) {
  // One way out of the level: loadingRef is what build receives, press is the button, and
  // throughScreen says whether the delay and the log line are expected.
  struct Case {
    const char* name;
    const char* loadingRef;
    void (*press)(Popup&);
    const char* scene;
    bool throughScreen;
  };
  // Each button is paired with the scene it must reach. Home and restart run both ways, index 3
  // and the name "Razehold" must agree, and NotAScreen is an object without a Loading component,
  // which has to act like no reference at all.
  const Case cases[] = {
      {"home through the screen", "Screen", [](Popup& p) { p.buttonHome(); }, "Main", true},
      {"home directly", "", [](Popup& p) { p.buttonHome(); }, "Main", false},
      {"restart through the screen", "Screen", [](Popup& p) { p.ButtonRestart(); }, "Gameplay",
       true},
      {"restart directly", "", [](Popup& p) { p.ButtonRestart(); }, "Gameplay", false},
      {"by index", "Screen", [](Popup& p) { p.buttonChangeScene(3); }, "Razehold", true},
      {"by name", "", [](Popup& p) { p.buttonChangeScene(std::string("Razehold")); }, "Razehold",
       false},
      {"no screen on the object", "NotAScreen", [](Popup& p) { p.buttonHome(); }, "Main", false},
  };
  assets.writeScene("Main", markerScene("MainMarker"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The log keeps growing across cases, so a line left by an earlier case with the screen would
    // fail the next direct one.
    log->clear();
    build(c.loadingRef);
    // Pausing first puts the time scale at 0, so the check for 1 after the press proves that the
    // button itself restarted time.
    popup->buttonGamePause();
    c.press(*popup);
    EXPECT_EQ(engine.timeScale(), 1.0f);
    if (c.throughScreen) {
      EXPECT_TRUE(shown("Screen"));
      // Stops two frames short of the delay, with the cast dropping any part of a frame, so the
      // old scene must still be the active one.
      advance(static_cast<int>(Loading::kDialogDelay / kStep) - 2);
      EXPECT_EQ(engine.activeScene().name, "Gameplay") << "loaded before the dialog delay";
    }
    // For the screen cases this runs out the rest of the delay; for the direct ones it waits for
    // the load just asked for.
    EXPECT_EQ(settle(), c.scene);
    EXPECT_EQ(log->containsSubstring("Loading screen: scene"), c.throughScreen);
  }
}

TEST_F(PopupTest, EscapeOpensAndClosesTheDialogButNotUnderACoverOrAStoppedGame) {
  build("");
  pressEscape();
  EXPECT_TRUE(shown("Pause"));
  EXPECT_EQ(engine.timeScale(), 0.0f);
  pressEscape();
  EXPECT_FALSE(shown("Pause"));
  EXPECT_EQ(engine.timeScale(), 1.0f);

  // Cover stretches over the whole canvas and comes after the pause button among its children, so
  // the button can no longer be reached and Escape must not act for it.
  object("Cover").setActive(true);  // a dialog over the pause button
  pressEscape();
  EXPECT_FALSE(shown("Pause"));
  object("Cover").setActive(false);

  // The cover is gone again, so only the zero time scale can hold the dialog back here.
  engine.setTimeScale(0.0f);  // another dialog has stopped the game
  pressEscape();
  EXPECT_FALSE(shown("Pause"));
}

// The same key press closes an uncovered dialog in the test above. Here Cover also lies over the
// resume button, so the dialog must stay open and time must stay stopped.
TEST_F(PopupTest, EscapeDoesNotResumeUnderAScreenOpenedOverTheDialog) {
  build("");
  popup->buttonGamePause();
  object("Cover").setActive(true);  // e.g. a settings screen opened from the dialog
  pressEscape();
  EXPECT_TRUE(shown("Pause"));
  EXPECT_EQ(engine.timeScale(), 0.0f);
}

// ---- The exit question ----

constexpr const char* kExitScene = R"({"objects": [
  {"name": "Quit", "active": false, "components": [{"type": "popupExit", "fields": {
     "descritions": ["one", "two", "three"], "showRandomDescriptions": %RANDOM%,
     "descriptionText": {"ref": "Quit/Message"}}}],
   "children": [{"name": "Message", "components": [{"type": "Text", "fields": {"text": "scene"}}]}]}]})";

// Fixture for the exit question, which starts inactive so that each test decides when it is first
// shown.
class ExitQuestionTest : public FrontEndTest {
 protected:
  // Returns the component, so it checks the load with EXPECT: an ASSERT macro cannot be used in a
  // function that returns a value.
  popupExit& build(bool random) {
    std::string text = kExitScene;
    text.replace(text.find("%RANDOM%"), 8, random ? "true" : "false");
    assets.writeScene("Main", text);
    EXPECT_TRUE(engine.loadSceneNow("Main"));
    return *object("Quit").getComponent<popupExit>();
  }
  std::string message() { return object("Message").getComponent<rh::Text>()->text; }
};

// The fixed seed makes the draws repeatable. With even draws, the chance that 60 showings miss one
// of three texts is about 3 * (2/3)^60, or less than one in a billion.
TEST_F(ExitQuestionTest, EachShowingPicksOneDescriptionAndEveryOneComesUp) {
  build(true);
  rh::Random::global().seed(3);
  std::set<std::string> seen;
  for (int i = 0; i < 60; ++i) {
    // The text is read while the question is up; switching it off afterwards is what makes the
    // next round a new showing with a new pick.
    object("Quit").setActive(true);
    seen.insert(message());
    object("Quit").setActive(false);
  }
  // Comparing whole sets works both ways: each description came up, and the scene's own text never
  // remained.
  EXPECT_EQ(seen, (std::set<std::string>{"one", "two", "three"}));
}

// The three descriptions are still filled in, so only the switched-off flag keeps the scene's text
// in place.
TEST_F(ExitQuestionTest, WithoutRandomDescriptionsTheTextStays) {
  build(false);
  object("Quit").setActive(true);
  EXPECT_EQ(message(), "scene");
}

// The two buttons are called in turn on one question. No must hide it without asking to quit; Yes
// is then called on the hidden object, whose component still exists.
TEST_F(ExitQuestionTest, NoHidesTheQuestionAndYesQuits) {
  popupExit& question = build(false);
  object("Quit").setActive(true);
  question.btnNo();
  EXPECT_FALSE(shown("Quit"));
  EXPECT_FALSE(engine.quitRequested());
  question.btnYes();
  EXPECT_TRUE(engine.quitRequested());
}

// ---- The free-cash pages ----

TEST_F(FrontEndTest, FreeCashOpensOnTheConfirmationAndTurnsToNotAvailable) {
  // The pages start the wrong way round, with Confirm off and the other two on, so opening the
  // dialog has to set all three and cannot pass by leaving them alone.
  assets.writeScene("Main", R"({"objects": [
    {"name": "FreeCash", "active": false, "components": [{"type": "FreeCash", "fields": {
       "popupViewAddsConfirmation": {"ref": "FreeCash/Confirm"},
       "popupRewardNotAvailble": {"ref": "FreeCash/NotAvailable"},
       "popupGetReward": {"ref": "FreeCash/GetReward"}}}],
     "children": [{"name": "Confirm", "active": false}, {"name": "NotAvailable"},
                  {"name": "GetReward"}]}]})");
  ASSERT_TRUE(engine.loadSceneNow("Main"));
  FreeCash& dialog = *object("FreeCash").getComponent<FreeCash>();
  // The first round closes on the NotAvailable page, so the second one shows that opening does not
  // resume where the player left.
  for (int opening = 0; opening < 2; ++opening) {  // the second opening starts afresh
    SCOPED_TRACE(opening);
    object("FreeCash").setActive(true);
    EXPECT_TRUE(shown("Confirm"));
    EXPECT_FALSE(shown("NotAvailable"));
    EXPECT_FALSE(shown("GetReward"));
    dialog.btnViewAdd();
    EXPECT_FALSE(shown("Confirm"));
    EXPECT_TRUE(shown("NotAvailable"));
    EXPECT_FALSE(shown("GetReward"));
    dialog.btnClosePopup();
    EXPECT_FALSE(shown("FreeCash"));
  }
}

}  // namespace
}  // namespace game::frontend_test
