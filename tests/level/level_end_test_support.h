/*
 * Builds a full gameplay scene as JSON text and loads it into the test engine, ready for a level
 * to be won or lost. A LevelEndSpec goes through levelEndScene, which takes the base campaign
 * scene, rewires its HUD and adds the other objects; LevelEndTest then loads the text and fetches
 * the components the tests use. Objects refer to each other by path, so a name changed in one
 * helper must change in each reference to it. The fixture also replaces process-wide and
 * engine-wide state in its constructor, which has to happen before a scene is loaded.
 */
#pragma once
// The campaign test scene with everything the level end needs: the level-complete texts, the
// continue offer with its countdown text, the fail cut-scene, police, neighbours, a player, the
// shared popup and, when asked for, the ad service on a local network that answers at once.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "ads/ads_manager.h"
#include "level/level_hooks.h"
#include "level_test_support.h"
#include "platform/adsdk/ad_network.h"
#include "platform/analytics/analytics.h"
#include "platform/character/npc_ai.h"
#include "platform/character/player_character.h"
#include "platform/character/walker.h"
#include "state/constants.h"
#include "ui/generic_popup.h"
#include "ui/rate_us_popup.h"
#include "world/spawn_police.h"

namespace game::level_test {

// What one test wants in its scene. The campaign part goes unchanged to campaignScene; the two
// switches add whole objects, and withAds also makes loadLevelEnd load the adverts in advance.
struct LevelEndSpec {
  CampaignSpec campaign;
  bool withAds = true;
  // Handed to the local ad network as the behaviour of the person in front of an advert.
  rh::AdViewer viewer = rh::AdViewer::Watch;
  bool withRating = false;
};

// Takes the base scene's HUD by value and returns the extended copy. The references are written
// first and the children they name are built below or in levelEndScene; that works because they
// are only paths until the text is loaded.
inline Json levelEndHud(Json hud) {
  // Relies on the UIController being the last component of the HUD object; a component added
  // behind it in the base scene would receive these fields instead.
  Json& fields = hud["components"].back()["fields"];
  fields["ammoCross"] = refTo("HUD/Crosshair");
  fields["successSound"] = "success";
  fields["CashText"] = refTo("HUD/LevelCompleteDialog/CashText");
  fields["usedTimeText"] = refTo("HUD/LevelCompleteDialog/UsedTimeText");
  fields["successText"] = refTo("HUD/LevelCompleteDialog/SuccessText");
  fields["levelStars"] = refTo("HUD/LevelCompleteDialog/Stars");
  fields["loading"] = refTo("HUD/Loading");
  fields["SprintRewardButton"] = refTo("HUD/SprintRewardButton");
  fields["ContinuePopUp"] = refTo("HUD/ContinuePopUp");
  fields["ContinueTimerText"] = refTo("HUD/ContinuePopUp/Countdown");
  fields["Neighbour"] =
      Json::array({refTo("Neighbours/NeighbourA"), refTo("Neighbours/NeighbourB")});
  fields["policeModels"] =
      Json::array({refTo("Police/Police0"), refTo("Police/Police1"), refTo("Police/Police2")});
  fields["failScene"] = refTo("FailScene");
  fields["player"] = refTo("PlayerRoot");

  Json complete = object("LevelCompleteDialog", false);
  // The trailing space is part of the data: the reward is shown right behind this text.
  Json success = withComponent(object("SuccessText"), "Text", {{"text", "YOU EARNED "}});
  Json stars = withComponent(object("Stars"), "StarRating");
  for (const char* name : {"Star1", "Star2", "Star3"}) {
    stars["children"].push_back(withComponent(object(name), "Image"));
  }
  complete["children"] = {success, text("CashText"), text("UsedTimeText"), stars};
  Json offer = object("ContinuePopUp", false);
  // Json::array is spelled out because braces around a single Json value may be read as that value
  // itself instead of a list of one.
  offer["children"] = Json::array({withComponent(object("Countdown"), "Text", {{"text", "10"}})});
  for (Json& child : hud["children"]) {
    // Replaces the base scene's plain dialog in place. Adding a second one of the same name would
    // leave the path HUD/LevelCompleteDialog ambiguous.
    if (child["name"] == "LevelCompleteDialog") child = complete;
  }
  hud["children"].push_back(offer);
  hud["children"].push_back(object("Crosshair"));
  hud["children"].push_back(object("Loading", false));
  hud["children"].push_back(object("SprintRewardButton"));
  return hud;
}

// Far from the player, so they never reach it on their own.
inline Json npc(const std::string& name, bool canAttack, bool active = true) {
  Json o = withComponent(object(name, active), "NpcAi", {{"canAttack", canAttack}});
  o["position"] = {100.0, 0.0, 100.0};
  return o;
}

// The unit ids are made-up names, but "reward-unit" must stay the same as the one loadLevelEnd
// asks the network about.
inline Json adsObject() {
  return withComponent(object("Ads"), "AdsManager",
                       {{"interstitialAdUnitId", "inter-unit"},
                        {"rewardedAdUnitId", "reward-unit"},
                        {"bannerAdUnitId", "banner-unit"},
                        {"PrivacyPolicyLink", "https://example.invalid/ad-privacy"},
                        // The service never moves on to another scene during these tests.
                        {"timeToLoadNextScene", 100000}});
}

// Offers a single popup, registered under the name "popup". Its panel starts switched off, so a
// test can tell whether something opened it.
inline Json popupObject() {
  Json popups = withComponent(
      object("Popups"), "GenericPopup",
      {{"popups", Json::array({{{"popupName", "popup"},
                                {"panel", refTo("Popups/Panel")},
                                {"heading", refTo("Popups/Panel/Heading")},
                                {"description", refTo("Popups/Panel/Description")}}})}});
  Json panel = object("Panel", false);
  panel["children"] = {text("Heading"), text("Description")};
  popups["children"] = Json::array({panel});
  return popups;
}

// The dialog starts off and is a child of the prompt's own object, which stays active so that its
// component runs.
inline Json ratingObject() {
  Json rating =
      withComponent(object("Rating"), "RateUS_Popup", {{"popUp", refTo("Rating/RateDialog")}});
  rating["children"] = Json::array({object("RateDialog", false)});
  return rating;
}

inline std::string levelEndScene(const LevelEndSpec& plan) {
  Json scene = Json::parse(campaignScene(plan.campaign));
  Json& objects = scene["objects"];
  // Expects the HUD to be the first object of the campaign scene.
  objects[0] = levelEndHud(objects[0]);
  for (Json& o : objects) {
    if (o["name"] != "PlayerRoot") continue;
    // The innermost call applies first, so the components are added in the order CharacterMover,
    // Walker, PlayerCharacter. The changed copy replaces the object in the list.
    o = withComponent(withComponent(withComponent(o, "CharacterMover"), "Walker"),
                      "PlayerCharacter");
    o["tag"] = "Player";
  }
  Json neighbours = object("Neighbours");
  neighbours["children"] = {npc("NeighbourA", true), npc("NeighbourB", true)};
  Json police = object("Police");
  // Makes Police0 to Police2, the three paths listed in policeModels. They start inactive and
  // unable to attack, unlike the neighbours.
  for (int i = 0; i < 3; ++i)
    police["children"].push_back(npc("Police" + std::to_string(i), false, false));
  objects.push_back(neighbours);
  objects.push_back(police);
  objects.push_back(object("FailScene", false));
  objects.push_back(popupObject());
  if (plan.withAds) objects.push_back(adsObject());
  if (plan.withRating) objects.push_back(ratingObject());
  // Back to text, because the engine loads scenes from a string.
  return scene.dump();
}

// The fixture for winning and losing levels. Its constructor runs before the test body, so hooks,
// counters and stored values are in place when a test loads its scene.
class LevelEndTest : public CampaignTest {
 public:
  LevelEndTest() {
    installLevelHooks(engine);
    // A static pointer outlives a test, so one left from an earlier test would otherwise still be
    // set here.
    AdsManager::instance = nullptr;
    // Rewards are only recorded, not paid out through Constants::RewardedAd, so a test can check
    // kind and amount without a change to the player's state.
    AdsManagerHooks::of(engine).onRewardEarned = [this](const std::string& kind, int amount) {
      rewards.emplace_back(kind, amount);
    };
    AdsManagerHooks::of(engine).onDelayedInterstitial = nullptr;
    SpawnPolice::resetPoliceModelCount();
    store().setInt("isConsentYes", 1);
  }
  ~LevelEndTest() override {
    rh::Log::setEnabled(true);
    // The recording hook captured this fixture, so it must not stay installed once the fixture is
    // gone; the call to Constants::RewardedAd takes its place. The engine belongs to the base
    // fixture and still exists at this point.
    AdsManagerHooks::of(engine).onRewardEarned = [](const std::string& kind, int amount) {
      Constants::RewardedAd(kind, amount);
    };
    SpawnPolice::resetPoliceModelCount();
  }

