// The autopilot in a small open-world scene ("Razehold"): it closes the start dialog, breaks
// the exploding props with real weapon hits (and nothing else), logs the gun game's unlocks,
// taps the watch-advert button once after two unlocks, and closes the advert error panel that
// answers when there is no ad service.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "autopilot_test_scene.h"
#include "bots/autopilot.h"
#include "bots/shot_targets.h"
#include "level/openworld_level.h"
#include "platform/engine/engine.h"
#include "platform/engine/scene_object.h"
#include "platform/ui/button.h"
#include "world/chunked_prop.h"
#include "world/exploding_object.h"

namespace game::autopilot_test {
namespace {

// The name must be unique in the scene, because the tests find the prop again by it. The position
// is the middle of the prop's foot.
struct ExplodingSpec {
  std::string name;
  glm::vec3 position;
};

// Builds a weapon that starts inactive. Its 200 damage is more than the 100 health explodingProp
// gives, and its camera path needs a player rig that contains Player/Camera.
Json weaponObject(const std::string& name, int number, const std::string& displayName) {
  return {{"name", name},
          {"active", false},
          {"components",
           {component("Weapon", {{"weaponNumber", number},
                                 {"displayName", displayName},
                                 {"damage", 200},
                                 {"range", 60},
                                 {"fireRate", 4},
                                 {"magazineSize", 6},
                                 {"ammoInMagazine", 6},
                                 {"reserveAmmo", 100},
                                 {"reloadTime", 0.5},
                                 {"cameraObject", refTo("Player/Camera")}})}}};
}

// The player holds weapons 9 and 10; the gun game starts with 9 and unlocks 10, then 9 again.
Json openWorldPlayer() {
  Json camera{
      {"name", "Camera"},
      {"position", {0, 1.6, 0}},
      {"components", Json::array({component("Camera")})},
      {"children",
       {weaponObject("Springfield", 9, "Springfield"), weaponObject("Carbine", 10, "Carbine")}}};
  // Nine nulls fill slots 0 to 8, so Springfield lands in slot 9 and Carbine in slot 10, in step
  // with their weaponNumber and with the gunindex values of the gungame list.
  Json weapons = Json::array();
  for (int i = 0; i < 9; ++i) weapons.push_back(nullptr);
  weapons.push_back(refTo("Player/Camera/Springfield"));
  weapons.push_back(refTo("Player/Camera/Carbine"));
  return {{"name", "Player"},
          {"tag", "Player"},
          {"components",
           {component(
                "CharacterMover",
                {{"height", 1.8}, {"radius", 0.35}, {"center", {0, 0.9, 0}}, {"stepOffset", 0.3}}),
            component("Walker", {{"cameraPivot", refTo("Player/Camera")}}),
            component("PlayerCharacter",
                      {{"weapons", refTo("Player")}, {"cameraObject", refTo("Player/Camera")}}),
            component("WeaponList", {{"weapons", weapons}})}},
          {"children", Json::array({camera})}};
}

// The box is 0.8 high with its centre at 0.4, so it spans 0 to 0.8 above the position and stands
// on the floor. Campaign props from propObject are on layer 13 instead of 0.
Json explodingProp(const ExplodingSpec& p) {
  return {{"name", p.name},
          {"layer", 0},
          {"position", vec(p.position)},
          {"components",
           {component("BoxCollider", {{"size", {0.5, 0.8, 0.5}}, {"center", {0, 0.4, 0}}}),
            component("ExplodObject", {{"health", 100}})}}};
}

// The watch button calls the World object, and the error panel starts inactive with an OK button
// that closes it through the HUD. World refers back to both by path, so their names must match in
// openWorldScene. Sort order 5 is below the popup canvas's 30.
Json gunPanel() {
  Json watch =
      uiBox("WatchAdButton", {{"anchoredPosition", {-300, 200}}, {"sizeDelta", {200, 60}}});
  watch["components"].push_back(
      component("Button", {{"onClick", Json::array({{{"target", refTo("World")},
                                                     {"operation", "ShowRewaredAd"},
                                                     {"argument", "UnlockNextWeapon"}}})}}));
  Json error = uiBox("AdsError", {{"anchoredPosition", {0, 0}}, {"sizeDelta", {500, 200}}}, false);
  Json ok = uiBox("ErrorOkButton", {{"anchoredPosition", {0, -40}}, {"sizeDelta", {160, 60}}});
  // The task list's CloseButton uses the same operation; here the argument is this panel's path,
  // so renaming the panel or its parent means changing this string too.
  ok["components"].push_back(
      component("Button", {{"onClick", Json::array({{{"target", refTo("HUD")},
                                                     {"operation", "ItemsDialogueClose"},
                                                     {"argument", "GunPanel/AdsError"}}})}}));
  error["children"] = Json::array({ok});
  return {{"name", "GunPanel"},
          {"components",
           {component("Canvas", {{"referenceResolution", {1280, 720}},
                                 {"scaleMode", "ScaleWithScreenSize"},
                                 {"sortOrder", 5}})}},
          {"children", {watch, error}}};
}

std::string openWorldScene(const std::vector<ExplodingSpec>& props) {
  Json objects = Json::array();
  objects.push_back(
      {{"name", "Floor"},
       {"position", {0, -0.5, 0}},
       {"components", Json::array({component("BoxCollider", {{"size", {80, 1, 80}}})})}});
  objects.push_back(
      {{"name", "EventSystem"}, {"components", Json::array({component("EventSystem")})}});
  Json hud = hudObject();
  // Index 2 is the UIController, because hudObject lists Canvas, AudioSource and UIController in
  // that order. A component inserted before it there would send these edits to the wrong one.
  Json& fields = hud["components"][2]["fields"];
  fields.erase("_levelController");  // no level controller in the open world
  fields["showStartPopup"] = true;
  objects.push_back(hud);
  objects.push_back(popupObject());
  objects.push_back(openWorldPlayer());
  objects.push_back(gunPanel());
  // The first entry is open from the start. The next two ask for 300 points each and carry 400 and
  // 600 in cash, which add up to the 1000 expected in the store.
  Json gungame = Json::array({{{"gunindex", 9}, {"gunsPoint", 0}, {"isLocked", false}},
                              {{"gunindex", 10}, {"gunsPoint", 300}, {"gunSwitchCash", 400}},
                              {{"gunindex", 9}, {"gunsPoint", 300}, {"gunSwitchCash", 600}}});
  objects.push_back({{"name", "World"},
                     {"components",
                      {component("OpenworldLevel", {{"gungame", gungame},
                                                    {"watchAdBtn", refTo("GunPanel/WatchAdButton")},
                                                    {"AdsErrorPanel", refTo("GunPanel/AdsError")},
                                                    {"player", refTo("Player")}})}}});
  // A task prop of the campaign right in front: the open world gives it no reason to be shot.
  Json decoy = propObject({"Decoy", "destruction", {0.6f, 0, 3}});
  objects.push_back(decoy);
  for (const ExplodingSpec& p : props) objects.push_back(explodingProp(p));
  return Json{{"objects", objects}}.dump();
}

class AutopilotOpenWorld : public AutopilotScene {
 protected:
  // Installs the bot before loading and reads the level's instance afterwards, so world is null
  // until this has run. It returns void because the ASSERT macros leave the function with a plain
  // return. Unlike load, it writes no keys to the store.
  void loadOpenWorld(const std::vector<ExplodingSpec>& props) {
    bot = &Autopilot::install(engine);
    ASSERT_TRUE(engine.loadSceneFromText("Razehold", openWorldScene(props)));
    world = OpenworldLevel::Instance.get();
    ASSERT_NE(world, nullptr);
  }
  // A prop also counts as blown up when its object or its ExplodObject can't be found, so a
  // misspelt name gives true.
  bool blownUp(const std::string& name) {
    const rh::SceneObject* o = find(name);
    const ExplodObject* p = o ? o->getComponent<ExplodObject>() : nullptr;
    return !p || p->isDead;
  }
  int clicks(const std::string& button) {
    return static_cast<int>(std::count(clicked.begin(), clicked.end(), button));
  }
  // Call this after the scene is loaded, once per button: a second call would count each click
  // twice. The name is captured by value because the listener outlives the call. Without a
  // listener, clicks returns 0 for that button.
  void countClicks(const std::string& button) {
    find(button)->getComponent<rh::Button>()->addClickListener(
        [this, button] { clicked.push_back(button); });
  }

