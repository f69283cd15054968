// The open-world gun game: set-up, damage towards the next weapon, unlocks and their cash,
// browsing the unlocked weapons, the delayed re-equip, the watch-advert button and the hook
// through which weapon hits on exploding props arrive.

#include "level/openworld_level.h"

#include <gtest/gtest.h>

#include <limits>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "ads/ads_manager.h"
#include "game/game_registry.h"
#include "level/ui_controller.h"
#include "platform/adsdk/ad_network.h"
#include "platform/character/character_hooks.h"
#include "platform/character/register.h"
#include "platform/character/weapon.h"
#include "platform/character/weapon_list.h"
#include "platform/engine/engine.h"
#include "platform/engine/scene_object.h"
#include "platform/log/log.h"
#include "platform/media/audio_source.h"
#include "platform/physics/physics_types.h"
#include "platform/store/key_value_store.h"
#include "platform/ui/image.h"
#include "platform/ui/slider.h"
#include "world/exploding_object.h"
#include "world/prop_hit_handling.h"

namespace game {
namespace {

using Json = nlohmann::json;

// One entry of the gungame list: the weapon number it gives, the damage needed to earn it and the
// cash paid on the unlock.
struct Step {
  int weapon;
  float points;
  int cash;
};

// The usual list of the edge cases: the starting weapon, then 300 and 500 of damage.
const std::vector<Step> kThreeSteps{{9, 0, 0}, {2, 300, 400}, {5, 500, 700}};
// Nine steps, as the shipped scene has.
const std::vector<Step> kNineSteps{{9, 0, 0},       {0, 300, 500},   {4, 500, 750},
                                   {3, 700, 1000},  {6, 1000, 1500}, {2, 1300, 2000},
                                   {5, 1700, 2500}, {7, 2100, 3000}, {8, 2600, 4000}};

Json refTo(const std::string& path) {
  return Json{{"ref", path}};
}

Json named(const std::string& name, bool active = true) {
  Json o{{"name", name}};
  if (!active) o["active"] = false;
  return o;
}

// Works on a copy and returns it, so nested calls give one object several components, as the World
// object below needs for its AudioSource and OpenworldLevel.
Json with(Json o, const std::string& type, Json fields = Json::object()) {
  Json c{{"type", type}};
  if (!fields.empty()) c["fields"] = std::move(fields);
  o["components"].push_back(std::move(c));
  return o;
}

// A colour per gun image, so the panel's copies show which entry they came from.
Json iconColour(int i) {
  // Red rises and blue falls with the index, so no two icons are equal: icon 2 is (0.2, 0.5, 0.8)
  // and icon 3 is (0.3, 0.5, 0.7).
  return Json::array({0.1 * i, 0.5, 1.0 - 0.1 * i, 1.0});
}

struct SceneSetup {
  std::vector<Step> steps = kThreeSteps;
  bool clearStore = false;
  bool withAds = false;
};

// Builds the whole scene from the step list: the level, its panel, the HUD, a player with ten
// weapons and, on request, the advert objects. The panel is a separate root, and both the level
// and the HUD point into it by path.
std::string openWorldScene(const SceneSetup& setup) {
  const int count = static_cast<int>(setup.steps.size());
  Json gungame = Json::array();
  for (size_t i = 0; i < setup.steps.size(); ++i) {
    gungame.push_back({{"gunindex", setup.steps[i].weapon},
                       {"gunsPoint", setup.steps[i].points},
                       {"gunSwitchCash", setup.steps[i].cash},
                       {"isLocked", i != 0}});
  }
  Json world = with(with(named("World"), "AudioSource"), "OpenworldLevel",
                    {{"gungame", gungame},
                     {"gunslider", refTo("Panel/Slider")},
                     {"audioClip", "success"},
                     {"nextBtn", refTo("Panel/NextBtn")},
                     {"previousBtn", refTo("Panel/PreviousBtn")},
                     {"watchAdBtn", refTo("Panel/WatchAdBtn")},
                     {"AdsErrorPanel", refTo("Panel/AdsError")},
                     {"isClearStore", setup.clearStore},
                     {"ennviroment", refTo("Environment")},
                     {"pigeons", refTo("Pigeons")},
                     {"player", refTo("Player")}});

  Json panel = named("Panel");
  // The icons sit under a switched-off parent; the HUD only needs their images to copy from.
  Json icons = named("Icons", false);
  Json images = Json::array();
  // The bound is inclusive, so three steps give Icon0 to Icon3, one image more than there are
  // weapons.
  for (int i = 0; i <= count; ++i) {
    icons["children"].push_back(
        with(named("Icon" + std::to_string(i)), "Image", {{"colour", iconColour(i)}}));
    images.push_back(refTo("Panel/Icons/Icon" + std::to_string(i)));
  }
  Json markers = Json::array();
  for (int i = 0; i < count; ++i) {
    // Marker 0 begins switched on, in line with the starting entry, so exactly one marker is on
    // from the outset.
    panel["children"].push_back(named("Marker" + std::to_string(i), i == 0));
    markers.push_back(refTo("Panel/Marker" + std::to_string(i)));
  }
  panel["children"].push_back(icons);
  panel["children"].push_back(with(named("Slider"), "Slider"));
  panel["children"].push_back(named("NextBtn", false));
  panel["children"].push_back(named("PreviousBtn", false));
  panel["children"].push_back(named("WatchAdBtn"));
  panel["children"].push_back(named("AdsError", false));
  panel["children"].push_back(with(named("CurrentGunImage"), "Image"));
  panel["children"].push_back(with(named("NextGunImage"), "Image"));
  panel["children"].push_back(named("UnlockBanner", false));
  panel["children"].push_back(named("BannerNext", false));

  Json hud = with(named("HUD"), "UIController",
                  {{"GunsImages", images},
                   {"CurrentGunImage", refTo("Panel/CurrentGunImage")},
                   {"NextGunImage", refTo("Panel/NextGunImage")},
                   {"UnLockedGunImages", markers},
                   {"GunUnlockPanel", refTo("Panel/UnlockBanner")},
                   {"NextButton", refTo("Panel/BannerNext")}});

  Json player = named("Player");
  Json weapons = Json::array();
  // Position and weapon number are the same here, 0 to 9, so a step's weapon number finds the same
  // weapon whichever way it is looked up.
  for (int n = 0; n <= 9; ++n) {
    player["children"].push_back(
        with(named("W" + std::to_string(n), false), "Weapon", {{"weaponNumber", n}}));
    weapons.push_back(refTo("Player/W" + std::to_string(n)));
  }
  // The list's own first weapon is 1 on purpose of contrast: holding 9 after the set-up can then
  // only come from the level.
  player = with(player, "WeaponList", {{"weapons", weapons}, {"firstWeapon", 1}});

  Json objects = Json::array(
      {world, hud, panel, player, named("Environment", false), named("Pigeons", false)});
  // Without these objects the level has no advert service to find, which is what the error panel
  // test relies on.
  if (setup.withAds) {
    objects.push_back(with(named("Ads"), "AdsManager",
                           {{"rewardedAdUnitId", "reward-unit"},
                            {"interstitialAdUnitId", "inter-unit"},
                            {"bannerAdUnitId", "banner-unit"},
                            {"PrivacyPolicyLink", "https://example.invalid/privacy"},
                            {"timeToLoadNextScene", 100000}}));
    objects.push_back(with(named("Popups"), "GenericPopup"));
  }
  return Json{{"objects", objects}}.dump();
}

// The AdsManager members reset here are static and outlive an engine, so each test clears them
// first; otherwise a reward type or a dangling instance from one test would reach the next.
class OpenworldLevelTest : public ::testing::Test {
 protected:
  OpenworldLevelTest() {
    rh::registerCharacterComponents();
    rh::registerGameComponents();
    AdsManager::instance = nullptr;
    AdsManager::rewardType.clear();
    AdsManager::reward = 0;
  }
  ~OpenworldLevelTest() override {
    AdsManager::instance = nullptr;
    // The log switch is also shared by the whole process, so it is turned back on for the tests
    // that follow.
    rh::Log::setEnabled(true);
  }

