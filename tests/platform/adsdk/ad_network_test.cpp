// The local ad network: initialisation, loads after a real-time latency with a fill rate, what
// the viewer does with a shown advert, banners, the mediation debugger, and that every event
// arrives on the main thread in the frame phase, never inside the call that caused it.

#include "platform/adsdk/ad_network.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/log/log.h"

namespace rh {
namespace {

// Drives the ad network through a real Engine in steps of 0.1 s, so ten frames make one second of
// latency or playing time. A test makes a request, steps the engine, and then reads the events its
// handlers collected, because answers are delivered by a frame and not by the call. The fixture
// sets the latency to zero so that one frame is enough for an answer, and loads succeed only once
// the network has been initialised. Tests clear the collected events between steps to look at one
// stage alone.
constexpr double kFrame = 0.1;
constexpr const char* kUnit = "unit-a";

// One delivered event, copied out of the callback's argument so it can be examined after the
// callback has returned. The time is that of delivery, not of the request.
struct Heard {
  AdFormat format;
  AdEventKind kind;
  std::string unit;
  AdError error;
  double realTime;

  // Leaves realTime out, so an expected value can carry 0 there. Tests that care about timing read
  // realTime themselves.
  bool operator==(const Heard& o) const {
    return format == o.format && kind == o.kind && unit == o.unit && error == o.error;
  }
};

// Lets a failed comparison print the event in words; without it GoogleTest would show the raw
// bytes.
std::ostream& operator<<(std::ostream& out, const Heard& h) {
  return out << adFormatName(h.format) << " " << adEventKindName(h.kind) << " \"" << h.unit
             << "\" (" << adErrorMessage(h.error) << ")";
}

class AdNetworkTest : public ::testing::Test {
 protected:
  // Binds to the system that belongs to this engine, so the engine member has to be declared, and
  // therefore constructed, before the reference.
  AdNetworkTest() : network(AdNetwork::of(engine)) {
    AdNetworkSettings s;
    s.latency = 0.0;
    network.setSettings(s);
  }

  // Records every event of every format and kind.
  void listenToEverything() {
    // Both loops cast a counter to an enum, so the enum values must run from 0 without gaps up to
    // the two count constants.
    for (int f = 0; f < kAdFormatCount; ++f) {
      for (int k = 0; k < kAdEventKindCount; ++k) {
        network.subscribe(
            static_cast<AdFormat>(f), static_cast<AdEventKind>(k), [this](const AdEventInfo& e) {
              heard.push_back(
                  {e.format, e.kind, std::string(e.adUnitId), e.error, engine.time().realTime});
              // Keeps the latest amount only and is not reset by clearing heard, so a test that
              // plays several adverts sets reward back to 0 itself.
              if (e.kind == AdEventKind::RewardReceived) reward = e.reward.amount;
            });
      }
    }
  }
  // Needs zero latency, since it steps a single frame. A failed ASSERT here returns from this
  // helper only; the calling test goes on.
  void initialise() {
    network.initialize("");
    engine.frame(kFrame);
    ASSERT_TRUE(network.isInitialised());
  }
  // Edits a copy of the current settings and hands the whole set back, so fields the edit leaves
  // alone keep their values. The plain function pointer accepts lambdas without captures only,
  // which is why loops over cases set their values by hand.
  void changeSettings(void (*edit)(AdNetworkSettings&)) {
    AdNetworkSettings s = network.settings();
    edit(s);
    ASSERT_TRUE(network.setSettings(s));
  }
  std::vector<AdEventKind> kinds() const {
    std::vector<AdEventKind> out;
    for (const Heard& h : heard) out.push_back(h.kind);
    return out;
  }
  // Loads the rewarded unit and waits for it.
  void loadRewarded() {
    network.loadRewarded(kUnit);
    engine.frame(kFrame);
    ASSERT_TRUE(network.isRewardedReady(kUnit));
    // Drops the Loaded event, along with whatever else arrived in that frame, so the caller's list
    // starts with the show.
    heard.clear();
  }

