// The main menu: first-run set-up, the quality table, the panel flow and its messages, the
// secondary-weapon reset, the dialogs, free cash and silver skins through the ad service, and
// the outbound links.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "frontend/main_menu_button.h"
#include "frontend/main_ui_controller.h"
#include "frontend/weapon_selection.h"
#include "frontend_test_support.h"
#include "platform/adsdk/ad_network.h"
#include "platform/analytics/analytics.h"
#include "platform/browser/browser.h"
#include "platform/media/material.h"
#include "platform/media/quality_settings.h"
#include "platform/store/key_value_store.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/text.h"
#include "state/prefs_manager.h"

namespace game::frontend_test {
namespace {

// Drives the main menu through its public handlers and reads the outcome back from scene objects,
// saved preferences, the quality level, the ad service's statics, the analytics events and the
// captured log. A test first calls openMenu, which loads a generated scene and stores its
// controller in menu, and then calls handlers directly instead of tapping buttons. Scene loads and
// advert loading finish on later steps, so tests advance before reading them, while panel switches
// are read straight after the call. The derived fixtures add a hand-built weapon shop and a
// recording browser opener on top of the same openMenu.
class MainMenuTest : public FrontEndTest {
 protected:
  // The ad settings are written before the scene loads, so the service starts with consent stored
  // and no network delay. A failed ASSERT leaves only this helper, not the calling test, so menu
  // may then still be null or point at an earlier controller.
  void openMenu(bool withAds = false, bool withPopup = true) {
    if (withAds) {
      engine.store().setInt(AdsManager::kConsentKey, 1);
      rh::AdNetworkSettings instant;
      instant.latency = 0.0;
      ASSERT_TRUE(rh::AdNetwork::of(engine).setSettings(instant));
    }
    assets.writeScene("Main", menuScene(withAds, withPopup));
    ASSERT_TRUE(engine.loadSceneNow("Main"));
    // Read after the load, so a test that opens the menu twice goes on with the new scene's
    // controller.
    menu = MainUIController::Instance.get();
    ASSERT_NE(menu, nullptr);
    advance(1);
  }
  std::string text(const char* name) { return object(name).getComponent<rh::Text>()->text; }
  int fontSize(const char* name) { return object(name).getComponent<rh::Text>()->fontSize; }
  bool interactable() { return object("Menu").getComponent<rh::CanvasGroup>()->interactable; }
  // Rebuilds the list of names from the start of the record on each call, so counts taken from it
  // are running totals, not the events since the last call.
  std::vector<std::string> analyticsEvents() {
    std::vector<std::string> names;
    for (const rh::AnalyticsEvent& e : rh::Analytics::of(engine).events()) names.push_back(e.name);
    return names;
  }

