// The ad service's start-up: the age and consent gate with its texts and delays, the order in
// which the network is initialised, and the loads and banner scheduled after that.

#include <gtest/gtest.h>

#include "ads_test_support.h"
#include "platform/ui/screen.h"

namespace game::ads_test {
namespace {

using rh::AdFormat;

class AdsConsent : public AdsTest {};

TEST_F(AdsConsent, FirstRunShowsTheConsentDialogAndStaysInTheBootScene) {
  boot();
  EXPECT_TRUE(consentDialog().activeSelf());
  EXPECT_FALSE(network().isInitialising());
  // Longer than any of the scene delays tested below, so a move that did not wait for the answer
  // would show.
  advance(20.0);
  EXPECT_EQ(engine.activeScene().name, "Boot");
  EXPECT_FALSE(network().isInitialised());
  // The default of 99 is no answer the service stores (1 or 0), so getting it back proves that the
  // key is absent.
  EXPECT_EQ(engine.store().getInt("isConsentYes", 99), 99) << "nothing is written unanswered";
}

TEST_F(AdsConsent, StartUpSurvivesLoadsSetsTimeScaleAndLeavesInstanceAlone) {
  // Set to 0 before booting, so the 1 read afterwards must come from the service's start-up.
  engine.setTimeScale(0.0f);
  EXPECT_FALSE(rh::Screen::of(engine).keepAwake());
  boot();
  EXPECT_FLOAT_EQ(engine.timeScale(), 1.0f);
  EXPECT_TRUE(rh::Screen::of(engine).keepAwake()) << "the screen never sleeps while the game runs";
  EXPECT_FALSE(AdsManager::instance) << "only Instance() stores the instance";
  // Instance() finds the service and stores it, which is why the static is empty before this call
  // and set after it.
  EXPECT_EQ(AdsManager::Instance(), ads);
  EXPECT_EQ(AdsManager::instance.get(), ads);
  ASSERT_TRUE(engine.loadScene("Main"));
  engine.frame(kStep);
  EXPECT_EQ(engine.activeScene().name, "Main");
  // Comparing addresses shows that it is the same object, not a second one created by the new
  // scene.
  EXPECT_EQ(engine.find("Ads"), &ads->object()) << "the service survives scene loads";
  EXPECT_FALSE(log->containsSubstring("Ad Privacy policy"));
}

TEST_F(AdsConsent, InstanceIsNullWithoutAServiceAndUnsetOnceItIsGone) {
  EXPECT_EQ(AdsManager::Instance(), nullptr);
  boot();
  EXPECT_EQ(AdsManager::Instance(), ads);
  engine.destroy(ads->object());
  // The object is gone after this frame, so `ads` must not be used any more.
  engine.frame(kStep);
  EXPECT_FALSE(AdsManager::instance);
  EXPECT_EQ(AdsManager::Instance(), nullptr);
}

TEST_F(AdsConsent, EmptyPrivacyLinkLogsTheSheetErrorAndGoesOn) {
  BootOptions options;
  options.privacyLink = "";
  boot(options);
  EXPECT_EQ(log->count("-------------------------Ad Privacy policy from sheet"), 1);
  EXPECT_TRUE(consentDialog().activeSelf());
}

TEST_F(AdsConsent, DisabledLogSilencesTheWholeGame) {
  // The field is spliced into the scene text in front of an existing key, so the service reads it
  // as part of its own settings.
  scenes.writeScene("Boot", replaced(bootScene(""), "\"rewardedAdUnitId\"",
                                     "\"enableLog\": false, \"rewardedAdUnitId\""));
  ASSERT_TRUE(engine.loadSceneNow("Boot"));
  EXPECT_FALSE(rh::Log::enabled());
  EXPECT_FALSE(log->containsSubstring("Ad Privacy policy")) << "switched off before step 3";
  // Logged directly and not through the service, which shows that the switch acts on the log as a
  // whole.
  rh::Log::info("after start-up");
  EXPECT_FALSE(log->contains("after start-up"));
}

TEST_F(AdsConsent, AnsweredEarlierInitialisesAndMovesOnAfterThreeSeconds) {
  // A stored refusal (0) must start the network and move on just as a stored consent (1) does.
  for (int answer : {1, 0}) {
    SCOPED_TRACE(answer);
    FreshBoot b(scenes, answer, BootOptions::instantNetwork());
    EXPECT_FALSE(b.find("ConsentDialog").activeSelf());
    EXPECT_TRUE(b.network().isInitialising());
    // 29 steps of 0.1 s make 2.9 s and two more make 3.1 s. The checks lie on either side of the 3
    // s delay, so neither depends on how the sum of steps rounds.
    b.engine.runFrames(29, kStep);
    EXPECT_EQ(b.engine.activeScene().name, "Boot");
    b.engine.runFrames(2, kStep);
    EXPECT_EQ(b.engine.activeScene().name, "LoadNextScene");
    EXPECT_EQ(b.engine.activeScene().buildIndex, 1);
  }
}

TEST_F(AdsConsent, TheNetworkIsInitialisedWithFixedConsentFlags) {
  for (int answer : {1, 0}) {
    SCOPED_TRACE(answer);
    // Uses its own engine, because the flags and the subscription have to be in place before the
    // boot scene loads and starts the network.
    rh::Engine fresh{scenes.dir()};
    fresh.store().setInt("isConsentYes", answer);
    rh::AdNetwork& n = rh::AdNetwork::of(fresh);
    n.setSettings(BootOptions::instantNetwork());
    // Each flag is set to the opposite of what is expected below, so a flag the service left alone
    // would fail the test.
    n.setHasUserConsent(false);
    n.setIsAgeRestrictedUser(true);
    n.setDoNotSell(true);
    std::vector<rh::AdSdkConfiguration> configs;
    n.subscribeInitialised([&](const rh::AdSdkConfiguration& c) { configs.push_back(c); });
    scenes.writeScene("Boot", bootScene());
    ASSERT_TRUE(fresh.loadSceneNow("Boot"));
    fresh.frame(kStep);
    // Exactly one entry: the callback ran, and ran once, before configs[0] is read.
    ASSERT_EQ(configs.size(), 1u);
    EXPECT_TRUE(configs[0].hasUserConsent);
    EXPECT_FALSE(configs[0].ageRestrictedUser);
    EXPECT_FALSE(configs[0].doNotSell);
  }
}

TEST_F(AdsConsent, AgeLabelAndStoredAge) {
  boot();
  // The label keeps the fraction while the stored age drops it: 15.9 is shown as 15.9 and stored
  // as 15. The text "18+" begins above 18.5, which still shows its own number, and is in use at
  // 19.
  const struct {
    float value;
    const char* label;
    int storedAge;
  } cases[] = {
      {15.0f, "I am 15 Years Old", 15},  {15.9f, "I am 15.9 Years Old", 15},
      {18.0f, "I am 18 Years Old", 18},  {18.5f, "I am 18.5 Years Old", 18},
      {19.0f, "I am 18+ Years Old", 19}, {42.0f, "I am 18+ Years Old", 42},
      {0.0f, "I am 0 Years Old", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    slider().setValue(c.value);  // the slider's change event calls OnAgeChange
    EXPECT_EQ(ageLabel().text, c.label);
    EXPECT_EQ(engine.store().getInt("PlayerAge", -1), c.storedAge);
    EXPECT_EQ(ads->PlayerAge(), c.storedAge);
  }
}

TEST_F(AdsConsent, StoredKeysDefaultAsDocumented) {
  boot();
  EXPECT_EQ(ads->PlayerAge(), 18);
  // -1 means not answered yet, distinct from a stored 0 for no.
  EXPECT_EQ(ads->PlayerAcceptConcent(), -1);
}

TEST_F(AdsConsent, UnderSixteenRefusesConsentButStillInitialises) {
  boot();
  // Hidden by hand, so finding it still hidden after CheckAge shows that the age answer did not
  // open it.
  consentDialog().setActive(false);  // the age question is answered first
  // Just below the limit: the stored age becomes 15.
  slider().setValue(15.9f);
  ads->CheckAge();
  EXPECT_EQ(engine.store().getInt("isConsentYes", -1), 0);
  EXPECT_EQ(engine.store().getInt("PlayerAge", -1), 15);
  EXPECT_FALSE(consentDialog().activeSelf()) << "no consent is asked under 16";
  rh::AdNetwork& n = network();
  EXPECT_TRUE(n.isInitialising());
  EXPECT_TRUE(n.hasUserConsent()) << "the age answer does not change the flags";
  EXPECT_FALSE(n.isAgeRestrictedUser());

  // 3.9 s and then 4.1 s after the answer, on either side of a 4 s delay; an answer stored in an
  // earlier run waits 3 s instead.
  advance(3.9);
  EXPECT_EQ(engine.activeScene().name, "Boot");
  advance(0.2);
  EXPECT_EQ(engine.activeScene().name, "LoadNextScene");

  // The two loads run 10 s after the answer; they replace the 15 s loads of the initialised
  // handler, which therefore never run.
  advance(5.8);
  // 3.9 + 0.2 + 5.8 = 9.9 s since the answer, just short of the loads; the next step reaches 10.1
  // s.
  EXPECT_EQ(stats(AdFormat::Interstitial, kInterstitialUnit).loadRequests, 0);
  EXPECT_EQ(stats(AdFormat::Rewarded, kRewardedUnit).loadRequests, 0);
  advance(0.2);
  EXPECT_EQ(stats(AdFormat::Interstitial, kInterstitialUnit).loadRequests, 1);
  EXPECT_EQ(stats(AdFormat::Rewarded, kRewardedUnit).loadRequests, 1);
  // Runs on to 20.1 s, past the point where the 15 s loads would have been due, so a count still
  // at 1 shows that they were replaced.
  advance(10.0);
  EXPECT_EQ(stats(AdFormat::Interstitial, kInterstitialUnit).loadRequests, 1);
  EXPECT_EQ(stats(AdFormat::Rewarded, kRewardedUnit).loadRequests, 1);
}

TEST_F(AdsConsent, SixteenAndOverIsAskedForConsent) {
  // 16 is the lowest age that is asked, 30 one well above it.
  for (float age : {16.0f, 30.0f}) {
    SCOPED_TRACE(age);
    FreshBoot b(scenes, -1, BootOptions::instantNetwork());
    b.find("ConsentDialog").setActive(false);
    b.find("AgeSlider").getComponent<rh::Slider>()->setValue(age);
    b.service->CheckAge();
    EXPECT_TRUE(b.find("ConsentDialog").activeSelf());
    // CheckAge only opens the dialog here; the key stays unwritten until SetConsent is called.
    EXPECT_EQ(b.engine.store().getInt("isConsentYes", -1), -1);
    EXPECT_FALSE(b.network().isInitialising());
    // 100 steps are 10 s, longer than the 4 s after which the under-16 path leaves the boot scene.
    b.engine.runFrames(100, kStep);
    EXPECT_EQ(b.engine.activeScene().name, "Boot");
  }
}

TEST_F(AdsConsent, ConsentAnswerIsStoredAndTheNextSceneLoadsOnTheNextFrame) {
  // Both answers take the same path and differ only in the stored value, 1 or 0.
  for (bool yes : {true, false}) {
    SCOPED_TRACE(yes);
    FreshBoot b(scenes, -1, BootOptions::instantNetwork());
    b.service->SetConsent(yes);
    EXPECT_EQ(b.engine.store().getInt("isConsentYes", -1), yes ? 1 : 0);
    EXPECT_TRUE(b.service->object().activeSelf());
    EXPECT_TRUE(b.network().isInitialising());
    // A single frame is enough: an answer given now has none of the delay that a stored one has.
    b.engine.frame(kStep);
    EXPECT_EQ(b.engine.activeScene().name, "LoadNextScene");
  }
}

TEST_F(AdsConsent, ConsentButtonReachesTheServiceByName) {
  boot();
  // The method is reached through its name as a string, and the integer 1 arrives as a yes.
  EXPECT_EQ(ads->object().sendMessage("SetConsent", 1), 1);
  EXPECT_EQ(engine.store().getInt("isConsentYes", -1), 1);
}

TEST_F(AdsConsent, AnsweringTwiceSubscribesOnce) {
  boot();
  ads->SetConsent(true);
  // The second answer asks the network to initialise again, which it ignores with a log line. The
  // single success message and the single banner reload below show that no handler was added
  // twice.
  ads->SetConsent(true);
  EXPECT_EQ(log->count("AdNetwork: initialise called again; ignored"), 1);
  advance(0.5);
  EXPECT_EQ(engine.activeScene().name, "LoadNextScene");
  EXPECT_EQ(log->count("Ad SDK initialised successfully"), 1);
  EXPECT_EQ(log->count("Loading_Banner_On_Scene_Load"), 1) << "one scene listener";
}

TEST_F(AdsConsent, InitialisedNetworkSchedulesBannerAtTenAndLoadsAtFifteen) {
  BootOptions options;
  options.consent = 1;
  boot(options);
  // This frame counts as the first 0.1 s. Waits begun when the network answers therefore end near
  // 10.1 s and 15.1 s, not at 10.0 s and 15.0 s.
  engine.frame(kStep);  // the network answers: initialised
  EXPECT_TRUE(log->contains("Ad SDK initialised successfully"));
  EXPECT_FALSE(network().isMediationDebuggerOpen());
  advance(9.9);  // 10.0 s in
  EXPECT_FALSE(network().banner(kBannerUnit).has_value());
  // Now 10.2 s in, past the banner's wait.
  advance(0.2);
  ASSERT_TRUE(network().banner(kBannerUnit).has_value());
  EXPECT_TRUE(network().banner(kBannerUnit)->visible);
  // The banner comes about 5 s ahead of the loads, so no full-screen advert has been asked for
  // yet.
  EXPECT_EQ(stats(AdFormat::Interstitial, kInterstitialUnit).loadRequests, 0);
  advance(4.8);  // 15.0 s in
  EXPECT_EQ(stats(AdFormat::Interstitial, kInterstitialUnit).loadRequests, 0);
  EXPECT_EQ(stats(AdFormat::Rewarded, kRewardedUnit).loadRequests, 0);
  advance(0.2);
  EXPECT_EQ(stats(AdFormat::Interstitial, kInterstitialUnit).loadRequests, 1);
  EXPECT_EQ(stats(AdFormat::Rewarded, kRewardedUnit).loadRequests, 1);
  // A requested advert is not ready at once; these steps give the network time to answer both
  // loads.
  advance(0.2);
  EXPECT_TRUE(network().isInterstitialReady(kInterstitialUnit));
  EXPECT_TRUE(network().isRewardedReady(kRewardedUnit));
  EXPECT_TRUE(log->contains("OnInterstitialLoadedEvent"));
  EXPECT_TRUE(log->contains("OnRewardedAdLoadedEvent"));
}

TEST_F(AdsConsent, DebuggableBuildOpensTheMediationDebugger) {
  BootOptions options;
  options.consent = 1;
  options.debugableBuild = true;
  boot(options);
  // Booting only starts the initialisation; the network's answer comes with the frame below and
  // opens the debugger.
  EXPECT_FALSE(network().isMediationDebuggerOpen()) << "only once initialised";
  engine.frame(kStep);
  EXPECT_TRUE(network().isMediationDebuggerOpen());
  EXPECT_TRUE(log->containsSubstring("Mediation debugger (local network): initialised yes"));
}

TEST_F(AdsConsent, PrivacyPolicyOpensTheLink) {
  std::vector<std::string> opened;
  const AdsManager::BrowserHandler saved = AdsManagerHooks::of(engine).openUrl;
  // Records the address instead of opening a browser. The lambda refers to the local `opened`,
  // while the engine outlives this test body, so the saved handler has to be put back before the
  // test ends.
  AdsManagerHooks::of(engine).openUrl = [&](const std::string& address) {
    opened.push_back(address);
  };
  boot();
  ads->OnPrivacyPolicy();
  AdsManagerHooks::of(engine).openUrl = saved;
  EXPECT_EQ(opened, std::vector<std::string>{"https://example.invalid/ad-privacy"});
}

}  // namespace
}  // namespace game::ads_test