  // Declared before the engine, so it is built first and destroyed last and captures messages over
  // the engine's whole life.
  ScopedLogCapture log;
  Engine engine;
  AdNetwork& network;
  std::vector<Heard> heard;
  int reward = 0;
};

TEST_F(AdNetworkTest, IsOneSystemPerEngine) {
  EXPECT_EQ(&AdNetwork::of(engine), &network);
  Engine other;
  EXPECT_NE(&AdNetwork::of(other), &network);
}

TEST_F(AdNetworkTest, InitialisesAfterTheLatencyWithTheConsentFlags) {
  changeSettings([](AdNetworkSettings& s) { s.latency = 0.5; });
  std::vector<AdSdkConfiguration> configs;
  network.subscribeInitialised([&](const AdSdkConfiguration& c) { configs.push_back(c); });
  network.setHasUserConsent(true);
  network.setDoNotSell(true);
  network.initialize("0123456789abcdef");
  EXPECT_TRUE(network.isInitialising());
  EXPECT_TRUE(configs.empty());
  // Four frames reach 0.4 s of the 0.5 s latency; the fifth, below, completes it.
  engine.runFrames(4, kFrame);
  EXPECT_TRUE(configs.empty());
  engine.runFrames(1, kFrame);
  ASSERT_EQ(configs.size(), 1u);
  EXPECT_TRUE(network.isInitialised());
  EXPECT_TRUE(configs[0].hasUserConsent);
  EXPECT_FALSE(configs[0].ageRestrictedUser);
  EXPECT_TRUE(configs[0].doNotSell);
  EXPECT_TRUE(configs[0].sdkKeyGiven);
  EXPECT_FALSE(log->containsSubstring("0123456789abcdef")) << "the key is never logged";

  network.initialize("again");
  // Ten frames are twice the latency, so a second initialisation would have been heard by now.
  engine.runFrames(10, kFrame);
  EXPECT_EQ(configs.size(), 1u);
  EXPECT_TRUE(log->contains("AdNetwork: initialise called again; ignored"));
}

TEST_F(AdNetworkTest, AnEmptyKeyIsAccepted) {
  bool initialised = false;
  network.subscribeInitialised([&](const AdSdkConfiguration& c) {
    initialised = true;
    EXPECT_FALSE(c.sdkKeyGiven);
  });
  network.initialize("");
  engine.frame(kFrame);
  EXPECT_TRUE(initialised);
}

TEST_F(AdNetworkTest, RequestsThatCannotWorkAreAnsweredWithTheirError) {
  listenToEverything();
  network.loadInterstitial(kUnit);  // not initialised yet
  network.showRewarded(kUnit);
  EXPECT_TRUE(heard.empty()) << "answers come in the frame phase, not inside the call";
  engine.frame(kFrame);
  // The two answers keep the order of the requests, and the kind follows the request: a refused
  // load gives LoadFailed, a refused show DisplayFailed.
  ASSERT_EQ(heard.size(), 2u);
  EXPECT_EQ(heard[0], (Heard{AdFormat::Interstitial, AdEventKind::LoadFailed, kUnit,
                             AdError::NotInitialised, 0}));
  EXPECT_EQ(heard[1], (Heard{AdFormat::Rewarded, AdEventKind::DisplayFailed, kUnit,
                             AdError::NotInitialised, 0}));

  initialise();
  heard.clear();
  network.loadRewarded("");
  network.showInterstitial(kUnit);  // nothing loaded
  engine.frame(kFrame);
  ASSERT_EQ(heard.size(), 2u);
  EXPECT_EQ(heard[0].error, AdError::InvalidUnit);
  EXPECT_EQ(heard[1], (Heard{AdFormat::Interstitial, AdEventKind::DisplayFailed, kUnit,
                             AdError::NotReady, 0}));
}

TEST_F(AdNetworkTest, LoadsAnswerAfterTheLatencyInRealTime) {
  initialise();
  // Raised only after initialise(), which waits a single frame and would fail with a latency of
  // one second.
  changeSettings([](AdNetworkSettings& s) { s.latency = 1.0; });
  listenToEverything();
  engine.setTimeScale(0.0f);  // a paused game still gets its adverts
  const double requested = engine.time().realTime;
  network.loadInterstitial(kUnit);
  // Nine frames make 0.9 s, just short of the latency; the tenth brings the answer.
  engine.runFrames(9, kFrame);
  EXPECT_TRUE(heard.empty());
  EXPECT_FALSE(network.isInterstitialReady(kUnit));
  engine.frame(kFrame);
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_EQ(heard[0].kind, AdEventKind::Loaded);
  // The tolerance absorbs the rounding of adding 0.1 ten times.
  EXPECT_NEAR(heard[0].realTime - requested, 1.0, 1e-9);
  EXPECT_TRUE(network.isInterstitialReady(kUnit));
}

TEST_F(AdNetworkTest, RepeatedLoadsShareOneAnswerOrAreAnsweredAtOnce) {
  initialise();
  changeSettings([](AdNetworkSettings& s) { s.latency = 0.5; });
  listenToEverything();
  network.loadRewarded(kUnit);
  // Joins the request still pending, so the two calls get a single Loaded event.
  network.loadRewarded(kUnit);
  engine.runFrames(6, kFrame);
  EXPECT_EQ(kinds(), std::vector<AdEventKind>{AdEventKind::Loaded});
  network.loadRewarded(kUnit);  // already loaded
  engine.frame(kFrame);
  EXPECT_EQ(kinds(), (std::vector<AdEventKind>{AdEventKind::Loaded, AdEventKind::Loaded}));
  // All three calls count as requests, but the third was answered with the advert already held and
  // is no new fill.
  EXPECT_EQ(network.unitStats(AdFormat::Rewarded, kUnit).fills, 1);
  EXPECT_EQ(network.unitStats(AdFormat::Rewarded, kUnit).loadRequests, 3);
}

TEST_F(AdNetworkTest, FillRateAndFailureModeDecideTheAnswer) {
  initialise();
  listenToEverything();
  const struct {
    double fill;
    AdLoadFailure failure;
    AdEventKind kind;
    AdError error;
  } cases[] = {
      {1.0, AdLoadFailure::NoFill, AdEventKind::Loaded, AdError::None},
      {0.0, AdLoadFailure::NoFill, AdEventKind::LoadFailed, AdError::NoFill},
      {0.0, AdLoadFailure::Network, AdEventKind::LoadFailed, AdError::Network},
  };
  // The cases share one unit, so each must leave it without an advert for the next.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fill);
    AdNetworkSettings s = network.settings();
    s.fill = c.fill;
    s.failure = c.failure;
    network.setSettings(s);
    heard.clear();
    network.loadAppOpen("open");
    engine.frame(kFrame);
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].kind, c.kind);
    EXPECT_EQ(heard[0].error, c.error);
    // An advert still held would answer the next load with Loaded whatever the fill rate, and the
    // two failure cases would break.
    if (c.kind == AdEventKind::Loaded) network.showAppOpen("open");  // use it up
    // Ten seconds give the shown advert time to finish; its events are discarded by the clear at
    // the start of the next case.
    engine.runFrames(100, kFrame);
  }
}