  // Not owned: the controller belongs to the loaded scene. Null until openMenu has run.
  MainUIController* menu = nullptr;
};

// ---- First run ----

TEST_F(MainMenuTest, FirstRunSetsUpAFreshGameOncePerInstallation) {
  openMenu();
  EXPECT_EQ(PrefsManager::getTotalCash(), 5000);
  EXPECT_EQ(PrefsManager::getGunStatus(1), "Unlocked");
  EXPECT_EQ(PrefsManager::getSecondaryStatus(0), "Unlocked");
  EXPECT_EQ(PrefsManager::getCurrentLevelStatus(0), "Unlocked");
  EXPECT_EQ(PrefsManager::getCurrentLevelStatus(1), "");
  EXPECT_EQ(PrefsManager::getCurrentLevel(), 0);
  EXPECT_EQ(PrefsManager::getSelectedGun(), 1);
  EXPECT_EQ(PrefsManager::getFirstTimePlay(), "No");
  EXPECT_EQ(text("Cash"), "5000");

  // Later visits and later starts (the same store) add nothing.
  PrefsManager::setTotalCash(-1200);
  openMenu();
  openMenu();
  // setTotalCash adds its argument to the stored total, so -1200 gives 5000 - 1200 = 3800. A
  // second starting grant would show up here as a larger sum.
  EXPECT_EQ(PrefsManager::getTotalCash(), 3800);
  EXPECT_EQ(text("Cash"), "3800");
}

TEST_F(MainMenuTest, CashLabelFollowsTheSavedTotal) {
  openMenu();
  PrefsManager::setTotalCash(250);
  // The total changes without any menu handler being called, so the label gets one step to pick up
  // 5000 + 250 = 5250.
  advance(1);
  EXPECT_EQ(text("Cash"), "5250");
}

TEST_F(MainMenuTest, LogsTheMenuEventThroughTheAdService) {
  // The event travels through the ad service, so the scene needs one here. One visit must log the
  // event once, not once per step.
  openMenu(true);
  const std::vector<std::string> events = analyticsEvents();
  EXPECT_EQ(std::count(events.begin(), events.end(), "Main_Menu"), 1);
}

// ---- Quality ----

TEST_F(MainMenuTest, FreshInstallationStartsAtMediumQuality) {
  openMenu();
  // The default of -1 tells a missing key from a stored one: the menu must write 1 itself, not
  // merely behave as if it were there.
  EXPECT_EQ(engine.store().getInt("Settings", -1), 1);
  EXPECT_EQ(rh::QualitySettings::of(engine).level(), 1);
  EXPECT_EQ(fontSize("Low"), 50);
  EXPECT_EQ(fontSize("Med"), 70);
  EXPECT_EQ(fontSize("High"), 50);
}

TEST_F(MainMenuTest, QualityTable) {
  struct Case {
    int setting;
    int low, med, high, quality;
  };
  // Settings 0, 1 and 2 enlarge their own label to 70 and set the matching level. Values outside
  // that range, above or below, count as high: both 7 and -3 give level 2.
  const Case cases[] = {{0, 70, 50, 50, 0},
                        {1, 50, 70, 50, 1},
                        {2, 50, 50, 70, 2},
                        {7, 50, 50, 70, 2},
                        {-3, 50, 50, 70, 2}};
  openMenu();
  // The rows share one open menu, so each change must also shrink the label the previous row
  // enlarged: after setting 0, choosing 1 takes Low from 70 back to 50.
  for (const Case& c : cases) {
    SCOPED_TRACE("setting " + std::to_string(c.setting));
    menu->OnChangeSettings(c.setting);
    // The raw setting is stored, not the level it maps to: 7 stays 7 while the quality becomes 2.
    // The default -99 is not in the table, so an unwritten key cannot pass.
    EXPECT_EQ(engine.store().getInt("Settings", -99), c.setting);
    EXPECT_EQ(fontSize("Low"), c.low);
    EXPECT_EQ(fontSize("Med"), c.med);
    EXPECT_EQ(fontSize("High"), c.high);
    EXPECT_EQ(rh::QualitySettings::of(engine).level(), c.quality);
  }
}

TEST_F(MainMenuTest, StoredSevenIsShownAndAppliedAsHighWithoutRewriting) {
  // Stored before the menu opens, so the menu finds an existing choice and must not replace it
  // with the fresh-installation value 1.
  engine.store().setInt("Settings", 7);
  openMenu();
  EXPECT_EQ(engine.store().getInt("Settings", -1), 7);
  EXPECT_EQ(rh::QualitySettings::of(engine).level(), 2);
  EXPECT_EQ(fontSize("High"), 70);
  EXPECT_EQ(fontSize("Med"), 50);
}

// ---- Panels ----

TEST_F(MainMenuTest, PanelFlowAndMessages) {
  openMenu();
  EXPECT_TRUE(shown("MainMenuPanel"));
  EXPECT_FALSE(shown("GunPanel"));  // switched off when the menu is enabled
  EXPECT_FALSE(shown("LevelPanel"));

  menu->OnClickPlay();
  EXPECT_FALSE(shown("MainMenuPanel"));
  // The gun panel, the 3D models and the fire effect are separate objects that have to switch
  // together; each way out of the gun selection below is checked for all three.
  EXPECT_TRUE(shown("GunPanel"));
  EXPECT_TRUE(shown("Guns3D"));
  EXPECT_TRUE(shown("Fire"));
  EXPECT_EQ(text("Message"), "GUN SELECTION");

  menu->OnClickGunSelectionBack();
  EXPECT_TRUE(shown("MainMenuPanel"));
  EXPECT_FALSE(shown("GunPanel"));
  EXPECT_FALSE(shown("Guns3D"));
  EXPECT_FALSE(shown("Fire"));

  // Leaves forwards this time: the same three objects must go off as on the way back, but the
  // level panel takes over.
  menu->OnClickPlay();
  menu->OnClickGunSelectionPlay();
  EXPECT_FALSE(shown("GunPanel"));
  EXPECT_FALSE(shown("Guns3D"));
  EXPECT_FALSE(shown("Fire"));
  EXPECT_TRUE(shown("LevelPanel"));
  EXPECT_EQ(text("Message"), "LEVEL SELECTION");

  menu->OnClickBack();
  EXPECT_FALSE(shown("LevelPanel"));
  EXPECT_TRUE(shown("MainMenuPanel"));
  EXPECT_EQ(text("Message"), "GUN SELECTION");  // the back button names the gun selection
}

TEST_F(MainMenuTest, LevelButtonsRoadLoadsTheCampaign) {
  openMenu();
  menu->OnClickPlay();
  menu->OnClickGunSelectionPlay();
  menu->loadingOn();
  // The panels change within the call, so they are read before the step; after it the Gameplay
  // scene is active instead of the menu.
  EXPECT_FALSE(shown("LevelPanel"));
  EXPECT_TRUE(shown("LoadingGameplay"));
  advance(1);
  EXPECT_EQ(engine.activeScene().name, "Gameplay");
}

TEST_F(MainMenuTest, SecondPlayButtonLoadsTheOpenWorld) {
  openMenu();
  // Called straight from the main panel: this road passes through neither gun selection nor level
  // selection.
  menu->OnClickPlayRazehold();
  advance(1);
  EXPECT_EQ(engine.activeScene().name, "Razehold");
}

TEST_F(MainMenuTest, LeavingGunSelectionWithALockedSecondaryResetsIt) {
  struct Case {
    int selected;
    bool owned;
    int expected;
  };
  // A selected secondary that is not owned falls back to 0; an owned one is kept, as is 0 itself.
  const Case cases[] = {{2, false, 0}, {2, true, 2}, {0, true, 0}};
  openMenu();
  for (const Case& c : cases) {
    SCOPED_TRACE("secondary " + std::to_string(c.selected));
    // Both values are written afresh for each row, since the first row ends with selection 0 and
    // secondary 2 locked. They must be in place before the gun selection is left, which is when
    // the reset happens.
    PrefsManager::setSelectedSecondary(c.selected);
    PrefsManager::setSecondaryStatus(c.selected, c.owned ? "Unlocked" : "Locked");
    menu->OnClickPlay();
    menu->OnClickGunSelectionPlay();
    EXPECT_EQ(PrefsManager::getSelectedSecondary(), c.expected);
    // Returns to the main panel so that the next row starts from the same place.
    menu->OnClickBack();
  }
}

// ---- Dialogs ----

TEST_F(MainMenuTest, QuitDialogBlocksTheMenuUntilClosed) {
  openMenu();
  menu->OnClickExit();
  EXPECT_TRUE(shown("Quit"));
  // The whole canvas group stops taking input while the dialog is up, and closing it must hand
  // input back, or the menu would stay dead.
  EXPECT_FALSE(interactable());
  menu->OnClickNo();
  EXPECT_FALSE(shown("Quit"));
  EXPECT_TRUE(interactable());
  // Answering no must leave no quit request behind; it is checked before the dialog is opened
  // again for the yes answer.
  EXPECT_FALSE(engine.quitRequested());
  menu->OnClickExit();
  menu->OnClickYes();
  EXPECT_TRUE(engine.quitRequested());
}

TEST_F(MainMenuTest, SmallDialogsOpenAndClose) {
  openMenu();
  menu->FreeCash();
  EXPECT_TRUE(shown("FreeCash"));
  menu->FreeCashNo();
  EXPECT_FALSE(shown("FreeCash"));

  menu->FreeCash();
  menu->OnGetReward();  // the reward dispatch closes it after the advert
  EXPECT_FALSE(shown("FreeCash"));

  menu->FreeCash();
  // Swaps one dialog for the other: the free-cash offer closes as the notice about the missing
  // video opens, so the two are not stacked.
  menu->VideoNotAvailable();
  EXPECT_FALSE(shown("FreeCash"));
  EXPECT_TRUE(shown("NoVideo"));
  menu->Ok();
  EXPECT_FALSE(shown("NoVideo"));

  menu->OnClickRateUs();
  EXPECT_TRUE(shown("RateUs"));
  menu->objectDeactive(&object("RateUs"));
  EXPECT_FALSE(shown("RateUs"));
  menu->OnClickMoreGames();
  EXPECT_TRUE(shown("MoreGames"));
  menu->OnClickPrivacyPolicy();
  EXPECT_TRUE(shown("Privacy"));
  // From a button the dialog is named by its path.
  EXPECT_TRUE(menu->runOperation("objectDeactive", std::string("Menu/Privacy")));
  EXPECT_FALSE(shown("Privacy"));
}

TEST_F(MainMenuTest, MenuButtonsOpenTheirDialogs) {
  openMenu();
  // The component is added by hand and its two popups are wired here, because each click method
  // shows whatever object its field refers to.
  MainMenuButton& buttons = *object("Menu").addComponent<MainMenuButton>();
  buttons.popupMoreGame = &object("MoreGames");
  buttons.popupPrivcyPolicy = &object("Privacy");
  buttons.RateusClick();  // no rating component in this scene: nothing to show, no crash
  buttons.MoreGamesClick();
  buttons.PrivcyPolicyClick();
  EXPECT_TRUE(shown("MoreGames"));
  EXPECT_TRUE(shown("Privacy"));
}

// ---- Adverts ----

class MissingAdvertTest : public MainMenuTest, public ::testing::WithParamInterface<bool> {};

// The parameter says whether the scene has an ad service. When it does, no rewarded advert has
// been requested, so both runs must end in the same popup with no reward type recorded.
TEST_P(MissingAdvertTest, WatchVideoWithoutAnAdvertShowsTheMissingAdvertPopup) {
  openMenu(GetParam());
  menu->OnWatchVideo();
  EXPECT_TRUE(shown("Panel"));
  EXPECT_EQ(text("Heading"), "Network Error");
  EXPECT_EQ(text("Description"), "Ad not available, try again later.");
  EXPECT_EQ(AdsManager::rewardType, "");
}

// With an ad service that has nothing loaded, and with no ad service at all.
INSTANTIATE_TEST_SUITE_P(AdService, MissingAdvertTest, ::testing::Values(true, false));

TEST_F(MainMenuTest, WatchVideoWithAnAdvertAsksForTheCashReward) {
  openMenu(true);
  AdsManager* ads = AdsManager::Instance();
  ASSERT_NE(ads, nullptr);
  // The advert has to be requested and given time to arrive. The assertion below stops the test if
  // it did not, since OnWatchVideo would then take the popup road instead.
  ads->LoadRewardedAd();
  advance(2);
  ASSERT_TRUE(ads->IsRewardedAd());
  menu->OnWatchVideo();
  // Read with no step in between, so the kind and amount of the reward are recorded when the
  // advert is asked for, not when it ends.
  EXPECT_EQ(AdsManager::rewardType, "Cash");
  EXPECT_EQ(AdsManager::reward, 1000);
  EXPECT_FALSE(shown("Panel"));
}

TEST_F(MainMenuTest, MissingPopupIsLoggedNotFatal) {
  // The second argument leaves the shared popup out of the scene, so the message has nowhere to
  // appear and goes to the log instead.
  openMenu(false, false);
  menu->OnWatchVideo();
  EXPECT_TRUE(log->containsSubstring("no shared popup"));
}

TEST_F(MainMenuTest, InterstitialOnClosingADialogOnlyWhileIsFirstTimeIsZero) {
  openMenu(true);
  // No interstitial is loaded in this test, so each request ends as one miss event. Counting
  // misses therefore counts requests; the totals run 1, 1, 2.
  const auto missed = [this] {
    const std::vector<std::string> e = analyticsEvents();
    return std::count(e.begin(), e.end(), "Add_Miss_Interstitial");
  };
  // Passing null closes nothing, yet the advert is still asked for. The key has not been written
  // by this test yet, so it reads as zero.
  menu->objectDeactive(nullptr);
  EXPECT_EQ(missed(), 1);
  engine.store().setInt("IsFirstTime", 1);
  menu->objectDeactive(nullptr);
  // With the key at 1, neither closing a dialog nor starting the campaign asks for an advert, so
  // the count stays at 1.
  menu->loadingOn();
  EXPECT_EQ(missed(), 1);
  menu->OnClickPlayRazehold();  // this road asks whatever "IsFirstTime" reads
  EXPECT_EQ(missed(), 2);
}

// ---- Silver skins ----

class SilverSkinTest : public MainMenuTest {
 protected:
  // Builds a shop with no models, just the material lists the skins work on. The live and backup
  // entries are separate objects with equal colours: a skin writes into the live ones, so a shared
  // object would lose the original look.
  void SetUp() override {
    openMenu(true);
    auto& shopObject = engine.createObject("Shop");
    shop = shopObject.addComponent<WeaponSelection>();
    for (int i = 0; i < 5; ++i) {
      auto m = std::make_shared<rh::Material>();
      m->color = glm::vec4(0.8f, 0.8f, 0.85f, 1.0f);
      // Full metallic marks a material as silver here; the live and backup materials are created
      // without that value.
      m->setFloat("metallic", 1.0f);
      shop->SilverMaterials.push_back(m);
    }
    for (int i = 0; i < 8; ++i) {
      auto live = std::make_shared<rh::Material>();
      live->color = glm::vec4(0.4f, 0.2f, 0.1f, 1.0f);
      shop->OriginalMaterials.push_back(live);
      auto backup = std::make_shared<rh::Material>();
      backup->color = glm::vec4(0.4f, 0.2f, 0.1f, 1.0f);
      shop->OriginalMaterialsBackup.push_back(backup);
    }
    advance(1);
    // The menu's handlers are not passed a shop, so the shared instance must be this one for the
    // tests below to mean anything.
    ASSERT_EQ(WeaponSelection::instance.get(), shop);
  }
  // The static outlives the scene, so it is cleared before another test could find this shop in
  // it.
  void TearDown() override { WeaponSelection::instance = nullptr; }
  // Lists, in rising order, the live entries that now carry the silver marker. Exact float
  // comparison works because 1.0 is copied across, not calculated.
  std::vector<int> silverEntries() {
    std::vector<int> out;
    for (int i = 0; i < 8; ++i) {
      if (shop->OriginalMaterials[i]->getFloat("metallic") == 1.0f) out.push_back(i);
    }
    return out;
  }