  OpenworldLevel* world = nullptr;
  std::vector<std::string> clicked;
};

TEST_F(AutopilotOpenWorld, BreaksExplodingPropsLogsUnlocksAndTriesTheAdvertOnce) {
  const std::vector<ExplodingSpec> props{{"DrumAhead", {-1, 0, 6}}, {"DrumBehind", {0, 0, -6}},
                                         {"CrateLeft", {-6, 0, 1}}, {"CrateRight", {6, 0, -1}},
                                         {"PotFar", {3, 0, 9}},     {"PotNear", {-3, 0, -4}}};
  loadOpenWorld(props);
  countClicks("StartButton");
  countClicks("WatchAdButton");
  countClicks("ErrorOkButton");
  // The props lie on all sides of the start, so the bot has to turn between them. The budget of 60
  // * 60 frames is one minute of game time at kDt.
  runUntil(
      [&] {
        for (const ExplodingSpec& p : props) {
          if (!blownUp(p.name)) return false;
        }
        return true;
      },
      60 * 60);
  engine.runFrames(2, kDt);  // the bot reports a shot's effect on the frame after it
  for (const ExplodingSpec& p : props) EXPECT_TRUE(blownUp(p.name)) << p.name << "\n" << botLog();
  EXPECT_EQ(clicks("StartButton"), 1);
  EXPECT_FALSE(find("StartDialog")->activeInHierarchy());
  EXPECT_EQ(bot->propsBroken(), static_cast<int>(props.size()));
  EXPECT_NE(ownCollider(*find("Decoy")), nullptr) << "the task prop was broken";

  // Both unlocks, in order, paid and logged.
  EXPECT_EQ(world->gunlevel, 3);
  // The list has three entries but gives two unlocks, since the first one starts open.
  EXPECT_EQ(bot->weaponsUnlocked(), 2);
  EXPECT_TRUE(log->contains("Autopilot: unlocked Carbine"));
  EXPECT_TRUE(log->contains("Autopilot: unlocked Springfield"));
  EXPECT_EQ(engine.store().getInt("PlayerTotalCash", 0), 1000);
  // The second unlock was the last one: it switched the watch-advert button off.
  EXPECT_EQ(clicks("WatchAdButton"), 0);
}

TEST_F(AutopilotOpenWorld, TapsTheWatchButtonOnceAfterTwoUnlocksAndPlaysOn) {
  // A longer list, so the button stays on after the second unlock.
  const std::vector<ExplodingSpec> props{{"DrumAhead", {-1, 0, 6}}, {"DrumBehind", {0, 0, -6}},
                                         {"CrateLeft", {-6, 0, 1}}, {"CrateRight", {6, 0, -1}},
                                         {"PotFar", {3, 0, 9}},     {"PotNear", {-3, 0, -4}}};
  loadOpenWorld(props);
  // This changes the live component rather than the scene text, so it has to follow loadOpenWorld.
  world->gungame.push_back({10, 100000, 50, true});
  countClicks("WatchAdButton");
  countClicks("ErrorOkButton");
  // The OK button sits on a panel that starts inactive, so waiting for its click covers the whole
  // chain: the unlocks, the tap on the watch button, the error panel and its closing.
  runUntil([&] { return clicks("ErrorOkButton") == 1; }, 60 * 60);
  ASSERT_EQ(clicks("WatchAdButton"), 1) << botLog();
  EXPECT_EQ(clicks("ErrorOkButton"), 1);
  EXPECT_FALSE(find("AdsError")->activeInHierarchy());
  EXPECT_GE(bot->weaponsUnlocked(), Autopilot::kUnlocksBeforeAdvert);
  // The count so far is the baseline: one more broken prop shows that the bot has resumed. This
  // needs at least one of the six props still standing when the panel closes.
  const int broken = bot->propsBroken();
  runUntil([&] { return bot->propsBroken() > broken; }, 60 * 20);
  EXPECT_GT(bot->propsBroken(), broken) << "it plays on after the panel\n" << botLog();
  // Checked again after further play, when a second tap would have had time to happen.
  EXPECT_EQ(clicks("WatchAdButton"), 1) << "only once";
}

}  // namespace
}  // namespace game::autopilot_test