// The answers of 200 loads at a fill rate of one half, as a string of 'y' and 'n'.
std::string fillPattern(uint64_t seed) {
  // Each call builds its own engine and network, so no random state carries over from an earlier
  // call and the seed alone tells two runs apart.
  Engine engine;
  AdNetwork& n = AdNetwork::of(engine);
  AdNetworkSettings s;
  s.latency = 0.0;
  s.fill = 0.5;
  s.seed = seed;
  n.setSettings(s);
  std::string pattern;
  n.subscribe(AdFormat::Banner, AdEventKind::Loaded, [&](const AdEventInfo&) { pattern += 'y'; });
  n.subscribe(AdFormat::Banner, AdEventKind::LoadFailed,
              [&](const AdEventInfo&) { pattern += 'n'; });
  n.initialize("");
  engine.frame(kFrame);
  // Creating a banner already requests an advert, which adds one answer to those of the loop.
  n.createBanner("b", BannerPosition::TopCenter);
  for (int i = 0; i < 200; ++i) {
    // The frame comes before the load so that the previous request has been answered first;
    // requests made while one is pending would share its answer and shorten the pattern.
    engine.frame(kFrame);
    n.loadBanner("b");
  }
  // Delivers the answer to the last load of the loop.
  engine.frame(kFrame);
  return pattern;
}

TEST_F(AdNetworkTest, PartialFillIsRepeatableUnderASeed) {
  const std::string first = fillPattern(7);
  // One answer from creating the banner plus 200 from the loop.
  ASSERT_EQ(first.size(), 201u);
  EXPECT_EQ(fillPattern(7), first);
  EXPECT_NE(fillPattern(8), first);
  const auto fills = std::count(first.begin(), first.end(), 'y');
  // With 201 draws at one half the mean is 100.5 and the standard deviation about 7.1, so both
  // bounds lie more than four deviations out. The seed is fixed, so the result does not vary
  // between runs.
  EXPECT_GT(fills, 70);
  EXPECT_LT(fills, 130);
}

