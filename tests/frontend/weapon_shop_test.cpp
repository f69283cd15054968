// The weapon shop: what it shows when created and on its first frame, the gun buttons and the
// selection they store, the category tabs, every purchase path with its exact-price edges and
// dialogs, grenades, the material reset and the banner.

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "ads/ads_manager.h"
#include "frontend/weapon_selection.h"
#include "frontend/weapon_status.h"
#include "platform/media/material.h"
#include "state/prefs_manager.h"
#include "weapon_shop_test_support.h"

namespace game::shop_test {
namespace {

// ---- Creation and first frame ----

TEST_F(ShopTest, CreationShowsALockOnEveryGunButtonThatIsNotOwned) {
  struct Case {
    std::vector<int> owned;
    // The list counts from zero while the locks count from one, so the lock of gun k is read at
    // lockShown[k - 1]: gun 5 at index 4.
    std::vector<bool> lockShown;  // buttons 1 to 5
  };
  const Case cases[] = {
      {{}, {true, true, true, true, true}},
      {{1}, {false, true, true, true, true}},
      {{0, 2, 5}, {true, false, true, true, false}},  // gun 0 has no lock to hide
      {{1, 2, 3, 4, 5}, {false, false, false, false, false}},
  };
  for (const Case& c : cases) {
    // Each row builds the shop again, and build() empties the store first, so a gun owned in one
    // row is not still owned in the next.
    build({.ownedGuns = c.owned});
    for (int gun = 1; gun <= 5; ++gun) {
      EXPECT_EQ(obj("ButtonLock" + std::to_string(gun)).activeSelf(), c.lockShown[gun - 1])
          << "gun " << gun << ", " << c.owned.size() << " owned";
    }
  }
}

// No frame is run here, so what is checked is the work of loading the scene alone. Putting the
// stored gun on show is left to the first frame, as the next test checks.
TEST_F(ShopTest, CreationPublishesTheShopAndHidesEveryEntryBeforeTheFirstFrame) {
  build({});
  EXPECT_EQ(WeaponSelection::instance.get(), shop);
  EXPECT_TRUE(shown("Entries"));
  EXPECT_TRUE(shown("Primary3D"));
  // The scene lists this group as active, so finding it off shows that creation itself switched it
  // off.
  EXPECT_FALSE(obj("Secondary3D").activeSelf());
  EXPECT_TRUE(shownEntries().empty());
  for (int k = 0; k < kGunCount; ++k) {
    EXPECT_EQ(spriteOf(k), named("test/normal" + std::to_string(k))) << k;
  }
}

TEST_F(ShopTest, FirstFrameShowsTheStoredGunWithItsSelectedSpriteAndModel) {
  build({.ownedGuns = {1, 3}, .selectedGun = 3});
  start();
  EXPECT_EQ(shownEntries(), std::vector<int>{3});
  EXPECT_EQ(shownModels(), std::vector<int>{3});
  EXPECT_EQ(spriteOf(3), named("test/selected3"));
  EXPECT_EQ(spriteOf(2), named("test/normal2"));
  EXPECT_EQ(shop->selectedWeapon.get(), obj("Gun3").getComponent<WeaponStatus>());
  EXPECT_TRUE(log->contains("3"));
  // Owned: play, no buy, lock or price.
  EXPECT_TRUE(shown("Gun3Play"));
  EXPECT_FALSE(shown("Gun3Buy"));
  EXPECT_FALSE(shown("Gun3Lock"));
  EXPECT_FALSE(shown("Gun3Price"));
}

TEST_F(ShopTest, WithNothingStoredTheFirstFrameShowsGunOne) {
  build({});
  start();
  EXPECT_EQ(shownEntries(), std::vector<int>{1});
  EXPECT_EQ(PrefsManager::getSelectedGun(), 1);
}

TEST_F(ShopTest, AStoredGunWithoutAnEntryIsReportedAndShowsNothing) {
  build({.selectedGun = 9});
  start();
  EXPECT_TRUE(shownEntries().empty());
  EXPECT_TRUE(log->containsSubstring("selected gun 9 has no entry"));
  shop->OnClickBuy(true);  // no weapon on show: nothing opens
  EXPECT_FALSE(shown("BuyPrimary"));
  EXPECT_TRUE(canvasInteractable());
}

TEST_F(ShopTest, TheCashTextFollowsTheStoredCash) {
  build({.cash = 1234});
  engine.runFrames(2, kStep);
  rh::Text& cash = *obj("Cash").getComponent<rh::Text>();
  EXPECT_EQ(cash.text, "1234");
  PrefsManager::setTotalCash(-1234);
  engine.frame(kStep);
  EXPECT_EQ(cash.text, "0");
}

// ---- Gun buttons and the selection ----

TEST_F(ShopTest, AGunButtonShowsOnlyThatGunAndStoresItEvenWhenLocked) {
  build({.ownedGuns = {1}});
  start();
  // Gun 4 is not owned, yet it is selected and stored all the same. Buying works on the gun on
  // show, so a locked gun has to be selectable.
  shop->OnClickGunButton(4);
  EXPECT_EQ(shownEntries(), std::vector<int>{4});
  EXPECT_EQ(shownModels(), std::vector<int>{4});
  EXPECT_EQ(spriteOf(4), named("test/selected4"));
  EXPECT_EQ(spriteOf(1), named("test/normal1"));  // the earlier choice lost its look
  EXPECT_EQ(PrefsManager::getSelectedGun(), 4);
  // Reading the key directly pins its name in the store as well as the getter's answer. The
  // fallback of -1 tells a missing key from a stored gun.
  EXPECT_EQ(engine.store().getInt("SelectedGun", -1), 4);
  EXPECT_EQ(shop->selectedWeapon.get(), obj("Gun4").getComponent<WeaponStatus>());
  // Locked: buy, lock and price, no play.
  EXPECT_TRUE(shown("Gun4Buy"));
  EXPECT_TRUE(shown("Gun4Lock"));
  EXPECT_TRUE(shown("Gun4Price"));
  EXPECT_FALSE(shown("Gun4Play"));

  shop->OnClickGunButton(1);
  EXPECT_EQ(shownEntries(), std::vector<int>{1});
  EXPECT_EQ(shownModels(), std::vector<int>{1});
  EXPECT_EQ(PrefsManager::getSelectedGun(), 1);
  EXPECT_TRUE(shown("Gun1Play"));
  EXPECT_FALSE(shown("Gun1Buy"));
}

// The old and the new choice are the same entry here. Hiding the old one after showing the new one
// would leave nothing on show, which this test would catch.
TEST_F(ShopTest, PressingTheShownGunAgainKeepsItSelected) {
  build({.ownedGuns = {1}, .selectedGun = 2});
  start();
  shop->OnClickGunButton(2);
  EXPECT_EQ(shownEntries(), std::vector<int>{2});
  EXPECT_EQ(shownModels(), std::vector<int>{2});
  EXPECT_EQ(PrefsManager::getSelectedGun(), 2);
}

TEST_F(ShopTest, AGunButtonOutsideTheListIsReportedAndChangesNothing) {
  build({.selectedGun = 2});
  start();
  shop->OnClickGunButton(6);
  shop->OnClickGunButton(-1);
  EXPECT_EQ(shownEntries(), std::vector<int>{2});
  EXPECT_EQ(PrefsManager::getSelectedGun(), 2);
  EXPECT_TRUE(log->containsSubstring("no primary gun 6"));
}

TEST_F(ShopTest, AnEntryShownWithoutAShopStillStoresItsGun) {
  // Without the shop component the shop pointer is null, so the entry is switched on directly.
  // Storing the gun and setting the entry's own buttons are thus shown to be the entry's work,
  // while the model stays off with no shop to show it.
  build({}, /*withShop=*/false);
  obj("Gun5").setActive(true);
  EXPECT_EQ(PrefsManager::getSelectedGun(), 5);
  EXPECT_TRUE(shown("Gun5Buy"));
  EXPECT_FALSE(shown("Model5"));
}

// ---- Category tabs ----

TEST_F(ShopTest, CategoryTabsShowOnlyTheirOwnCategory) {
  struct Case {
    const char* category;
    bool primaryPanel, primary3D, secondary3D;
  };
  const Case cases[] = {
      {"Primary", true, true, false},
      {"Secondary", false, false, true},
      {"Grenades", false, false, false},
      {"primary", false, false, false},  // names are compared exactly
  };
  build({});
  start();
  for (const Case& c : cases) {
    // Each target is opened from all three real tabs, its own included, giving 4 x 3 = 12 changes.
    // A panel left on by the tab before would show up here.
    for (const char* before : {"Primary", "Secondary", "Grenades"}) {
      shop->onClickGunsCatoguryButton(before);
      shop->onClickGunsCatoguryButton(c.category);
      EXPECT_EQ(obj("Entries").activeSelf(), c.primaryPanel) << before << " -> " << c.category;
      EXPECT_EQ(obj("Primary3D").activeSelf(), c.primary3D) << before << " -> " << c.category;
      EXPECT_EQ(obj("Secondary3D").activeSelf(), c.secondary3D) << before << " -> " << c.category;
    }
  }
}

TEST_F(ShopTest, TabsAreReachedByNameFromSceneButtons) {
  build({});
  start();
  // The method is found by the text of its name, so the unusual spelling is part of what scene
  // buttons rely on and has to match the shop's own.
  engine.find("Shop")->sendMessage("onClickGunsCatoguryButton", std::string("Grenades"));
  EXPECT_FALSE(obj("Entries").activeSelf());
  EXPECT_FALSE(obj("Primary3D").activeSelf());
  EXPECT_FALSE(obj("Secondary3D").activeSelf());
}

// ---- Buying a primary weapon ----

struct PurchaseCase {
  // This becomes the last part of the test's name, so it has to be unique in the list and made of
  // letters and digits.
  const char* name;
  int gun;
  int cash;
  bool buys;
};

void PrintTo(const PurchaseCase& c, std::ostream* os) {
  *os << c.name << ": gun " << c.gun << " with " << c.cash << " cash";
}

class PrimaryPurchase : public ShopTest, public ::testing::WithParamInterface<PurchaseCase> {};

// Every row goes through selection and the buy button, then splits: an affordable gun is confirmed
// with yes, otherwise the cash dialog is closed. Both ways have to end with the canvas usable and
// the same gun selected.
TEST_P(PrimaryPurchase, ChargesAndUnlocksOnlyWhenTheCashCoversThePrice) {
  const PurchaseCase& c = GetParam();
  build({.cash = c.cash, .ownedGuns = {1}});
  start();
  shop->OnClickGunButton(c.gun);
  const std::string gun = std::to_string(c.gun);

  shop->OnClickBuy(true);
  EXPECT_FALSE(canvasInteractable());
  EXPECT_EQ(shown("BuyPrimary"), c.buys);
  EXPECT_EQ(shown("NoCash"), !c.buys);
  EXPECT_EQ(PrefsManager::getTotalCash(), c.cash);  // nothing is charged before the yes

  if (c.buys) {
    shop->OnClickYes(true);
    // For ExactlyThePrice this is 1000 - 2 x 500 = 0, and for Plenty 10000 - 5 x 500 = 7500.
    EXPECT_EQ(PrefsManager::getTotalCash(), c.cash - priceOf(c.gun));
    EXPECT_EQ(PrefsManager::getGunStatus(c.gun), "Unlocked");
    EXPECT_TRUE(shown("Gun" + gun + "Play"));
    EXPECT_FALSE(shown("Gun" + gun + "Buy"));
    EXPECT_FALSE(shown("Gun" + gun + "Lock"));
    EXPECT_FALSE(shown("Gun" + gun + "Price"));
    // The lock on the gun's button is a different object from the lock in its entry, so a purchase
    // has to clear both.
    EXPECT_FALSE(obj("ButtonLock" + gun).activeSelf());
    EXPECT_FALSE(shown("BuyPrimary"));
  } else {
    shop->OnClickNotEnoughCashOK();
    EXPECT_FALSE(shown("NoCash"));
    EXPECT_NE(PrefsManager::getGunStatus(c.gun), "Unlocked");
    EXPECT_TRUE(shown("Gun" + gun + "Buy"));
    EXPECT_TRUE(obj("ButtonLock" + gun).activeSelf());
  }
  EXPECT_TRUE(canvasInteractable());
  EXPECT_EQ(PrefsManager::getSelectedGun(), c.gun);
}

// Gun 2 costs 1000, so the rows with 1000 and 999 sit on either side of the limit and tell "at
// least the price" from "more than the price".
INSTANTIATE_TEST_SUITE_P(Prices, PrimaryPurchase,
                         ::testing::Values(PurchaseCase{"ExactlyThePrice", 2, 1000, true},
                                           PurchaseCase{"ExactlyTheTopPrice", 5, 2500, true},
                                           PurchaseCase{"OneShort", 2, 999, false},
                                           PurchaseCase{"Plenty", 5, 10000, true},
                                           PurchaseCase{"NoCash", 3, 0, false}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_F(ShopTest, WithFiveHundredCashAGunOfFiveHundredLeavesNothing) {
  // Progress owns gun 1 unless told otherwise, so the empty list is needed for gun 1 to be for
  // sale.
  build({.cash = 500, .ownedGuns = {}});
  start();  // gun 1 (price 500) is shown and not owned
  shop->OnClickBuy(true);
  ASSERT_TRUE(shown("BuyPrimary"));
  shop->OnClickYes(true);
  EXPECT_EQ(PrefsManager::getTotalCash(), 0);
  EXPECT_EQ(engine.store().getString("SetGun1Status", ""), "Unlocked");
}

TEST_F(ShopTest, CancellingAPurchaseChargesNothing) {
  build({.cash = 5000});
  start();
  shop->OnClickGunButton(3);
  shop->OnClickBuy(true);
  shop->OnClickNo(true);
  EXPECT_FALSE(shown("BuyPrimary"));
  EXPECT_TRUE(canvasInteractable());
  EXPECT_EQ(PrefsManager::getTotalCash(), 5000);
  EXPECT_NE(PrefsManager::getGunStatus(3), "Unlocked");
  EXPECT_TRUE(shown("Gun3Buy"));
}

TEST_F(ShopTest, ABoughtGunStaysOwnedWhenShownAgain) {
  build({.cash = 5000});
  start();
  shop->OnClickGunButton(4);
  shop->OnClickBuy(true);
  shop->OnClickYes(true);
  // Showing gun 0 switches entry 4 off, so the second press brings it up anew and its buttons have
  // to reflect the stored status. The cash left is 5000 - 4 x 500 = 3000, charged once.
  shop->OnClickGunButton(0);
  shop->OnClickGunButton(4);
  EXPECT_TRUE(shown("Gun4Play"));
  EXPECT_FALSE(shown("Gun4Buy"));
  EXPECT_EQ(PrefsManager::getTotalCash(), 5000 - priceOf(4));
}

// ---- Secondary weapons ----

TEST_F(ShopTest, WithNoSecondaryOnShowItsBuyButtonOpensNothing) {
  build({.cash = 5000});
  start();
  shop->OnClickBuy(false);
  EXPECT_FALSE(shown("BuySecondary"));
  EXPECT_FALSE(shown("NoCash"));
  EXPECT_TRUE(canvasInteractable());
  EXPECT_TRUE(log->containsSubstring("no secondary weapon is shown"));
}

TEST_F(ShopTest, AShownSecondaryIsSelectedAndBoughtForItsPrice) {
  struct Case {
    int cash;
    bool buys;
  };
  // With a price of 300 the two rows hold 300 and 299 cash: the smallest amount that buys and the
  // largest that does not.
  for (const Case c : {Case{kSecondaryPrice, true}, Case{kSecondaryPrice - 1, false}}) {
    build({.cash = c.cash});
    start();
    // The stored value is set to 4 first, so reading 0 afterwards proves that the entry stored its
    // own gun ID and that the 0 is not a default.
    PrefsManager::setSelectedSecondary(4);
    // This scene has no buttons for secondaries, so the entry is switched on directly, which has
    // to be enough to tell the shop and show the model.
    obj("Secondary0").setActive(true);
    EXPECT_EQ(PrefsManager::getSelectedSecondary(), 0);
    EXPECT_EQ(shop->selectedSecondary.get(), obj("Secondary0").getComponent<WeaponStatus>());
    EXPECT_TRUE(obj("Sec3D0").activeSelf());
    EXPECT_TRUE(shown("Secondary0Buy"));

    shop->OnClickBuy(false);
    EXPECT_EQ(shown("BuySecondary"), c.buys) << c.cash;
    EXPECT_EQ(shown("NoCash"), !c.buys) << c.cash;
    EXPECT_FALSE(canvasInteractable());
    if (c.buys) {
      shop->OnClickYes(false);
      EXPECT_EQ(PrefsManager::getTotalCash(), 0);
      EXPECT_EQ(PrefsManager::getSecondaryStatus(0), "Unlocked");
      EXPECT_FALSE(shown("Secondary0Buy"));
      EXPECT_FALSE(shown("BuySecondary"));
    } else {
      shop->OnClickNotEnoughCashOK();
      EXPECT_EQ(PrefsManager::getTotalCash(), c.cash);
      EXPECT_NE(PrefsManager::getSecondaryStatus(0), "Unlocked");
    }
    EXPECT_TRUE(canvasInteractable());
  }
}

TEST_F(ShopTest, CancellingASecondaryPurchaseGivesTheCanvasBack) {
  build({.cash = 5000});
  start();
  obj("Secondary0").setActive(true);
  shop->OnClickBuy(false);
  shop->OnClickNo(false);
  EXPECT_FALSE(shown("BuySecondary"));
  EXPECT_TRUE(canvasInteractable());
  EXPECT_EQ(PrefsManager::getTotalCash(), 5000);
}

// ---- Grenades ----

TEST_F(ShopTest, GrenadesAreBoughtWhenTheCashCoversThePrice) {
  struct Case {
    int cash;
    bool buys;
  };
  for (const Case c :
       {Case{kGrenadePrice, true}, Case{kGrenadePrice - 1, false}, Case{kGrenadePrice * 3, true}}) {
    build({.cash = c.cash});
    start();
    // The count is read before buying, so the check holds whatever the starting default is. A
    // grenade is bought at once, with no yes to press: with 600 cash one press leaves 400 and adds
    // one.
    const int grenades = PrefsManager::getGrenadesAmount();
    shop->OnClickBuyGrenade();
    EXPECT_EQ(PrefsManager::getTotalCash(), c.buys ? c.cash - kGrenadePrice : c.cash) << c.cash;
    EXPECT_EQ(PrefsManager::getGrenadesAmount(), c.buys ? grenades + 1 : grenades) << c.cash;
    EXPECT_EQ(shown("NoCash"), !c.buys) << c.cash;
    EXPECT_EQ(canvasInteractable(), c.buys) << c.cash;
  }
}

TEST_F(ShopTest, AGrenadeBoughtWithExactlyItsPriceLeavesNoCashAndOneMoreGrenade) {
  build({.cash = kGrenadePrice});
  start();
  shop->OnClickBuyGrenade();
  EXPECT_EQ(engine.store().getInt("PlayerTotalCash", -1), 0);
  EXPECT_EQ(engine.store().getInt("Grenades", -1), 4);  // 3 when nothing is stored
}

// ---- Scene buttons ----

TEST_F(ShopTest, DialogButtonsReachTheShopByNameWithTheirCategory) {
  build({.cash = 5000});
  start();
  rh::SceneObject& shopObject = *engine.find("Shop");
  shopObject.sendMessage("OnClickGunButton", 2);
  // The message carries the number 1 where a direct call passes true, meaning the primary
  // category.
  shopObject.sendMessage("OnClickBuy", 1);
  EXPECT_TRUE(shown("BuyPrimary"));
  shopObject.sendMessage("OnClickYes", 1);
  EXPECT_EQ(PrefsManager::getGunStatus(2), "Unlocked");
  EXPECT_EQ(PrefsManager::getTotalCash(), 5000 - priceOf(2));
  shopObject.sendMessage("OnClickBuyGrenade");
  EXPECT_EQ(PrefsManager::getTotalCash(), 5000 - priceOf(2) - kGrenadePrice);
}

// ---- Materials ----

TEST_F(ShopTest, SetGunsColorGivesEveryLiveMaterialItsBackupBack) {
  build({});
  std::vector<std::shared_ptr<rh::Material>> live;
  std::vector<std::shared_ptr<rh::Material>> backup;
  for (int i = 0; i < WeaponSelection::kLiveMaterialCount; ++i) {
    auto original = std::make_shared<rh::Material>();
    original->color = glm::vec4(0.1f * static_cast<float>(i), 0.2f, 0.3f, 1.0f);
    original->setFloat("glossiness", 0.05f * static_cast<float>(i));
    backup.push_back(original);
    // The live material differs from its backup in color and also has an emission color the backup
    // lacks. The second shows whether extra properties are removed as well as shared ones
    // overwritten.
    auto skinned = std::make_shared<rh::Material>();
    skinned->color = glm::vec4(0.8f);
    skinned->setColor("emission", glm::vec4(1.0f));
    live.push_back(skinned);
  }
  shop->OriginalMaterials = live;
  shop->OriginalMaterialsBackup = backup;
  engine.find("Shop")->sendMessage("setGunsColor");
  for (int i = 0; i < WeaponSelection::kLiveMaterialCount; ++i) {
    // Shared pointers compare by address. Swapping in the backup pointers would give the right
    // colors here but leave other holders of the live materials unchanged.
    EXPECT_EQ(shop->OriginalMaterials[i], live[i]) << i;  // the same shared materials, edited
    EXPECT_EQ(live[i]->color, backup[i]->color) << i;
    EXPECT_FLOAT_EQ(live[i]->getFloat("glossiness", -1.0f), 0.05f * static_cast<float>(i)) << i;
    EXPECT_FALSE(live[i]->hasColor("emission")) << i;
  }
}

// ---- The ad service ----

TEST_F(ShopTest, ShowingTheShopHidesTheBanner) {
  build({});
  // The ad service is added after the shop was created, so the banner is still up until the shop
  // is switched off and on again. The second switch goes through obj() because that also finds
  // inactive objects.
  rh::SceneObject& adsObject = engine.createObject("Ads");
  AdsManager* ads = adsObject.addComponent<AdsManager>();
  ads->isBannerLoaded = true;
  engine.find("Shop")->setActive(false);
  obj("Shop").setActive(true);
  EXPECT_FALSE(ads->isBannerLoaded);
}

}  // namespace
}  // namespace game::shop_test
