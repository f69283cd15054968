// The loading screens: the percentage text, the background load with its bar, the interstitial
// gate, the fixed-scene loader and the intro screen.

#include "frontend/loading.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontend/load_scene.h"
#include "frontend/loading_game_manager.h"
#include "frontend_test_support.h"
#include "platform/analytics/analytics.h"
#include "platform/browser/browser.h"
#include "platform/input/virtual_input.h"
#include "platform/store/key_value_store.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace game::frontend_test {
namespace {

TEST(LoadingPercentText, GeneralFormatCutToFourCharacters) {
  struct Case {
    float progress;
    const char* text;
  };
  // The text is cut, not rounded, to four characters: 0.123456 becomes 12.3456 and then "12.3",
  // and 0.99999 becomes 99.999 and then "99.9". Whole values carry no decimals, so 0.3 reads "30",
  // not "30.0".
  const Case cases[] = {
      {0.0f, "0 %"},  {0.05f, "5 %"}, {0.0123f, "1.23 %"}, {0.123456f, "12.3 %"}, {0.5f, "50 %"},
      {0.3f, "30 %"}, {0.9f, "90 %"}, {1.0f, "100 %"},     {0.99999f, "99.9 %"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Loading::percentText(c.progress), c.text) << "progress " << c.progress;
  }
}

// A scene holding a loading screen with its bar and label; the screen starts hidden.
constexpr const char* kLoadingScene = R"({"objects": [
  {"name": "Screen", "active": false, "components": [{"type": "Loading", "fields": {
     "loadingBar": {"ref": "Screen/Bar"}, "LoadingCounter": {"ref": "Screen/Counter"}}}],
   "children": [
     {"name": "Bar", "components": [{"type": "Image", "fields": {"imageType": "Filled", "fillAmount": 0.7}}]},
     {"name": "Counter", "components": [{"type": "Text", "fields": {"text": "old"}}]}]}%ADS%]})";

class LoadingTest : public FrontEndTest {
 protected:
  // Writes the scene to disk and loads it from there. The five-character marker %ADS% sits right
  // after an object in the list, so the text put in its place has to bring its own leading comma.
  void build(bool withAds) {
    std::string text = kLoadingScene;
    text.replace(text.find("%ADS%"), 5, withAds ? kAdsObject : "");
    assets.writeScene("Main", text);
    ASSERT_TRUE(engine.loadSceneNow("Main"));
    screen = object("Screen").getComponent<Loading>();
    ASSERT_NE(screen, nullptr);
  }
  rh::Image& bar() { return *object("Bar").getComponent<rh::Image>(); }
  std::string counter() { return object("Counter").getComponent<rh::Text>()->text; }
  int missedInterstitials() {
    int n = 0;
    for (const rh::AnalyticsEvent& e : rh::Analytics::of(engine).events()) {
      n += e.name == "Add_Miss_Interstitial" ? 1 : 0;
    }
    return n;
  }

  Loading* screen = nullptr;
};

TEST_F(LoadingTest, ShowsItselfWaitsThenLoadsWithProgressAndEnds) {
  build(false);
  screen->LoadLevel("Gameplay", 0.5f);
  EXPECT_TRUE(shown("Screen"));
  // The scene sets the bar to 0.7 and the label to "old", so these values prove that LoadLevel
  // resets both at once, before a frame has run.
  EXPECT_FLOAT_EQ(bar().fillAmount(), 0.0f);
  EXPECT_EQ(counter(), "0 %");

  advance(10);  // a third of a second: still waiting
  EXPECT_EQ(screen->a, nullptr);
  EXPECT_EQ(engine.activeScene().name, "Main");

  std::vector<std::string> labels;
  // The limit of 30 frames keeps a load that never finishes from hanging the test; the scene check
  // after the loop then fails instead.
  for (int i = 0; i < 30 && engine.activeScene().name == "Main"; ++i) {
    advance(1);
    // The step that changes the scene also takes the label away, so it is looked up before it is
    // read.
    if (engine.findIncludingInactive("Counter")) labels.push_back(counter());
  }
  EXPECT_EQ(engine.activeScene().name, "Gameplay");
  ASSERT_FALSE(labels.empty());
  // The bar follows the load (5 %: the scene file is being read).
  EXPECT_NE(std::find(labels.begin(), labels.end(), "5 %"), labels.end());
  EXPECT_NE(engine.find("GameplayMarker"), nullptr);
}