  // May be called several times in one test: each call replaces the scene and gives a fresh
  // gungame list, but the engine's store keeps its values.
  void load(const SceneSetup& setup = {}) {
    engine.setTimeScale(0.0f);  // the set-up must put it back to 1
    ASSERT_TRUE(engine.loadSceneFromText("Razehold", openWorldScene(setup)))
        << (log->entries().empty() ? "" : log->entries().back().text);
    world = find("World")->getComponent<OpenworldLevel>();
    ASSERT_NE(world, nullptr);
    engine.frame(0.02);  // the weapon list's first frame
  }

  // Feeds GunChange directly, without a weapon or a prop, so a test controls the exact damage.
  void hit(float damage, int times = 1) {
    for (int i = 0; i < times; ++i) world->GunChange(damage);
  }

  rh::SceneObject* find(const std::string& name) { return engine.findIncludingInactive(name); }
  bool isOn(const std::string& name) { return find(name)->activeSelf(); }
  int heldWeapon() { return find("Player")->getComponent<rh::WeaponList>()->currentWeapon(); }
  rh::Slider& slider() { return *find("Slider")->getComponent<rh::Slider>(); }
  // Reads the colour now on a panel image; comparing it with icon(i) tells which entry the panel
  // shows.
  glm::vec4 shown(const std::string& image) {
    return find(image)->getComponent<rh::Image>()->colour;
  }
  glm::vec4 icon(int i) {
    return find("Icon" + std::to_string(i))->getComponent<rh::Image>()->colour;
  }
  int cash() { return engine.store().getInt("PlayerTotalCash", 0); }
  // The only marker switched on; -1 when none or several are.
  int markerOn() {
    int on = -1;
    for (int i = 0; i < static_cast<int>(world->gungame.size()); ++i) {
      if (!isOn("Marker" + std::to_string(i))) continue;
      // A second lit marker makes the answer -1, so a test expecting one index also proves that
      // the previous marker was switched off.
      if (on != -1) return -1;
      on = i;
    }
    return on;
  }
  // Counts exact matches of level and text over the whole test, earlier loads included, since the
  // capture lives as long as the fixture.
  int errorLines(const std::string& text) {
    int n = 0;
    for (const auto& e : log->entries()) n += e.level == rh::LogLevel::Error && e.text == text;
    return n;
  }
  int infoLines(const std::string& text) {
    int n = 0;
    for (const auto& e : log->entries()) n += e.level == rh::LogLevel::Info && e.text == text;
    return n;
  }