  // Loads the scene and runs its first frame; with the ad service, both full-screen adverts
  // are loaded before the test goes on.
  void loadLevelEnd(const LevelEndSpec& plan = {}) {
    rh::AdNetworkSettings settings;
    // With no latency an answer arrives on the next frame, which is why single frames are enough
    // below.
    settings.latency = 0.0;
    settings.viewer = plan.viewer;
    settings.adSeconds = 2.0;
    settings.closeAfter = 1.0;
    ASSERT_TRUE(rh::AdNetwork::of(engine).setSettings(settings));
    ASSERT_TRUE(engine.loadSceneFromText("Gameplay", levelEndScene(plan))) << lastLine();
    rh::SceneObject* controllerObject = find("Controller");
    // Null when the spec has no controller, which some tests want; the HUD and the player are
    // required and asserted.
    controller = controllerObject ? controllerObject->getComponent<LevelsController>() : nullptr;
    hud = find("HUD")->getComponent<UIController>();
    playerCharacter = find("PlayerRoot")->getComponent<rh::PlayerCharacter>();
    ASSERT_NE(hud, nullptr);
    ASSERT_NE(playerCharacter, nullptr);
    engine.frame(kStep);
    if (plan.withAds) {
      ads = AdsManager::Instance();
      ASSERT_NE(ads, nullptr);
      // The order matters: the network needs a frame to initialise before adverts are requested,
      // and another to deliver them.
      engine.frame(kStep);  // the network has initialised
      ads->LoadRewardedAd();
      ads->LoadInterstitial();
      engine.frame(kStep);
      ASSERT_TRUE(network().isRewardedReady("reward-unit"));
    }
  }