TEST_F(LoadingTest, LoadsByBuildIndex) {
  build(false);
  // Build indexes count from 0: in a list of Boot, Main, Gameplay and Razehold, 3 is Razehold.
  screen->LoadLevel(3, 0.0f);
  for (int i = 0; i < 10 && engine.activeScene().name == "Main"; ++i) advance(1);
  EXPECT_EQ(engine.activeScene().name, "Razehold");
}

TEST_F(LoadingTest, UnknownSceneIsReportedAndTheSceneStays) {
  build(false);
  screen->LoadLevel("Nowhere", 0.0f);
  // With no waiting time, a few frames are enough for the load to be tried and reported.
  advance(5);
  EXPECT_EQ(engine.activeScene().name, "Main");
  EXPECT_TRUE(log->containsSubstring("Loading: no scene named \"Nowhere\""));
}

TEST_F(LoadingTest, WorksWithoutBarOrLabel) {
  // Neither reference is set, so the screen has to skip its progress display and still finish the
  // load.
  assets.writeScene("Main",
                    R"({"objects": [{"name": "Screen", "components": [{"type": "Loading"}]}]})");
  ASSERT_TRUE(engine.loadSceneNow("Main"));
  object("Screen").getComponent<Loading>()->LoadLevel("Gameplay", 0.0f);
  for (int i = 0; i < 10 && engine.activeScene().name == "Main"; ++i) advance(1);
  EXPECT_EQ(engine.activeScene().name, "Gameplay");
}

// The interstitial on the way is asked for only while "IsFirstTime" reads 0 (the ad service
// has none loaded here, so each ask shows up as a missed interstitial).
TEST_F(LoadingTest, InterstitialOnlyWhileIsFirstTimeIsZero) {
  struct Case {
    int isFirstTime;  // -1: key absent
    bool byIndex;
    int missed;
  };
  const Case cases[] = {{-1, false, 1}, {0, true, 1}, {1, false, 0}, {1, true, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE("IsFirstTime " + std::to_string(c.isFirstTime) + (c.byIndex ? " by index" : ""));
    // Each case gets its own engine, so neither stored keys nor counted events carry over from the
    // case before.
    rh::Engine fresh(assets.dir());
    fresh.setBuildList({"Boot", "Main", "Gameplay", "Razehold"});
    fresh.store().setInt(AdsManager::kConsentKey, 1);
    // A negative value leaves the key unset. The first case expects one ask, so a missing key must
    // count as 0.
    if (c.isFirstTime >= 0) fresh.store().setInt("IsFirstTime", c.isFirstTime);
    std::string text = kLoadingScene;
    text.replace(text.find("%ADS%"), 5, kAdsObject);
    assets.writeScene("Main", text);
    // The instance pointer is static and outlives an engine, so it is cleared before this scene
    // brings its own ads object.
    AdsManager::instance = nullptr;
    ASSERT_TRUE(fresh.loadSceneNow("Main"));
    auto* s = fresh.findIncludingInactive("Screen")->getComponent<Loading>();
    if (c.byIndex) {
      // Index 2 is Gameplay in the list above, so both overloads head for the same scene and must
      // apply the same gate.
      s->LoadLevel(2, 0.0f);
    } else {
      s->LoadLevel("Gameplay", 0.0f);
    }
    fresh.runFrames(3, kStep);
    int missed = 0;
    for (const rh::AnalyticsEvent& e : rh::Analytics::of(fresh).events()) {
      missed += e.name == "Add_Miss_Interstitial" ? 1 : 0;
    }
    EXPECT_EQ(missed, c.missed);
    // The engine of this case is destroyed at the end of the loop body, so the static pointer must
    // not keep an object from its scene.
    AdsManager::instance = nullptr;
  }
}

TEST_F(LoadingTest, FixedSceneLoaderLoadsWhenShown) {
  assets.writeScene("Main", R"({"objects": [{"name": "ToGameplay", "active": false,
      "components": [{"type": "loadscene", "fields": {"SceneName": "Gameplay"}}]}]})");
  ASSERT_TRUE(engine.loadSceneNow("Main"));
  advance(3);
  EXPECT_EQ(engine.activeScene().name, "Main");  // nothing happens while it is hidden
  // Activation is the trigger: three frames while hidden did nothing, and one frame after this
  // call the scene has changed.
  object("ToGameplay").setActive(true);
  advance(1);
  EXPECT_EQ(engine.activeScene().name, "Gameplay");
}