TEST_F(AdNetworkTest, TheViewerDecidesWhatHappensToAShownAdvert) {
  // The times follow from the default settings: an advert runs 5 s and can be closed after 2 s.
  // Watch stays to the end and earns the reward, Close leaves at 2 s without it, Fail never
  // displays, and Player earns the reward but leaves the advert up until it is closed.
  const struct {
    AdViewer viewer;
    std::vector<AdEventKind> events;
    double hiddenAfter;  // seconds after the show; 0: never hidden
    int reward;
  } cases[] = {
      {AdViewer::Watch,
       {AdEventKind::Displayed, AdEventKind::RevenuePaid, AdEventKind::RewardReceived,
        AdEventKind::Hidden},
       5.0,
       1},
      {AdViewer::Close,
       {AdEventKind::Displayed, AdEventKind::RevenuePaid, AdEventKind::Hidden},
       2.0,
       0},
      {AdViewer::Fail, {AdEventKind::DisplayFailed}, 0.0, 0},
      {AdViewer::Player,
       {AdEventKind::Displayed, AdEventKind::RevenuePaid, AdEventKind::RewardReceived},
       0.0,
       1},
  };
  initialise();
  listenToEverything();
  for (const auto& c : cases) {
    SCOPED_TRACE(adViewerName(c.viewer));
    AdNetworkSettings s = network.settings();
    s.viewer = c.viewer;
    network.setSettings(s);
    loadRewarded();
    reward = 0;
    const double shownAt = engine.time().realTime;
    network.showRewarded(kUnit);
    // Readiness changes inside the call, although the events wait for a frame.
    EXPECT_FALSE(network.isRewardedReady(kUnit)) << "showing uses the advert up";
    // Eight seconds run well past the 5 s length, so a missing Hidden event in the Player case
    // means the advert is still up and not merely unfinished.
    engine.runFrames(80, kFrame);
    EXPECT_EQ(kinds(), c.events);
    EXPECT_EQ(reward, c.reward);
    if (c.hiddenAfter > 0.0) {
      EXPECT_NEAR(heard.back().realTime - shownAt, c.hiddenAfter, 1e-6);
      EXPECT_FALSE(network.shownAd().has_value());
    }
    if (c.viewer == AdViewer::Fail) {
      EXPECT_EQ(heard[0].error, AdError::DisplayFailed);
    }
    if (c.viewer == AdViewer::Player) {
      // Closing takes effect in the call, but its Hidden event needs one more frame.
      ASSERT_TRUE(network.closeShownAd());
      engine.frame(kFrame);
      EXPECT_EQ(heard.back().kind, AdEventKind::Hidden);
    }
  }
}

TEST_F(AdNetworkTest, TheShownAdvertCountsDownAndOffersCloseAfterItsTime) {
  changeSettings([](AdNetworkSettings& s) { s.viewer = AdViewer::Player; });
  initialise();
  listenToEverything();
  loadRewarded();
  network.showRewarded(kUnit);
  // Read before any frame has run: the shown advert is visible to callers at once, with its full 5
  // s left.
  std::optional<ShownAd> shown = network.shownAd();
  ASSERT_TRUE(shown.has_value());
  EXPECT_EQ(shown->format, AdFormat::Rewarded);
  EXPECT_EQ(shown->adUnitId, kUnit);
  EXPECT_DOUBLE_EQ(shown->secondsLeft, 5.0);
  EXPECT_FALSE(shown->closeable);
  EXPECT_FALSE(network.closeShownAd()) << "no close button yet";

  engine.runFrames(20, kFrame);  // 2 s: the close button appears
  shown = network.shownAd();
  // 20 frames of 0.1 s take 2 s off the 5 s.
  EXPECT_NEAR(shown->secondsLeft, 3.0, 1e-6);
  EXPECT_TRUE(shown->closeable);
  EXPECT_FALSE(shown->rewardEarned);
  // A click leaves the advert up, so the close that follows still succeeds.
  ASSERT_TRUE(network.clickShownAd());
  ASSERT_TRUE(network.closeShownAd());  // closed early: no reward
  engine.frame(kFrame);
  // The click and the close were made between frames, yet they arrive in the order of the calls.
  EXPECT_EQ(kinds(), (std::vector<AdEventKind>{AdEventKind::Displayed, AdEventKind::RevenuePaid,
                                               AdEventKind::Clicked, AdEventKind::Hidden}));
  EXPECT_FALSE(network.shownAd().has_value());
  EXPECT_FALSE(network.closeShownAd());
  EXPECT_FALSE(network.clickShownAd());
}