  // Loads and presses the start button; the clock runs at time scale 1.
  void startLevelEnd(const LevelEndSpec& plan = {}) {
    // Loads a new scene and fetches the pointers again, so a test may call this twice to play a
    // second level. Closing the item list after pressing start is part of starting.
    loadLevelEnd(plan);
    hud->OnCLickLevelStart();
    hud->ItemsDialogueClose(find("ItemsList"));
  }

  rh::AdNetwork& network() { return rh::AdNetwork::of(engine); }
  std::vector<std::string> analyticsEvents() {
    std::vector<std::string> names;
    for (const rh::AnalyticsEvent& e : rh::Analytics::of(engine).events()) names.push_back(e.name);
    return names;
  }
  int eventCount(const std::string& name) {
    int n = 0;
    // The comparison adds 1 for an exact match and 0 otherwise.
    for (const std::string& e : analyticsEvents()) n += e == name;
    return n;
  }
  bool canAttack(const std::string& name) {
    return find(name)->getComponent<rh::NpcAi>()->canAttack;
  }

  // Stays null when the spec leaves the ad service out.
  AdsManager* ads = nullptr;
  rh::PlayerCharacter* playerCharacter = nullptr;
  std::vector<std::pair<std::string, int>> rewards;
};

}  // namespace game::level_test