TEST_F(LoadingTest, FixedSceneLoaderReportsAnUnknownScene) {
  assets.writeScene("Main", R"({"objects": [{"name": "ToNowhere",
      "components": [{"type": "loadscene", "fields": {"SceneName": "Nowhere"}}]}]})");
  ASSERT_TRUE(engine.loadSceneNow("Main"));
  advance(2);
  EXPECT_EQ(engine.activeScene().name, "Main");
  EXPECT_TRUE(log->containsSubstring("loadscene: no scene named \"Nowhere\""));
}

// ---- The intro screen ----

constexpr const char* kIntroScene = R"({"objects": [
  {"name": "Intro", "components": [{"type": "LoadingGame_Manager"}]},
  {"name": "Elsewhere"}]})";

class IntroTest : public FrontEndTest {
 protected:
  // Each call loads the scene afresh and replaces its objects, so intro is fetched again and a
  // pointer from an earlier call must not be used.
  void enterMenu() {
    ASSERT_TRUE(engine.loadSceneNow("Main"));
    intro = object("Intro").getComponent<LoadingGame_Manager>();
    advance(1);  // its first frame
  }
  LoadingGame_Manager* intro = nullptr;
};

TEST_F(IntroTest, ShownOnTheFirstVisitOfARunOnly) {
  assets.writeScene("Main", kIntroScene);
  enterMenu();
  EXPECT_TRUE(shown("Intro"));
  EXPECT_TRUE(LoadingGame_Manager::isDisplayed);
  // isDisplayed is static and so survives the reload. The first visit set it, which makes the new
  // intro object hide itself on its first frame.
  enterMenu();  // the menu entered again in the same run
  EXPECT_FALSE(shown("Intro"));
  LoadingGame_Manager::isDisplayed = false;  // a new run of the game
  enterMenu();
  EXPECT_TRUE(shown("Intro"));
}

TEST_F(IntroTest, BackKeyDismissesItLikeThePlayButton) {
  assets.writeScene("Main", kIntroScene);
  enterMenu();
  rh::VirtualInput& input = rh::VirtualInput::of(engine);
  // Press and release are given separate frames, so the check between them can show that holding
  // the key down does nothing yet.
  input.pressKey(rh::KeyCode::Back);
  advance(1);
  EXPECT_TRUE(shown("Intro"));  // it acts on the release
  input.releaseKey(rh::KeyCode::Back);
  advance(1);
  EXPECT_FALSE(shown("Intro"));

  enterMenu();
  // The first visit already set isDisplayed, so this second intro has hidden itself and is
  // switched on by hand before the button handler is tried.
  object("Intro").setActive(true);
  intro->btnPlayClick();
  EXPECT_FALSE(shown("Intro"));
}

TEST_F(IntroTest, LinkOpensTheAddressAndDismisses) {
  assets.writeScene("Main", kIntroScene);
  std::vector<std::string> opened;
  // Takes the place of the real browser while it is in scope and reports success. It is declared
  // after the list it captures by reference, so it is destroyed before that list.
  rh::ScopedBrowserOpener recorder([&opened](const std::string& address) {
    opened.push_back(address);
    return true;
  });
  enterMenu();
  intro->OpenLink("https://www.example.com/razehold");
  EXPECT_FALSE(shown("Intro"));
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0], "https://www.example.com/razehold");

  // Anything but a web address is refused, and the intro still goes away.
  LoadingGame_Manager::isDisplayed = false;
  enterMenu();
  intro->OpenLink("file:///etc/passwd");
  EXPECT_FALSE(shown("Intro"));
  // Still the one address from the first call: the file address never reached the opener.
  EXPECT_EQ(opened.size(), 1u);
}

}  // namespace
}  // namespace game::frontend_test
