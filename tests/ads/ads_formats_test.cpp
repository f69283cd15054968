// The ad service's full-screen adverts: retries with their growing waits and the reset, a load
// replacing a waiting retry, what each miss shows and logs, showing and rewarding.

#include <gtest/gtest.h>

#include <functional>

#include "ads_test_support.h"

namespace game::ads_test {
namespace {

using rh::AdFormat;

// With fill at 0 a load request ends in a failure, and the zero latency taken from
// instantNetwork() lets that failure be heard on the very next frame.
rh::AdNetworkSettings emptyNetwork() {
  rh::AdNetworkSettings s = BootOptions::instantNetwork();
  s.fill = 0.0;
  return s;
}

class AdsFormats : public AdsTest {};

// Runs frames until the unit has had `count` more load requests, recording the game time of
// each; gives up after `limit` seconds.
std::vector<double> loadTimes(FreshBoot& b, AdFormat format, const char* unit, int count,
                              double limit) {
  // The request count is compared once a frame, so two requests made within one frame would give a
  // single entry. The limit is counted in frames run, not in game time, so the loop still ends
  // when game time stands still under an advert.
  std::vector<double> times;
  int seen = b.loadRequests(format, unit);
  for (double waited = 0.0; waited < limit && static_cast<int>(times.size()) < count;
       waited += kStep) {
    b.engine.frame(kStep);
    const int now = b.loadRequests(format, unit);
    if (now > seen) times.push_back(b.engine.time().gameTime);
    seen = now;
  }
  return times;
}

struct FormatCase {
  const char* name;
  AdFormat format;
  const char* unit;
  std::function<void(AdsManager&)> load;
  // A pointer to member lets one test body read the counter that belongs to the format, as
  // service.*c.retries.
  int AdsManager::*retries;
  const char* failedLine;
};

const FormatCase kFormats[] = {
    {"interstitial", AdFormat::Interstitial, kInterstitialUnit,
     [](AdsManager& a) { a.LoadInterstitial(); }, &AdsManager::retryAttemptInterstitial,
     "OnInterstitialLoadFailedEvent"},
    {"rewarded", AdFormat::Rewarded, kRewardedUnit, [](AdsManager& a) { a.LoadRewardedAd(); },
     &AdsManager::retryAttemptRewarded, "OnRewardedAdLoadFailedEvent"},
};

TEST_F(AdsFormats, FailedLoadsRetryAfterTwoToSixtyFourSecondsAndASuccessResets) {
  for (const FormatCase& c : kFormats) {
    SCOPED_TRACE(c.name);
    FreshBoot b(scenes, 1, emptyNetwork());
    AdsManager& service = *b.service;
    b.engine.frame(kStep);  // initialised
    log->clear();

    // This first request is counted at once, so loadTimes() starts from it and records only the
    // retries that follow.
    c.load(service);
    const double start = b.engine.time().gameTime;
    // Seven retries take 2+4+8+16+32+64+64 = 190 s plus one frame each, well inside the 400 s
    // limit.
    const std::vector<double> at = loadTimes(b, c.format, c.unit, 7, 400.0);
    ASSERT_EQ(at.size(), 7u);
    // Each failure is heard on the frame after its load, so every wait is one frame longer.
    const double expected[] = {2, 4, 8, 16, 32, 64, 64};
    // Waits are measured from one request to the next. The first is measured from the load above,
    // so retry 1 is due 2.1 s after start and retry 2 another 4.1 s later.
    double previous = start;
    for (size_t i = 0; i < at.size(); ++i) {
      EXPECT_NEAR(at[i] - previous, expected[i] + kStep, 0.01) << "retry " << i + 1;
      previous = at[i];
    }
    // The seventh retry has been requested but its failure is not heard yet. This frame delivers
    // it, which makes eight failures: the first load and seven retries.
    b.engine.frame(kStep);
    EXPECT_EQ(service.*c.retries, 8);
    EXPECT_EQ(log->count(c.failedLine), 8);

    // The next retry (64 s on) fills: the series starts again.
    b.network().setSettings(BootOptions::instantNetwork());
    // The wait now pending was chosen by the eighth failure, so it is still 64 s although the
    // network would fill at once; 70 s leaves room for it.
    ASSERT_EQ(loadTimes(b, c.format, c.unit, 1, 70.0).size(), 1u);
    // A success is heard a frame after its request too, so the counter can only be read as 0 after
    // this.
    b.engine.frame(kStep);
    EXPECT_EQ(service.*c.retries, 0);
    ASSERT_TRUE(b.network().isReady(c.format, c.unit));

    // Showing uses the advert up and starts a load, which fails: the series starts again. Game
    // time stands still while the advert is on screen, so the load its hiding starts comes at
    // the same game time (replacing the 2 s retry), and the next retry is the second's 4 s.
    b.network().setSettings(emptyNetwork());
    // The advert is shown through the network directly, so the service takes part only through the
    // events it hears.
    b.network().show(c.format, c.unit);
    const std::vector<double> after = loadTimes(b, c.format, c.unit, 3, 20.0);
    ASSERT_EQ(after.size(), 3u);
    EXPECT_NEAR(after[1] - after[0], 0.0, 0.01);
    // The two loads at the same game time both failed, taking the counter from 0 to 2, and the
    // second failure sets the 4 s wait.
    EXPECT_NEAR(after[2] - after[1], 4.0 + kStep, 0.01);
    // The third load was requested on the last frame run; its failure would be heard on the next
    // one, so the counter still stands at 2.
    EXPECT_EQ(service.*c.retries, 2);
  }
}

TEST_F(AdsFormats, ALoadReplacesAWaitingRetry) {
  for (const FormatCase& c : kFormats) {
    SCOPED_TRACE(c.name);
    FreshBoot b(scenes, 1, emptyNetwork());
    AdsManager& service = *b.service;
    b.engine.frame(kStep);
    c.load(service);
    b.engine.frame(kStep);  // failed: a retry waits 2 s
    // The waiting retry is a delayed call filed under the name of the load method, which is how it
    // can be looked up here.
    EXPECT_TRUE(service.isCallPending(c.format == AdFormat::Interstitial ? "LoadInterstitial"
                                                                         : "LoadRewardedAd"));
    b.engine.runFrames(10, kStep);  // 1 s later, a load for another reason
    c.load(service);
    EXPECT_EQ(b.loadRequests(c.format, c.unit), 2);
    // The first retry was due about 2 s after the failure and 2.5 s have now passed. The second
    // failure's 4 s wait is not over yet, so a third request here could only come from the old
    // retry.
    b.engine.runFrames(15, kStep);  // past the first retry's time
    EXPECT_EQ(b.loadRequests(c.format, c.unit), 2) << "the waiting retry was dropped";
    // Replacing the retry does not reset the series: the second failure counts on from the first.
    EXPECT_EQ(service.*c.retries, 2);
    // This makes 4.5 s since the second load. Its failure was heard after 0.1 s and the retry came
    // 4 s later, so the third request falls inside these frames; the wait after that is 8 s, so no
    // fourth one does.
    b.engine.runFrames(30, kStep);  // the second failure's wait of 4 s
    EXPECT_EQ(b.loadRequests(c.format, c.unit), 3);
  }
}

// Asking for an advert when none is loaded has to leave the same traces by each route: one load
// request, one analytics event and its debug line. Only the rewarded show also opens the popup,
// because there the player asked for something and gets nothing.
TEST_F(AdsFormats, EachMissLogsItsEventAndStartsALoad) {
  const struct {
    const char* name;
    std::function<bool(AdsManager&)> ask;
    AdFormat format;
    const char* unit;
    const char* event;
    bool popup;
    const char* extraLine;
  } cases[] = {
      {"ShowAds",
       [](AdsManager& a) {
         // ShowAds gives no answer to check, so the case returns false itself to fit the shared
         // expectation.
         a.ShowAds(false);
         return false;
       },
       AdFormat::Interstitial, kInterstitialUnit, "Add_Miss_Interstitial", false, nullptr},
      {"IsRewardedAd", [](AdsManager& a) { return a.IsRewardedAd(); }, AdFormat::Rewarded,
       kRewardedUnit, "Add_Miss_IsRewarded_Method", false, "No RewardedVideo Available"},
      {"ShowRewardedAd", [](AdsManager& a) { return a.ShowRewardedAd("Cash", 1000); },
       AdFormat::Rewarded, kRewardedUnit, "Add_Miss_Rewarded", true, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FreshBoot b(scenes, 1, emptyNetwork());
    AdsManager& service = *b.service;
    b.engine.frame(kStep);
    log->clear();

    EXPECT_FALSE(c.ask(service));
    // The service's own first loads come 15 s after initialising and only one frame has run, so
    // this single request was started by the miss.
    EXPECT_EQ(b.loadRequests(c.format, c.unit), 1);
    std::vector<std::string> events;
    for (const auto& e : rh::Analytics::of(b.engine).events()) events.push_back(e.name);
    // The whole list is compared, so a second event or one of another name fails the test as well.
    EXPECT_EQ(events, std::vector<std::string>{c.event});
    EXPECT_TRUE(log->contains(std::string("----------------------------Log:") + c.event));
    if (c.extraLine) {
      EXPECT_TRUE(log->contains(c.extraLine));
    }
    EXPECT_EQ(b.find("Panel").activeSelf(), c.popup);
    if (c.popup) {
      EXPECT_EQ(b.find("Heading").getComponent<rh::Text>()->text, "NETWORK ERROR");
      EXPECT_EQ(b.find("Description").getComponent<rh::Text>()->text,
                "Ad not avaible, try again later.");
    }
    EXPECT_FALSE(service.showingAd);
  }
}

TEST_F(AdsFormats, ShowRewardedAdStoresKindAndAmountEvenWhenNoneIsReady) {
  bootIntoNextScene(emptyNetwork());
  // The two fields are static and start with values that neither request uses, so a request that
  // left them alone would be noticed.
  AdsManager::rewardType = "Double";
  AdsManager::reward = 5;
  EXPECT_FALSE(ads->ShowRewardedAd("Silver", 250));
  EXPECT_EQ(AdsManager::rewardType, "Silver");
  EXPECT_EQ(AdsManager::reward, 250);
  // An empty kind and a zero amount are stored like other values and do not keep the earlier
  // request's "Silver" and 250.
  EXPECT_FALSE(ads->ShowRewardedAd("", 0));
  EXPECT_EQ(AdsManager::rewardType, "");
  EXPECT_EQ(AdsManager::reward, 0);
}

TEST_F(AdsFormats, NoPopupIsAWarningNotACrash) {
  bootIntoNextScene(emptyNetwork());
  // The shared popup lives on this object. After it is gone, a rewarded miss has nowhere to show
  // its message and must still return false.
  engine.destroy(*engine.find("Popups"));
  engine.frame(kStep);
  EXPECT_FALSE(ads->ShowRewardedAd("Cash", 1000));
  EXPECT_TRUE(log->containsSubstring("no shared popup"));
}

TEST_F(AdsFormats, AWatchedRewardedAdvertPaysTheStoredRewardOnce) {
  bootIntoNextScene();
  // bootIntoNextScene() has already run 3.2 s, so this brings the total to 15.2 s, just past the
  // first loads.
  advance(12.0);  // the first loads (15 s after initialising) have filled
  ASSERT_TRUE(ads->IsRewardedAd());
  log->clear();
  EXPECT_TRUE(ads->ShowRewardedAd("Double", 0));
  EXPECT_TRUE(ads->showingAd);
  // The count is taken after the show call and before the next frame, so the one extra load below
  // comes from hearing that the advert is displayed.
  const int loadsBefore = stats(AdFormat::Rewarded, kRewardedUnit).loadRequests;
  engine.frame(kStep);
  EXPECT_TRUE(log->contains("OnRewardedAdDisplayedEvent"));
  EXPECT_TRUE(log->contains("OnRewardedAdRevenuePaidEvent"));
  EXPECT_EQ(stats(AdFormat::Rewarded, kRewardedUnit).loadRequests, loadsBefore + 1)
      << "the next advert loads while this one plays";
  // The revenue event alone must not pay the player; the reward is dispatched only after the
  // advert has been watched.
  EXPECT_TRUE(rewards.empty());
  advance(network().settings().adSeconds);
  EXPECT_EQ(rewards, (std::vector<std::pair<std::string, int>>{{"Double", 0}}));
  EXPECT_TRUE(log->contains("OnRewardedAdReceivedRewardEvent"));
  EXPECT_TRUE(log->contains("OnRewardedAdHiddenEvent"));
  EXPECT_FALSE(popupPanel().activeSelf());
  // More time passes so that a second payment for the same advert would show up in the count.
  advance(10.0);
  EXPECT_EQ(rewards.size(), 1u);
}

TEST_F(AdsFormats, RewardedClosedEarlyOrFailingPaysNothing) {
  // Two ways for a rewarded advert to end without being watched. Closing early is the viewer's own
  // choice and stays quiet, while a failure to display opens the popup. Either way another advert
  // is requested.
  const struct {
    rh::AdViewer viewer;
    const char* line;
    bool popup;
  } cases[] = {
      {rh::AdViewer::Close, "OnRewardedAdHiddenEvent", false},
      {rh::AdViewer::Fail, "OnRewardedAdFailedToDisplayEvent", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(rh::adViewerName(c.viewer));
    rewards.clear();
    rh::AdNetworkSettings settings = BootOptions::instantNetwork();
    settings.viewer = c.viewer;
    FreshBoot b(scenes, 1, settings);
    AdsManager& service = *b.service;
    b.engine.frame(kStep);
    // Asking for the load directly saves waiting for the service's first load at 15 s; with no
    // latency it has filled one frame later.
    service.LoadRewardedAd();
    b.engine.frame(kStep);
    ASSERT_TRUE(service.IsRewardedAd());
    log->clear();
    EXPECT_TRUE(service.ShowRewardedAd("Cash", 1000));
    const int loadsBefore = b.loadRequests(AdFormat::Rewarded, kRewardedUnit);
    b.engine.runFrames(100, kStep);
    EXPECT_TRUE(rewards.empty());
    EXPECT_TRUE(log->contains(c.line));
    EXPECT_GT(b.loadRequests(AdFormat::Rewarded, kRewardedUnit), loadsBefore);
    EXPECT_EQ(b.find("Panel").activeSelf(), c.popup);
    EXPECT_EQ(AdsManager::rewardType, "Cash") << "kept until the next request";
  }
}

TEST_F(AdsFormats, AReadyInterstitialIsShownAndReplaced) {
  bootIntoNextScene();
  advance(12.0);
  ASSERT_TRUE(network().isInterstitialReady(kInterstitialUnit));
  log->clear();
  ads->ShowAds(false);
  EXPECT_TRUE(ads->showingAd);
  EXPECT_TRUE(network().shownAd().has_value());
  engine.frame(kStep);
  EXPECT_TRUE(log->contains("OnInterstitialDisplayedEvent"));
  advance(network().settings().adSeconds);
  EXPECT_TRUE(log->contains("OnInterstitialHiddenEvent"));
  EXPECT_TRUE(network().isInterstitialReady(kInterstitialUnit)) << "loaded again";
  // Analytics events are written for misses, so showing an advert that was ready leaves the list
  // empty.
  EXPECT_TRUE(analyticsEvents().empty());
}

TEST_F(AdsFormats, AClickIsLogged) {
  bootIntoNextScene();
  advance(12.0);
  ads->ShowAds(false);
  engine.frame(kStep);
  // The click needs an advert on screen, hence the frame before it; the service hears of the click
  // on the frame after.
  ASSERT_TRUE(network().clickShownAd());
  engine.frame(kStep);
  EXPECT_TRUE(log->contains("OnInterstitialClickedEvent"));
}

TEST_F(AdsFormats, AFailingInterstitialLoadsAgainQuietly) {
  rh::AdNetworkSettings s = BootOptions::instantNetwork();
  s.viewer = rh::AdViewer::Fail;
  bootIntoNextScene(s);
  advance(12.0);
  const int loadsBefore = stats(AdFormat::Interstitial, kInterstitialUnit).loadRequests;
  ads->ShowAds(false);
  engine.frame(kStep);
  EXPECT_TRUE(log->contains("OnInterstitialAdFailedToDisplayEvent"));
  EXPECT_EQ(stats(AdFormat::Interstitial, kInterstitialUnit).loadRequests, loadsBefore + 1);
  // Unlike a rewarded advert that fails to display, a failed interstitial opens no popup, since
  // the player did not ask for it.
  EXPECT_FALSE(popupPanel().activeSelf());
}

TEST_F(AdsFormats, TheCountDownShowsTheInterstitialWhenItEnds) {
  bootIntoNextScene();
  advance(12.0);
  std::vector<float> countdowns;
  // A recorder takes the place of the count-down, so ShowAds(true) only hands over its 3 seconds
  // and nothing is shown. The recorder refers to the local vector, which ends before the fixture
  // clears the hook, so ShowAds(true) must not be called during teardown.
  AdsManagerHooks::of(engine).onDelayedInterstitial = [&](float seconds) {
    countdowns.push_back(seconds);
  };
  ads->ShowAds(true);
  EXPECT_EQ(countdowns, std::vector<float>{3.0f});
  EXPECT_FALSE(network().shownAd().has_value()) << "the count-down shows it";
  // This is the call that ends a count-down; the test makes it by hand because the recorder never
  // does.
  ads->showInterstitialUnit();
  EXPECT_TRUE(ads->showingAd);
  EXPECT_TRUE(network().shownAd().has_value());
}

TEST_F(AdsFormats, WithoutACountDownTheInterstitialIsShownAtOnce) {
  bootIntoNextScene();
  advance(12.0);
  // The fixture leaves the count-down hook empty, so the request for a delay falls back to showing
  // at once and logs why.
  ads->ShowAds(true);
  EXPECT_TRUE(network().shownAd().has_value());
  EXPECT_TRUE(log->containsSubstring("no count-down installed"));
}

TEST_F(AdsFormats, LogEventWritesAnalyticsAndTheDebugLog) {
  bootIntoNextScene();
  ads->LogEvent("Level_Complete_07");
  ads->LogEvent("Main_Menu");
  EXPECT_EQ(analyticsEvents(), (std::vector<std::string>{"Level_Complete_07", "Main_Menu"}));
  // The debug line carries a fixed prefix, whereas analytics receives the bare name.
  EXPECT_TRUE(log->contains("----------------------------Log:Level_Complete_07"));
}

}  // namespace
}  // namespace game::ads_test