  rh::ScopedLogCapture log;
  rh::Engine engine;
  OpenworldLevel* world = nullptr;
};

// ---- Set-up ----

TEST_F(OpenworldLevelTest, SetUpStartsWithWeaponNineAndAnEmptyBarTowardsEntryOne) {
  load();
  EXPECT_EQ(OpenworldLevel::Instance.get(), world);
  // gunlevel is the index of the entry being earned, while currentGun is the index of the entry in
  // hand; they move separately once the player browses.
  EXPECT_EQ(world->gunlevel, 1);
  EXPECT_EQ(world->currentGun, 0);
  EXPECT_EQ(heldWeapon(), OpenworldLevel::kFirstWeaponNumber);
  EXPECT_EQ(heldWeapon(), world->gungame[0].gunindex);  // the scene keeps these two equal
  EXPECT_FLOAT_EQ(slider().maxValue(), 300.0f);
  EXPECT_FLOAT_EQ(slider().value(), 0.0f);
  EXPECT_EQ(engine.store().getInt("IsFirstTime", -1), 0);
  EXPECT_TRUE(isOn("Environment"));
  EXPECT_TRUE(isOn("Pigeons"));
  EXPECT_FLOAT_EQ(engine.timeScale(), 1.0f);
  EXPECT_EQ(world->audioSource.get(), find("World")->getComponent<rh::AudioSource>());
}

TEST_F(OpenworldLevelTest, ClearStoreWipesTheSavedProgressOnlyWhenAsked) {
  for (bool clear : {false, true}) {
    SCOPED_TRACE(clear ? "isClearStore" : "keep the store");
    // The loop shares one engine, so the store is emptied and filled again to give both rounds the
    // same starting point.
    engine.store().deleteAll();
    engine.store().setInt("PlayerTotalCash", 1234);
    engine.store().setString("Level1CompleteStatus", "Completed");
    SceneSetup setup;
    setup.clearStore = clear;
    load(setup);
    EXPECT_EQ(engine.store().has("PlayerTotalCash"), !clear);
    EXPECT_EQ(engine.store().has("Level1CompleteStatus"), !clear);
  }
}

TEST_F(OpenworldLevelTest, AListWithoutAWeaponToEarnIsReportedAndIgnoresHits) {
  SceneSetup setup;
  // With one entry, gunlevel 1 already points past the end of the list, so a hit has nothing to
  // count towards and is only logged.
  setup.steps = {{9, 0, 0}};
  load(setup);
  EXPECT_EQ(heldWeapon(), 9);
  hit(100);
  EXPECT_EQ(errorLines("here_returned"), 1);
  EXPECT_EQ(cash(), 0);
}

// ---- Earning weapons ----

TEST_F(OpenworldLevelTest, ThreeHitsOfAHundredUnlockTheWeaponOfThreeHundred) {
  load();
  // gunsPoint counts down while the bar counts up: two hits of 100 leave 300 - 200 = 100 to go and
  // show 200 on the slider.
  hit(100, 2);
  EXPECT_EQ(world->gunlevel, 1);
  EXPECT_FLOAT_EQ(world->gungame[1].gunsPoint, 100.0f);
  EXPECT_FLOAT_EQ(slider().value(), 200.0f);
  EXPECT_EQ(heldWeapon(), 9);
  EXPECT_FALSE(isOn("UnlockBanner"));

  // The third hit brings the remainder to 0, which unlocks entry 1, pays its 400 and moves the bar
  // on to the 500 of entry 2.
  hit(100);
  EXPECT_EQ(heldWeapon(), 2);  // gungame[1]'s weapon, equipped at once
  EXPECT_EQ(cash(), 400);
  EXPECT_FALSE(world->gungame[1].isLocked);
  EXPECT_EQ(world->currentGun, 1);
  EXPECT_EQ(world->gunlevel, 2);
  EXPECT_FLOAT_EQ(slider().maxValue(), 500.0f);
  EXPECT_FLOAT_EQ(slider().value(), 0.0f);
  // The banner and the panel.
  EXPECT_TRUE(isOn("UnlockBanner"));
  EXPECT_TRUE(isOn("BannerNext"));
  // Entry 0 lies behind the new weapon, so Previous appears; entry 2 ahead is still locked, so the
  // advert button shows in place of Next.
  EXPECT_TRUE(isOn("PreviousBtn"));
  EXPECT_FALSE(isOn("NextBtn"));
  EXPECT_TRUE(isOn("WatchAdBtn"));
  EXPECT_TRUE(isOn("NextGunImage"));
  EXPECT_EQ(shown("CurrentGunImage"), icon(1));
  EXPECT_EQ(shown("NextGunImage"), icon(2));
  EXPECT_EQ(markerOn(), 1);
}

TEST_F(OpenworldLevelTest, OneHitAgainstThreeHundredUnlocksOrNotAndSurplusIsLost) {
  struct Case {
    float damage;
    bool unlocks;
  };
  // The limit is inclusive: 300 against 300 unlocks, while 299.5 leaves half a point and does not.
  // Even 20000, enough for both entries, unlocks just one.
  const Case cases[] = {{350, true}, {300, true}, {299.5f, false}, {20000, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.damage);
    load();
    hit(c.damage);
    EXPECT_EQ(world->gunlevel, c.unlocks ? 2 : 1);
    EXPECT_EQ(heldWeapon(), c.unlocks ? 2 : 9);
    EXPECT_EQ(cash(), c.unlocks ? 400 : 0);
    if (c.unlocks) {
      // No carry-over: the next weapon still needs all of its 500.
      EXPECT_FLOAT_EQ(world->gungame[2].gunsPoint, 500.0f);
      EXPECT_FLOAT_EQ(slider().value(), 0.0f);
    }
    // Loading again restores the points but not the store, so the cash is wiped here or the next
    // case would start with 400.
    engine.store().deleteAll();
  }
}

TEST_F(OpenworldLevelTest, TheRewardedAdvertsDamageUnlocksTheWeaponBeingEarnedAtOnce) {
  load();
  hit(100);  // part of the bar already filled
  // The reward is applied as ordinary damage and is larger than either step, but the surplus is
  // dropped, so it takes a second reward to earn entry 2.
  hit(static_cast<float>(OpenworldLevel::kAdvertReward));
  EXPECT_EQ(world->gunlevel, 2);
  hit(static_cast<float>(OpenworldLevel::kAdvertReward));
  EXPECT_EQ(world->gunlevel, 3);
  EXPECT_EQ(heldWeapon(), 5);
  EXPECT_EQ(cash(), 400 + 700);
}

TEST_F(OpenworldLevelTest, TheLastUnlockHidesTheAdvertButtonAndNextImageThenHitsOnlyLog) {
  load();
  hit(300);
  hit(500);
  // gunlevel now equals the size of the list, which means that nothing is left to earn.
  EXPECT_EQ(world->gunlevel, 3);
  EXPECT_EQ(world->currentGun, 2);
  EXPECT_EQ(heldWeapon(), 5);
  EXPECT_EQ(cash(), 1100);
  EXPECT_FALSE(isOn("WatchAdBtn"));
  EXPECT_FALSE(isOn("NextGunImage"));
  EXPECT_EQ(shown("CurrentGunImage"), icon(2));
  EXPECT_EQ(markerOn(), 2);
  // The final unlock itself must not log the error; the two hits below then add one line apiece.
  EXPECT_EQ(errorLines("here_returned"), 0);

  hit(100, 2);
  EXPECT_EQ(errorLines("here_returned"), 2);
  EXPECT_EQ(world->gunlevel, 3);
  EXPECT_EQ(heldWeapon(), 5);
  EXPECT_EQ(cash(), 1100);
}

TEST_F(OpenworldLevelTest, DamageThatIsNoNumberIsRefused) {
  load();
  // Subtracting a NaN would turn the remaining points into NaN, and comparisons with that are
  // false, so the weapon could no longer be earned by any later hit.
  hit(std::numeric_limits<float>::quiet_NaN());
  EXPECT_EQ(world->gunlevel, 1);
  EXPECT_FLOAT_EQ(world->gungame[1].gunsPoint, 300.0f);
  // Infinity is larger than 300 and would pass a plain comparison, so this shows that it is
  // refused as well.
  hit(std::numeric_limits<float>::infinity());
  EXPECT_EQ(world->gunlevel, 1);
}

// ---- Browsing ----

class BrowsingTest : public OpenworldLevelTest {
 protected:
  // Unlocks the first `unlocked` entries after the starting one.
  void unlock(int unlocked) {
    SceneSetup setup;
    setup.steps = kNineSteps;
    load(setup);
    // 20000 exceeds the dearest step of 2600 and surplus is lost, so each hit unlocks exactly one
    // entry and the newest weapon ends up in hand.
    for (int i = 0; i < unlocked; ++i) hit(20000);
  }
  // Checks the index and the weapon together, because they are different numbers: in the nine-step
  // list entry 2 holds weapon 4.
  void expectHolding(int entry) {
    EXPECT_EQ(world->currentGun, entry);
    EXPECT_EQ(heldWeapon(), world->gungame[static_cast<size_t>(entry)].gunindex);
  }
};

TEST_F(BrowsingTest, PreviousGunAtTheFirstWeaponStaysAndHidesItsButton) {
  unlock(1);
  find("PreviousBtn")->setActive(true);
  world->PreviousGun();  // 1 -> 0
  expectHolding(0);
  EXPECT_FALSE(isOn("PreviousBtn"));
  EXPECT_TRUE(isOn("NextBtn"));  // entry 1 is unlocked
  EXPECT_FALSE(isOn("WatchAdBtn"));
  EXPECT_EQ(shown("CurrentGunImage"), icon(0));
  EXPECT_EQ(markerOn(), 0);

  // The first call switched the button off, so it is turned on again to show that the call at
  // entry 0 hides it too.
  find("PreviousBtn")->setActive(true);
  world->PreviousGun();  // stays at 0
  expectHolding(0);
  EXPECT_FALSE(isOn("PreviousBtn"));
  // The line is logged for both calls, even the one that stays put. The spelling has to match the
  // logged text exactly.
  EXPECT_EQ(infoLines("Previos Gun"), 2);
}

TEST_F(BrowsingTest, TheButtonsFollowWhetherTheNextEntryIsUnlocked) {
  unlock(2);             // entries 0, 1, 2 open; 3 locked
  world->PreviousGun();  // 2 -> 1: entry 2 open
  expectHolding(1);
  EXPECT_TRUE(isOn("NextBtn"));
  EXPECT_FALSE(isOn("WatchAdBtn"));

  world->NextGun();  // 1 -> 2: entry 3 locked
  expectHolding(2);
  EXPECT_FALSE(isOn("NextBtn"));
  EXPECT_TRUE(isOn("WatchAdBtn"));
  EXPECT_TRUE(isOn("PreviousBtn"));
  EXPECT_EQ(shown("CurrentGunImage"), icon(2));
  EXPECT_EQ(shown("NextGunImage"), icon(3));

  // Two steps back, 2 to 1 to 0, so that NextGun arrives at entry 1 from below with entry 2
  // already open.
  world->PreviousGun();
  world->PreviousGun();
  world->NextGun();  // 0 -> 1: entry 2 open
  expectHolding(1);
  EXPECT_TRUE(isOn("NextBtn"));
  EXPECT_TRUE(isOn("PreviousBtn"));
  EXPECT_FALSE(isOn("WatchAdBtn"));
}

TEST_F(BrowsingTest, NextGunNeverPassesTheLastEntry) {
  unlock(8);  // everything
  expectHolding(8);
  world->NextGun();
  expectHolding(8);
  EXPECT_FALSE(isOn("NextBtn"));
  // Past the last entry there is no weapon to earn, so the advert button stays hidden along with
  // Next.
  EXPECT_FALSE(isOn("WatchAdBtn"));
}

TEST_F(OpenworldLevelTest, NextGunStopsAtIndexEightEvenInALongerList) {
  SceneSetup setup;
  setup.steps = kNineSteps;
  // The tenth entry has index 9, and the nine hits below unlock it and put it in hand.
  setup.steps.push_back({1, 100, 100});
  load(setup);
  for (int i = 0; i < 9; ++i) hit(20000);
  world->PreviousGun();  // 9 -> 8
  EXPECT_EQ(world->currentGun, 8);
  // Entry 9 is unlocked and exists, yet the step is refused: NextGun stops at a fixed index, not
  // at the end of the list.
  world->NextGun();
  EXPECT_EQ(world->currentGun, 8);
  EXPECT_EQ(heldWeapon(), 8);
}

TEST_F(BrowsingTest, ChangingToTheNextAvailableWeaponWrapsToTheFirst) {
  unlock(2);
  world->PreviousGun();
  world->PreviousGun();  // at 0, the panel shows entry 0
  // Moves one unlocked entry at a time, 0 to 1 to 2; entry 3 is locked, so the third call goes
  // back to 0.
  world->OnChangeAvailableWeapon();
  expectHolding(1);
  EXPECT_EQ(shown("CurrentGunImage"), icon(1));
  world->OnChangeAvailableWeapon();
  expectHolding(2);
  EXPECT_EQ(shown("CurrentGunImage"), icon(2));
  world->OnChangeAvailableWeapon();  // entry 3 locked: back to the first
  expectHolding(0);
  EXPECT_EQ(shown("CurrentGunImage"), icon(2)) << "the wrap leaves the panel as it was";
}

TEST_F(BrowsingTest, ChangingAtTheLastEntryWrapsToTheFirst) {
  unlock(8);
  // Entry 8 is the last one, so there is no following entry to look at and the call wraps in the
  // same way as at a locked one.
  world->OnChangeAvailableWeapon();
  expectHolding(0);
}

TEST_F(BrowsingTest, SetGunHoldsTheLastUnlockedWeaponAgainAfterAThirdOfASecond) {
  unlock(2);
  world->PreviousGun();
  world->PreviousGun();
  expectHolding(0);
  find("Marker2")->setActive(true);  // shown on the panel when the sequence ends: entry 0 only

  engine.setTimeScale(0.0f);
  world->SetGun();
  // 30 frames of 0.05 make 1.5 seconds, far beyond the delay, so an unchanged weapon proves that
  // the wait runs on scaled game time.
  engine.runFrames(30, 0.05);  // frozen: nothing happens
  EXPECT_EQ(heldWeapon(), world->gungame[0].gunindex);
  engine.setTimeScale(1.0f);
  engine.runFrames(5, 0.05);  // 0.25 s
  EXPECT_EQ(heldWeapon(), world->gungame[0].gunindex);
  // Two more frames bring the total from 0.25 to 0.35 seconds, just past a third of a second, and
  // the weapon of entry 2, the last one unlocked, is held again.
  engine.runFrames(2, 0.05);  // 0.35 s
  EXPECT_EQ(heldWeapon(), world->gungame[2].gunindex);
  EXPECT_EQ(world->currentGun, 0) << "only the held weapon changes";
  EXPECT_EQ(markerOn(), 0);
}

// ---- The watch-advert button ----

TEST_F(OpenworldLevelTest, WithoutTheAdServiceTheAdvertErrorPanelShows) {
  load();
  world->ShowRewaredAd("UnlockNextWeapon");
  EXPECT_TRUE(isOn("AdsError"));
  // The reward type stays empty, so no reward is left pending for an advert that was not shown.
  EXPECT_EQ(AdsManager::rewardType, "");
}

TEST_F(OpenworldLevelTest, TheAdvertIsRequestedWithTwentyThousandOnlyWhenOneIsReady) {
  for (bool ready : {false, true}) {
    SCOPED_TRACE(ready ? "advert ready" : "no advert");
    AdsManager::instance = nullptr;
    AdsManager::rewardType.clear();
    AdsManager::reward = 0;
    engine.store().setInt("isConsentYes", 1);  // straight to the network
    rh::AdNetworkSettings settings;
    settings.latency = 0.0;
    // A fill of 1 makes the network answer each request with an advert and 0 makes it answer none,
    // so the outcome does not depend on chance.
    settings.fill = ready ? 1.0 : 0.0;
    // Set before the scene loads, because the advert objects start the network during the load and
    // the frames after it.
    ASSERT_TRUE(rh::AdNetwork::of(engine).setSettings(settings));
    SceneSetup setup;
    setup.withAds = true;
    load(setup);
    engine.runFrames(3, 0.02);
    ASSERT_TRUE(rh::AdNetwork::of(engine).isInitialised());
    AdsManager* ads = find("Ads")->getComponent<AdsManager>();
    ads->LoadRewardedAd();
    // Even with no latency the load is answered over later frames, so a few are run before
    // readiness is checked.
    engine.runFrames(3, 0.02);
    ASSERT_EQ(rh::AdNetwork::of(engine).isRewardedReady("reward-unit"), ready);

    // An arbitrary reward name shows that the text is passed on as given; without an advert
    // neither name nor amount may be set.
    world->ShowRewaredAd("Sprint");
    EXPECT_EQ(isOn("AdsError"), !ready);
    EXPECT_EQ(AdsManager::rewardType, ready ? "Sprint" : "");
    EXPECT_EQ(AdsManager::reward, ready ? OpenworldLevel::kAdvertReward : 0);
    engine.destroy(*find("Ads"));
    // This frame lets the destruction take effect, so the old service is gone before the next
    // round clears the statics and loads a new scene.
    engine.frame(0.02);
  }
}

TEST_F(OpenworldLevelTest, TheHudsWatchButtonFindsTheAdServiceItself) {
  engine.store().setInt("isConsentYes", 1);
  rh::AdNetworkSettings settings;
  settings.latency = 0.0;
  ASSERT_TRUE(rh::AdNetwork::of(engine).setSettings(settings));
  SceneSetup setup;
  setup.withAds = true;
  load(setup);
  AdsManager::instance = nullptr;  // nothing has looked the service up yet
  // The button must reach the AdsManager that is in the scene although the static instance is
  // empty, and it asks for its own fixed reward name.
  find("HUD")->getComponent<UIController>()->OnWatchAdToUnlockWeapon();
  EXPECT_EQ(AdsManager::rewardType, "UnlockNextWeapon");
  EXPECT_EQ(AdsManager::reward, OpenworldLevel::kAdvertReward);
}

TEST_F(OpenworldLevelTest, JustDelayClosesTheUnlockBannerAfterASecond) {
  load();
  hit(300);
  ASSERT_TRUE(isOn("UnlockBanner"));
  find("HUD")->getComponent<UIController>()->JustDelay();
  // Nine frames of 0.1 make 0.9 seconds, still short of the delay; two more make 1.1, which avoids
  // testing on the exact boundary.
  engine.runFrames(9, 0.1);
  EXPECT_TRUE(isOn("UnlockBanner"));
  engine.runFrames(2, 0.1);
  EXPECT_FALSE(isOn("UnlockBanner"));
}

// ---- Weapon hits on exploding props ----

TEST_F(OpenworldLevelTest, WeaponHitsOnExplodingPropsCountOnlyWhileTheControllerLives) {
  load();
  rh::SceneObject& prop = engine.createObject("Drum");
  ExplodObject& drum = *prop.addComponent<ExplodObject>();
  drum.health = 1000;
  rh::Weapon* weapon = find("W9")->getComponent<rh::Weapon>();
  // One hit of 120 counts twice over: the drum goes from 1000 to 880 and the weapon being earned
  // from 300 to 180.
  weapon->damage = 120;
  rh::RaycastHit strike;
  strike.object = rh::ObjectRef(&prop);
  // Held by reference, so the later calls go through whatever hook the engine has at that moment.
  const auto& onHit = rh::CharacterHooks::of(engine).onWeaponHit;
  ASSERT_TRUE(onHit);

  onHit(*weapon, strike);
  EXPECT_FLOAT_EQ(drum.health, 880.0f);
  EXPECT_FLOAT_EQ(world->gungame[1].gunsPoint, 180.0f);

  prop.setLayer(kCrushLayer);  // props of other layers do not count
  onHit(*weapon, strike);
  EXPECT_FLOAT_EQ(world->gungame[1].gunsPoint, 180.0f);
  // The default layer is restored so that the last hit below can reach the drum again.
  prop.setLayer(kDefaultLayer);

  engine.destroy(*find("World"));
  engine.frame(0.02);
  EXPECT_FALSE(OpenworldLevel::Instance);
  // The level's hook has to go with it, since a call left behind would reach a destroyed
  // component.
  EXPECT_FALSE(PropHitHooks::of(engine).onExplodingPropDamaged);
  onHit(*weapon, strike);  // the prop still takes the damage
  // 880 less a single 120: of the two hits since the first, the one on the crush layer took no
  // health and this one did.
  EXPECT_FLOAT_EQ(drum.health, 760.0f);
}

TEST_F(OpenworldLevelTest, ASceneLoadHandsTheHookToTheNewController) {
  load();
  // Kept only to compare addresses; the object behind it is destroyed by the second load and must
  // not be used.
  OpenworldLevel* first = world;
  load();  // the replay: the old controller goes, a new one comes
  EXPECT_NE(world, first);
  // The old controller empties the hook when it goes and the new one fills it, so a wrong order
  // would leave the hook empty here.
  ASSERT_TRUE(PropHitHooks::of(engine).onExplodingPropDamaged);
  PropHitHooks::of(engine).onExplodingPropDamaged(300);
  // A direct call of 300 earns entry 1 on the new controller, which shows that the hook leads to
  // it and not to the old one.
  EXPECT_EQ(world->gunlevel, 2);
}

}  // namespace
}  // namespace game