TEST_F(AdNetworkTest, OneFullScreenAdvertAtATime) {
  initialise();
  listenToEverything();
  // Answered by the same frame that loadRewarded() steps, which then clears its event too.
  network.loadInterstitial("i");
  loadRewarded();
  network.showRewarded(kUnit);
  network.showInterstitial("i");
  engine.frame(kFrame);
  ASSERT_EQ(heard.size(), 3u);  // the rewarded advert's displayed and revenue events first
  EXPECT_EQ(heard[2], (Heard{AdFormat::Interstitial, AdEventKind::DisplayFailed, "i",
                             AdError::AlreadyShowing, 0}));
  EXPECT_TRUE(network.isInterstitialReady("i")) << "a refused show keeps the advert";
}

TEST_F(AdNetworkTest, EventsComeOnTheMainThreadAndNeverReentrantly) {
  initialise();
  const std::thread::id mainThread = std::this_thread::get_id();
  // Counts handlers currently running. Were the load inside the handler answered on the spot, the
  // nested call would raise it to 2.
  int depth = 0;
  std::vector<std::string> order;
  network.subscribe(AdFormat::Interstitial, AdEventKind::LoadFailed, [&](const AdEventInfo&) {
    EXPECT_EQ(std::this_thread::get_id(), mainThread);
    ++depth;
    EXPECT_EQ(depth, 1);
    order.push_back("failed at frame " + std::to_string(engine.time().frameCount));
    network.loadInterstitial("");  // fails again: heard on the next frame, not now
    --depth;
  });
  network.loadInterstitial("");
  EXPECT_TRUE(order.empty());
  // The first frame delivers the failure requested above; the second delivers the one requested by
  // the handler during the first.
  engine.frame(kFrame);
  engine.frame(kFrame);
  // Both frames have run by now, so the current count belongs to the second and the one before it
  // to the first.
  const std::string first = "failed at frame " + std::to_string(engine.time().frameCount - 1);
  const std::string second = "failed at frame " + std::to_string(engine.time().frameCount);
  EXPECT_EQ(order, (std::vector<std::string>{first, second}));
}

TEST_F(AdNetworkTest, AHandlerMayUnsubscribeItselfOrSubscribeOthers) {
  initialise();
  int first = 0;
  int late = 0;
  int id = 0;
  // The handler reads id by reference because the number is assigned only when subscribe returns.
  // That is in time, as events arrive in a later frame.
  id = network.subscribe(AdFormat::Rewarded, AdEventKind::LoadFailed, [&](const AdEventInfo&) {
    ++first;
    network.unsubscribe(id);
    network.subscribe(AdFormat::Rewarded, AdEventKind::LoadFailed,
                      [&](const AdEventInfo&) { ++late; });
  });
  network.loadRewarded("");
  // Two failures wait for one frame. The first reaches the original handler, which removes itself
  // and adds the late one; the second reaches only the late one, so each counter stands at 1. The
  // third load then raises late to 2.
  network.loadRewarded("");
  engine.frame(kFrame);
  EXPECT_EQ(first, 1) << "not called again after unsubscribing";
  EXPECT_EQ(late, 1) << "new handlers hear only later events";
  network.loadRewarded("");
  engine.frame(kFrame);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(late, 2);
}

