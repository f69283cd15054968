// The ad test scene as shipped: it loads cleanly, its buttons reach the test panel and the
// rating prompt, and its count-down, popup and main-thread hand-off are wired up.

#include <gtest/gtest.h>

#include <thread>

#include "ads/ads_manager.h"
#include "ads/delay_ads_displayer.h"
#include "ads/main_thread_handle_work.h"
#include "ads/sample_script.h"
#include "game/game_registry.h"
#include "platform/engine/engine.h"
#include "platform/engine/scene_object.h"
#include "platform/log/log.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "state/prefs_manager.h"
#include "ui/generic_popup.h"

namespace game {
namespace {

constexpr double kStep = 0.1;

// Loads the shipped scene into a new engine for each test. The static instance pointers outlive an
// engine, so the constructor clears what an earlier test may have left before the scene loads, and
// the destructor clears them while this engine still exists.
class AdTestScene : public ::testing::Test {
 protected:
  AdTestScene() {
    rh::registerGameComponents();
    AdsManager::instance = nullptr;
    DelayAdsDisplayer::instance = nullptr;
    EXPECT_TRUE(engine.loadSceneNow("AdTest"));
  }
  ~AdTestScene() override {
    DelayAdsDisplayer::instance = nullptr;
    MainThreadHandleWork::instance = nullptr;
  }

  // False covers a missing object, an object without a Button and a button that does not take the
  // click.
  bool click(const char* path) {
    rh::SceneObject* o = engine.find(path);
    rh::Button* b = o ? o->getComponent<rh::Button>() : nullptr;
    return b && b->click();
  }
  // By plain name: these objects may be switched off.
  rh::SceneObject& object(const char* name) {
    rh::SceneObject* o = engine.findIncludingInactive(name);
    EXPECT_NE(o, nullptr) << name;
    // EXPECT_NE records the failure but does not return, so a new object is made to give the
    // reference something to refer to.
    return o ? *o : engine.createObject("missing");
  }

  // Declared before the engine, so it is already capturing while the scene loads and is destroyed
  // after the engine.
  rh::ScopedLogCapture log;
  rh::Engine engine;
};

TEST_F(AdTestScene, LoadsWithoutErrorsAndLogsItsFirstFrame) {
  engine.frame(kStep);
  // Checked entry by entry, so a failure prints the text of the error that was logged.
  for (const auto& e : log->entries()) EXPECT_NE(e.level, rh::LogLevel::Error) << e.text;
  EXPECT_TRUE(log->containsSubstring("Next Scene Awake : "));
  EXPECT_NE(GenericPopup::instance.get(), nullptr);
  EXPECT_NE(MainThreadHandleWork::instance.get(), nullptr);
}

TEST_F(AdTestScene, TheButtonsReachThePanelAndTheRatingPrompt) {
  engine.frame(kStep);
  log->clear();
  ASSERT_TRUE(click("AdTestCanvas/InterstitialButton"));
  ASSERT_TRUE(click("AdTestCanvas/RewardedButton"));
  // The scene runs without an ad service here, so these messages are the proof that each click
  // reached its own handler.
  EXPECT_TRUE(log->contains("SampleScript: no ad service for OnInterstitial"));
  EXPECT_TRUE(log->contains("SampleScript: no ad service for OnRewarded"));

  ASSERT_FALSE(object("RateDialog").activeSelf());
  ASSERT_TRUE(click("AdTestCanvas/RateUsButton"));
  EXPECT_TRUE(object("RateDialog").activeSelf());
}

TEST_F(AdTestScene, TheCountDownCountsOnItsPanel) {
  DelayAdsDisplayer* displayer = DelayAdsDisplayer::instance.get();
  ASSERT_NE(displayer, nullptr);
  rh::SceneObject& panel = object("CountdownPanel");
  rh::Text& counter = *object("Counter").getComponent<rh::Text>();
  ASSERT_FALSE(panel.activeSelf());
  displayer->ShowDelayAd(DelayAdsDisplayer::AdType::interstitial, 3.0f);
  EXPECT_TRUE(panel.activeInHierarchy());
  EXPECT_EQ(counter.text, "3");
  // 15 steps of 0.1 s stop at 1.5 s, well between two changes of the number, so rounding in the
  // summed steps cannot upset the result. The 30 steps below reach 4.5 s, past the 3 s count-down.
  engine.runFrames(15, kStep);
  EXPECT_EQ(counter.text, "2");
  engine.runFrames(30, kStep);
  EXPECT_FALSE(panel.activeSelf());
}

TEST_F(AdTestScene, ARewardHandedOverFromAnotherThreadIsPaid) {
  engine.frame(kStep);
  const int before = PrefsManager::getTotalCash();
  // Joining first makes sure the reward is queued before the frame that pays it out on the main
  // thread.
  std::thread([] { MainThreadHandleWork::GiveReward("Cash", 25); }).join();
  engine.frame(kStep);
  // Compared with the balance read beforehand, so the starting cash does not matter.
  EXPECT_EQ(PrefsManager::getTotalCash(), before + 25);
  ASSERT_NE(engine.find("Popups/PopupCanvas/Panel"), nullptr) << "the popup is open";
  EXPECT_EQ(engine.find("Popups/PopupCanvas/Panel/Description")->getComponent<rh::Text>()->text,
            "25 cash has been added");
}

}  // namespace
}  // namespace game