  // Owned by the scene object that SetUp creates.
  WeaponSelection* shop = nullptr;
};

TEST_F(SilverSkinTest, WithoutTheKeyOnlyTheAdvertIsOffered) {
  PrefsManager::setSelectedGun(3);
  // No SilverGun3 key is stored, so the popup opens and the live materials stay as they were.
  menu->OnUnlockSilverSkin();
  EXPECT_TRUE(shown("Silver"));
  EXPECT_TRUE(silverEntries().empty());
  EXPECT_TRUE(log->contains("3"));  // the selected gun is logged

  ASSERT_NE(AdsManager::Instance(), nullptr);
  AdsManager::Instance()->LoadRewardedAd();
  advance(2);
  menu->OnSilverSkinAdsYes();
  EXPECT_FALSE(shown("Silver"));
  EXPECT_EQ(AdsManager::rewardType, "Silver");
  // A silver reward carries no amount, unlike the cash reward with its 1000.
  EXPECT_EQ(AdsManager::reward, 0);
}

TEST_F(SilverSkinTest, WithTheKeyTheSkinIsAppliedWithoutAnAdvert) {
  struct Case {
    int gun;
    std::vector<int> entries;
  };
  // The five guns split the eight live entries with no overlap: guns 1 and 2 have one each, and
  // guns 3, 4 and 5 have two each.
  const Case cases[] = {{1, {0}}, {2, {1}}, {3, {2, 3}}, {4, {4, 5}}, {5, {6, 7}}};
  for (const Case& c : cases) {
    SCOPED_TRACE("gun " + std::to_string(c.gun));
    PrefsManager::setSelectedGun(c.gun);
    // Ownership is kept per gun under a key ending in its number, such as SilverGun3 for gun 3.
    engine.store().setInt("SilverGun" + std::to_string(c.gun), 1);
    menu->OnUnlockSilverSkin();
    EXPECT_FALSE(shown("Silver"));
    EXPECT_EQ(silverEntries(), c.entries);
    // Restores the selected gun's entries only, so it has to run before the next row changes the
    // selection.
    menu->OnOriginalTextures();
    EXPECT_TRUE(silverEntries().empty());
  }
  EXPECT_EQ(AdsManager::rewardType, "");
}

TEST_F(SilverSkinTest, GunZeroChangesNothingAndRestoringAllCoversEveryEntry) {
  PrefsManager::setSelectedGun(0);
  // The key is stored so that the lack of any change comes from gun 0 having no skin entries, not
  // from a missing key.
  engine.store().setInt("SilverGun0", 1);
  menu->OnUnlockSilverSkin();
  EXPECT_TRUE(silverEntries().empty());
  // Turns the live entries silver by hand. The per-gun restore finds nothing to do for gun 0 and
  // leaves all 8, while the restore of the whole list ignores the selection.
  for (const auto& m : shop->OriginalMaterials) m->setFloat("metallic", 1.0f);
  menu->OnOriginalTextures();
  EXPECT_EQ(silverEntries().size(), 8u);
  menu->OnOriginalTexturesEnable();
  EXPECT_TRUE(silverEntries().empty());
}

// ---- Links ----

class MenuLinksTest : public MainMenuTest {
 protected:
  // Declared before the recorder, so it is destroyed after it and is still there for as long as
  // the recorder can be called.
  std::vector<std::string> opened;
  // Stands in for the browser: it notes each address and reports success, so nothing is really
  // opened.
  rh::ScopedBrowserOpener recorder{[this](const std::string& address) {
    opened.push_back(address);
    return true;
  }};
};

TEST_F(MenuLinksTest, OpensTheDeveloperAndPrivacyPagesAndClosesTheDialogs) {
  openMenu();
  menu->OnClickMoreGames();
  menu->OnMoreGames();
  EXPECT_FALSE(shown("MoreGames"));
  menu->OnClickPrivacyPolicy();
  menu->OnClickPrivacyPolicyYes();
  EXPECT_FALSE(shown("Privacy"));
  // Compares the whole list, so each handler must open one page, in the order of the calls.
  EXPECT_EQ(opened,
            (std::vector<std::string>{"https://apps.test.invalid/store/apps/developer?id=Kestrane",
                                      "https://maker.test.invalid/privacy-policy/Kestrane"}));
}

TEST_F(MenuLinksTest, HostsThatAreNotWebAddressesAreRefused) {
  // Two wrong schemes, one host with no scheme, and one that starts correctly but contains spaces
  // and a semicolon, so a check of the prefix alone would not be enough.
  const char* hosts[] = {"ftp://apps.test.invalid", "javascript:alert(1)//", "apps.test.invalid",
                         "https://apps.test.invalid/x; rm -rf ~ #"};
  openMenu();
  for (const char* host : hosts) {
    SCOPED_TRACE(host);
    // Both fields are replaced because the two handlers build their addresses from different
    // hosts.
    menu->appStoreHost = host;
    menu->makerSiteHost = host;
    menu->OnMoreGames();
    menu->OnClickPrivacyPolicyYes();
  }
  // The list gathers over the loop, so this one check covers eight attempts: four hosts through
  // two handlers.
  EXPECT_TRUE(opened.empty());
}

}  // namespace
}  // namespace game::frontend_test