TEST_F(AdNetworkTest, BannersStayHiddenUntilShownAndRefreshWhileVisible) {
  changeSettings([](AdNetworkSettings& s) { s.bannerRefresh = 3.0; });
  initialise();
  listenToEverything();
  network.createBanner("b", BannerPosition::TopRight);
  network.setBannerBackgroundColor("b", {0.0f, 0.0f, 0.0f, 1.0f});
  // Creating the banner starts its load but does not show it, so before the first frame it is both
  // loading and hidden.
  std::optional<BannerView> view = network.banner("b");
  ASSERT_TRUE(view.has_value());
  EXPECT_FALSE(view->visible);
  EXPECT_TRUE(view->loading);
  EXPECT_EQ(view->position, BannerPosition::TopRight);
  engine.frame(kFrame);
  EXPECT_EQ(kinds(), std::vector<AdEventKind>{AdEventKind::Loaded});
  EXPECT_TRUE(network.banner("b")->hasAdvert);

  engine.runFrames(50, kFrame);  // hidden banners do not refresh
  EXPECT_EQ(heard.size(), 1u);
  // The 5 s spent hidden exceed the 3 s interval, so a refresh is due as soon as the banner is
  // visible.
  network.showBanner("b");
  engine.runFrames(31, kFrame);
  EXPECT_EQ(heard.size(), 2u) << "the overdue refresh, and none 3 s later yet";
  network.stopBannerAutoRefresh("b");
  // Ten seconds cover three intervals, so a refresh that had not stopped would add events.
  engine.runFrames(100, kFrame);
  EXPECT_EQ(heard.size(), 2u);
  network.startBannerAutoRefresh("b");
  // The interval ran out while refreshing was stopped, so two frames are enough for the next
  // advert.
  engine.runFrames(2, kFrame);
  EXPECT_EQ(heard.size(), 3u);
  network.hideBanner("b");
  EXPECT_FALSE(network.banner("b")->visible);
  EXPECT_TRUE(network.banner("b")->hasAdvert);
}

TEST_F(AdNetworkTest, ABannerThatWasNeverCreatedIsRefusedWithAWarning) {
  initialise();
  listenToEverything();
  // Showing an unknown banner only logs a warning, while loading one also answers with an event;
  // hence the single entry expected below.
  network.showBanner("nope");
  network.loadBanner("nope");
  EXPECT_FALSE(network.banner("nope").has_value());
  EXPECT_TRUE(log->contains("AdNetwork: banner \"nope\" was not created; cannot show it"));
  engine.frame(kFrame);
  EXPECT_EQ(heard, (std::vector<Heard>{{AdFormat::Banner, AdEventKind::LoadFailed, "nope",
                                        AdError::InvalidUnit, 0}}));
}

TEST_F(AdNetworkTest, MediationDebuggerListsEveryUnitWithItsState) {
  network.setHasUserConsent(true);
  initialise();
  changeSettings([](AdNetworkSettings& s) { s.fill = 0.0; });
  network.loadInterstitial("inter");
  engine.frame(kFrame);
  // The rate changes between the two loads to bring about one failed and one ready unit in the
  // same run.
  changeSettings([](AdNetworkSettings& s) { s.fill = 1.0; });
  network.loadRewarded("reward");
  engine.frame(kFrame);
  // No frame follows, so this load is still pending when the debugger reads the state, which gives
  // "loading, visible".
  network.createBanner("banner", BannerPosition::BottomCenter);
  network.showBanner("banner");

  // Removes earlier messages so that the count of entries covers the debugger's output alone.
  log->clear();
  network.showMediationDebugger();
  EXPECT_TRUE(network.isMediationDebuggerOpen());
  const MediationDebuggerModel m = network.mediationDebugger();
  EXPECT_TRUE(m.initialised);
  EXPECT_TRUE(m.hasUserConsent);
  ASSERT_EQ(m.units.size(), 3u);
  EXPECT_EQ(m.units[0].adUnitId, "inter");
  EXPECT_EQ(m.units[0].state, "failed");
  EXPECT_EQ(m.units[0].lastError, AdError::NoFill);
  EXPECT_EQ(m.units[1].state, "ready");
  EXPECT_EQ(m.units[1].fills, 1);
  EXPECT_EQ(m.units[2].format, AdFormat::Banner);
  EXPECT_EQ(m.units[2].state, "loading, visible");
  EXPECT_EQ(log->entries().size(), 5u);  // header, settings, three units
  EXPECT_TRUE(
      log->containsSubstring("interstitial \"inter\" failed (requests 1, fills 0, "
                             "failures 1, shows 0, last error no fill)"));
  network.closeMediationDebugger();
  EXPECT_FALSE(network.isMediationDebuggerOpen());
}

TEST_F(AdNetworkTest, BadSettingsAreRefused) {
  const AdNetworkSettings before = network.settings();
  AdNetworkSettings bad = before;
  bad.fill = 1.5;
  EXPECT_FALSE(network.setSettings(bad));
  EXPECT_TRUE(log->containsSubstring("AdNetwork: settings refused: fill"));
  // A refusal must leave the settings in force untouched, not partly replaced.
  EXPECT_EQ(network.settings().fill, before.fill);
}

}  // namespace
}  // namespace rh
