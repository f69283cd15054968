// The bots following a plan through the real executable, headless, from a fresh data
// directory, as a player's whole road: boot -> menu -> levels or the open world. What each run
// did is judged from the outside: the store file (read with the sqlite3 tool), the analytics
// log and the log lines of the bots and the game.
//
// Rewards and prices are read from the shipped scene and template files, so the sums follow
// them as they change.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "app/headless_host.h"
#include "game/game_registry.h"
#include "level/campaign_run.h"
#include "level/openworld_level.h"
#include "platform/character/character_hooks.h"
#include "platform/character/weapon.h"
#include "platform/character/weapon_list.h"
#include "platform/engine/built_in_paths.h"
#include "platform/engine/engine.h"
#include "platform/log/log.h"
#include "platform/store/key_value_store.h"
#include "platform/store/key_value_store_opener.h"
#include "support/first_level_run.h"
#include "support/game_process.h"

namespace game {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;
using testing_support::readTextFile;
using testing_support::storedValue;

constexpr int kFirstRunCash = 5000;
constexpr int kFreeCash = 1000;
constexpr const char* kRunArgs = " --headless --dt 0.0333333 --seed 7";

// The lines holding `part`, each from `part` on, in order.
std::vector<std::string> linesWith(const std::string& text, const std::string& part) {
  std::vector<std::string> found;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (const size_t at = line.find(part); at != std::string::npos) {
      found.push_back(line.substr(at));
    }
  }
  return found;
}

using campaign_run::countOf;

// The numbers ending the lines that hold `part` ("...shows cash 300" -> 300).
std::vector<int> numbersAfter(const std::string& log, const std::string& part) {
  std::vector<int> numbers;
  for (const std::string& line : linesWith(log, part)) {
    numbers.push_back(std::stoi(line.substr(part.size())));
  }
  return numbers;
}

// Positions in `log`, for "this happened before that".
size_t at(const std::string& log, const std::string& line, size_t from = 0) {
  return log.find(line, from);
}

// The first object (depth first) with a component of `type` whose fields match `key` = `value`.
const Json* findComponent(const Json& object, const std::string& type, const std::string& key,
                          const Json& value) {
  if (const auto components = object.find("components"); components != object.end()) {
    for (const Json& c : *components) {
      const auto fields = c.find("fields");
      if (c.value("type", "") == type && fields != c.end() && fields->value(key, Json()) == value) {
        return &c;
      }
    }
  }
  if (const auto children = object.find("children"); children != object.end()) {
    for (const Json& child : *children) {
      if (const Json* found = findComponent(child, type, key, value)) return found;
    }
  }
  return nullptr;
}

int gunPrice(int gun) {
  const Json shop =
      Json::parse(readTextFile(rh::builtInAssetsDir() + "/templates/main/gun_selection.json"));
  const Json* entry = findComponent(shop["object"], "WeaponStatus", "gunID", gun);
  return entry ? entry->at("fields").value("gunPrice", -1) : -1;
}

// The first campaign level's cash per star, from the scene file.
int firstLevelCashPerStar() {
  const Json scene = Json::parse(readTextFile(rh::builtInAssetsDir() + "/scenes/Gameplay.json"));
  for (const Json& o : scene["objects"]) {
    if (o.value("name", "") != "Levels") continue;
    return o["children"][0]["components"][0]["fields"].value("cashFor1Star", -1);
  }
  return -1;
}

struct WeaponStep {
  std::string name;
  int cash = 0;
};

// The open world's weapon steps after the first, from the loaded scene.
std::vector<WeaponStep> openWorldUnlocks() {
  rh::registerGameComponents();
  std::vector<WeaponStep> steps;
  {
    rh::ScopedLogCapture quiet;
    rh::Engine engine(rh::assetsDirectory());
    if (!rh::loadBuildList(engine) || !engine.loadSceneNow("Razehold")) return steps;
    const OpenworldLevel* world = OpenworldLevel::Instance.get();
    if (!world || !world->player) return steps;
    for (size_t i = 1; i < world->gungame.size(); ++i) {
      const int number = world->gungame[i].gunindex;
      const rh::Weapon* weapon = world->player->hasWeapon(number)
                                     ? world->player->weapons[static_cast<size_t>(number)].get()
                                     : nullptr;
      steps.push_back({weapon ? weapon->displayName : "", world->gungame[i].gunSwitchCash});
    }
  }
  return steps;
}

class AutoplayPlanRun : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = testing_support::makeTempDirectory("razehold-plan");
    ASSERT_FALSE(root_.empty());
    data_ = root_ + "/data";
    fs::create_directories(data_);
  }
  void TearDown() override {
    if (!root_.empty()) fs::remove_all(root_);
  }
  void requireSqlite() {
    if (!testing_support::hasSqliteTool()) {
      GTEST_SKIP() << "the sqlite3 command-line tool is not installed";
    }
  }

  // One start of the game; returns its log.
  std::string run(const std::string& name, const std::string& args,
                  const std::string& environment = "") {
    const std::string logFile = root_ + "/" + name + ".log";
    const testing_support::RunResult r = testing_support::runGame(
        std::string(kRunArgs) + " --data-dir " + data_ + " --log " + logFile + " " + args,
        environment);
    EXPECT_EQ(r.exitCode, 0) << r.output.substr(0, 4000);
    return readTextFile(logFile);
  }
  std::string stored(const std::string& key) const { return storedValue(data_, key); }
  std::string analytics() const { return readTextFile(data_ + "/analytics.jsonl"); }

  std::string root_, data_;
};

TEST(AutoplayPlanOption, ABadPlanIsOneLineOnStandardErrorAndExitCode2) {
  struct Case {
    const char* plan;
    const char* line;
  };
  for (const Case& c : {
           Case{"levels=2,then=later",
                "razehold: --autoplay-plan: plan key \"then\": \"later\" is not next, home or "
                "stop\n"},
           Case{"bogus=1", "razehold: --autoplay-plan: unknown plan key \"bogus\""},
           Case{"then=home", "razehold: --autoplay-plan: plan key \"then\": home needs levels=N"},
           // Names what the shipped game does not have (six guns, twelve levels, eight unlocks).
           Case{"gun=99", "razehold: --autoplay-plan: plan key \"gun\": the shop has no gun 99"},
           Case{"levels=13", "razehold: --autoplay-plan: plan key \"levels\": 13 levels cannot"},
           Case{"road=openworld,unlocks=99",
                "razehold: --autoplay-plan: plan key \"unlocks\": the open world has"},
       }) {
    const std::string dir = testing_support::makeTempDirectory("razehold-badplan");
    ASSERT_FALSE(dir.empty());
    const testing_support::RunResult r = testing_support::runGame(
        std::string("--headless --frames 5 --data-dir ") + dir + " --autoplay-plan " + c.plan);
    EXPECT_EQ(r.exitCode, 2) << c.plan << "\n" << r.output;
    EXPECT_NE(r.output.find(c.line), std::string::npos) << c.plan << "\n" << r.output;
    EXPECT_EQ(countOf(r.output, "--autoplay-plan"), 1) << r.output;
    EXPECT_EQ(r.output.find("Loading scene"), std::string::npos) << "no scene may start";
    fs::remove_all(dir);
  }
}

// From the boot scene, no --scene: the bot answers the questions, plays the first level and
// ends the run on its level-complete dialog.
TEST_F(AutoplayPlanRun, FromBootTheFirstLevelIsWonPaidSavedAndLogged) {
  requireSqlite();
  const int perStar = firstLevelCashPerStar();
  ASSERT_GT(perStar, 0);
  // 100 s of game time: far more than the road and the level take.
  const std::string log = run("a",
                              "--frames 3000 --ads fill=1,latency=0.2,viewer=watch "
                              "--autoplay-plan levels=1");
  EXPECT_NE(at(log, "Loading scene \"Boot\""), std::string::npos) << log;
  ASSERT_EQ(countOf(log, "LevelComplete: "), 1) << log;
  EXPECT_NE(at(log, "Autopilot: the plan is done (1 level completed); the run ends"),
            std::string::npos)
      << log;
  EXPECT_EQ(linesWith(log, "Headless run ended after 3000 frames").size(), 0u)
      << "the run must end with the plan, not run out of frames";

  const int stars = std::stoi(log.substr(at(log, "LevelComplete: ") + 15));
  EXPECT_EQ(stored("Level0CompleteStatus"), "Completed");
  EXPECT_EQ(stored("CurrentLevel1Status"), "Unlocked");
  EXPECT_EQ(stored("CurrentLevel"), "1");
  EXPECT_EQ(stored("PlayerTotalCash"), std::to_string(kFirstRunCash + stars * perStar));
  EXPECT_EQ(numbersAfter(log, "Autopilot: the dialog shows cash "),
            std::vector<int>{stars * perStar});
  EXPECT_EQ(countOf(analytics(), "\"Level_Complete_01\""), 1) << analytics();
  EXPECT_EQ(countOf(analytics(), "\"Level_Complete_02\""), 0) << analytics();
}

// The whole road of a new player in one run, then a second start.
TEST_F(AutoplayPlanRun, FreeCashAGunBoughtTwoLevelsWithDoubleRewardsAndHome) {
  requireSqlite();
  const int price = gunPrice(2);
  const int perStar = firstLevelCashPerStar();
  ASSERT_GT(price, 0);
  ASSERT_LE(price, kFirstRunCash + kFreeCash) << "gun 2 must be affordable on a first run";
  ASSERT_GT(perStar, 0);

  // 200 s of game time; the plan ends the run well before.
  const std::string log = run("b",
                              "--frames 6000 --ads fill=1,latency=0.2,viewer=watch "
                              "--autoplay-plan gun=2,freecash=1,double=1,levels=2,then=home");

  // The menu: first-run cash, then the free cash with its popup.
  const std::vector<int> menuCash = numbersAfter(log, "MenuPilot: the menu shows cash ");
  ASSERT_GE(menuCash.size(), 3u) << log;
  EXPECT_EQ(menuCash[0], kFirstRunCash);
  EXPECT_EQ(menuCash[1], kFirstRunCash + kFreeCash);
  const size_t popup = at(log, "MenuPilot: close the popup \"1000 cash has been added\"");
  ASSERT_NE(popup, std::string::npos) << log;
  EXPECT_LT(at(log, "MenuPilot: watch the free-cash advert"), popup);
  EXPECT_NE(at(log, "OnRewardedAdReceivedRewardEvent"), std::string::npos);

  // The shop, after the free cash: gun 2 bought, selected and held in both levels.
  const size_t bought = at(log, "MenuPilot: confirm the purchase");
  ASSERT_NE(bought, std::string::npos) << log;
  EXPECT_GT(bought, popup);
  EXPECT_LT(bought, at(log, "MenuPilot: level 1"));
  EXPECT_EQ(stored("SetGun2Status"), "Unlocked");
  EXPECT_EQ(stored("SelectedGun"), "2");
  EXPECT_EQ(linesWith(log, "Autopilot: weapon ").size(), 2u) << log;
  for (const std::string& line : linesWith(log, "Autopilot: weapon ")) {
    EXPECT_EQ(line.rfind("Autopilot: weapon 2 out (", 0), 0u) << line;
  }

  // Two levels, each paid once by the level end and once more by the double-reward advert.
  ASSERT_EQ(countOf(log, "LevelComplete: "), 2) << log;
  EXPECT_EQ(countOf(log, "Autopilot: press DoubleRewardButton"), 2);
  const std::vector<int> dialogCash = numbersAfter(log, "Autopilot: the dialog shows cash ");
  ASSERT_EQ(dialogCash.size(), 4u) << log;
  const int stars = std::stoi(log.substr(at(log, "LevelComplete: ") + 15));
  EXPECT_EQ(dialogCash[0], stars * perStar);
  EXPECT_EQ(dialogCash[1], 2 * dialogCash[0]);
  EXPECT_GT(dialogCash[2], 0);
  EXPECT_EQ(dialogCash[3], 2 * dialogCash[2]);
  EXPECT_LT(at(log, "Autopilot: press NextButton"),
            at(log, "LevelComplete: ", at(log, "LevelComplete: ") + 1));
  EXPECT_EQ(countOf(log, "Autopilot: press NextButton"), 1);
  EXPECT_EQ(countOf(log, "Autopilot: press HomeButton"), 1);

  // Home: the menu shows what the store holds, and the first three levels are open.
  const int cash = kFirstRunCash + kFreeCash - price + dialogCash[1] + dialogCash[3];
  EXPECT_EQ(menuCash.back(), cash) << log;
  EXPECT_EQ(stored("PlayerTotalCash"), std::to_string(cash));
  EXPECT_NE(at(log, "MenuPilot: open levels: 1, 2, 3\n"), std::string::npos) << log;
  EXPECT_NE(at(log, "MenuPilot: the plan is done; the run ends"), std::string::npos);
  for (const char* key : {"Level0CompleteStatus", "Level1CompleteStatus"}) {
    EXPECT_EQ(stored(key), "Completed") << key;
  }
  EXPECT_EQ(stored("Level2CompleteStatus"), "");
  EXPECT_EQ(stored("CurrentLevel2Status"), "Unlocked");
  EXPECT_EQ(stored("CurrentLevel"), "2");
  const std::string events = analytics();
  EXPECT_EQ(countOf(events, "\"Level_Complete_01\""), 1) << events;
  EXPECT_EQ(countOf(events, "\"Level_Complete_02\""), 1) << events;
  EXPECT_EQ(countOf(events, "\"Main_Menu\""), 2) << events;  // the first visit and home
  EXPECT_LT(at(events, "\"Level_Complete_01\""), at(events, "\"Level_Complete_02\""));

  // A second start: no first-run cash again (8 s: the menu, not long enough to earn any).
  const std::string second = run("b2",
                                 "--frames 240 --ads fill=1,latency=0.2,viewer=watch "
                                 "--autoplay");
  EXPECT_EQ(at(second, "MenuPilot: give advert consent"), std::string::npos);
  EXPECT_EQ(numbersAfter(second, "MenuPilot: the menu shows cash "), std::vector<int>{cash})
      << second;
  EXPECT_EQ(stored("PlayerTotalCash"), std::to_string(cash));
}

// Reached from the main menu's open-world button, so the boot scene's ad service is alive.
TEST_F(AutoplayPlanRun, OpenWorldWeaponsByDamageAndOneByAWatchedAdvert) {
  requireSqlite();
  const std::vector<WeaponStep> steps = openWorldUnlocks();
  ASSERT_GE(steps.size(), 4u);
  // 120 s of game time; the plan ends the run at the fourth unlock.
  const std::string log = run("c",
                              "--frames 3600 --ads fill=1,latency=0.2,viewer=watch "
                              "--autoplay-plan road=openworld,unlockad=3,unlocks=4");
  EXPECT_NE(at(log, "MenuPilot: open world"), std::string::npos) << log;
  const std::vector<std::string> unlocked = linesWith(log, "Autopilot: unlocked ");
  ASSERT_EQ(unlocked.size(), 4u) << log;
  int bonuses = 0;
  for (size_t i = 0; i < unlocked.size(); ++i) {
    EXPECT_EQ(unlocked[i], "Autopilot: unlocked " + steps[i].name);
    bonuses += steps[i].cash;
  }
  // Three by damage, then the tap, the advert's reward, and the fourth with no shot between.
  const size_t third = at(log, unlocked[2]);
  const size_t tap = at(log, "Autopilot: press WatchAdButton");
  const size_t reward = at(log, "OnRewardedAdReceivedRewardEvent", tap);
  const size_t fourth = at(log, unlocked[3]);
  ASSERT_NE(tap, std::string::npos) << log;
  EXPECT_LT(third, tap);
  EXPECT_LT(tap, reward);
  EXPECT_LT(reward, fourth);
  EXPECT_EQ(log.substr(tap, fourth - tap).find("Autopilot: broke "), std::string::npos)
      << log.substr(tap, fourth - tap);
  EXPECT_EQ(linesWith(log.substr(0, third), "Autopilot: broke ").empty(), false);
  EXPECT_NE(at(log, "Autopilot: the plan is done (4 weapons unlocked); the run ends", fourth),
            std::string::npos);
  EXPECT_EQ(stored("PlayerTotalCash"), std::to_string(kFirstRunCash + bonuses));
  EXPECT_EQ(countOf(analytics(), "\"Main_Menu\""), 1) << analytics();
}

// A copy of the campaign scene with a hard hitter at the start of the first level, reached from
// the boot scene so that the boot scene's ad service has a rewarded advert ready: the player is
// beaten below 3 hit points, revived by the watched "continue" advert, and the bot finishes the
// level.
class ContinueRun : public AutoplayPlanRun {
 protected:
  void SetUp() override {
    AutoplayPlanRun::SetUp();
    assets_ = root_ + "/assets";
    campaign_run::linkShippedAssets(assets_, {"Gameplay.json"});
    Json scene = campaign_run::shippedScene("Gameplay.json");
    // Next to the first level's start, a blow of 49 as soon as the game runs and another 2 s
    // later: the second leaves 2 hit points, below 3, while the bot is still at its work (the
    // level takes it about 5 s). After the revive the player is spared for 5 s and the next two
    // blows would end the game, so the bot has some 7 s to finish; it needs less than half.
    const Json bruiser = {{"canAttack", true},   {"attackRange", 10},         {"attackDamage", 49},
                          {"attackInterval", 2}, {"needsLineOfSight", false}, {"walkSpeed", 0}};
    Json attacker = {{"name", "Bruiser"}, {"position", {-6, 0, -5}}};
    attacker["components"] = Json::array({{{"type", "NpcAi"}, {"fields", bruiser}}});
    scene["objects"].push_back(attacker);
    std::ofstream(assets_ + "/scenes/Gameplay.json") << scene.dump();

    // Consent given (no questions in the boot scene) and the opening cut-scene seen; the menu's
    // first-run set-up still gives the starting cash and gun.
    ASSERT_TRUE(testing_support::saveReturningPlayer(data_, 0, [](rh::KeyValueStore& store) {
      store.setInt("isConsentYes", 1);
      store.setInt("PlayerAge", 19);
    }));
  }

  std::string assets_;
};

// The offer needs a rewarded advert ready, and the first one loads some 15 s after the ad
// network starts; the free-cash advert in the menu makes the bot wait for it (and the network
// loads the next one at once), so the continue advert is ready when the hard hitter strikes.
TEST_F(ContinueRun, AWatchedContinueAdvertRevivesThePlayerWhoThenWinsTheLevel) {
  requireSqlite();
  const std::string log = run("d",
                              "--frames 4000 --ads fill=1,latency=0,viewer=watch "
                              "--autoplay-plan freecash=1,continue=watch,levels=1",
                              "RAZEHOLD_ASSETS_DIR=" + assets_ + " ");
  EXPECT_EQ(countOf(log, "ContinueCoroutine"), 1) << log;
  const size_t watch = at(log, "Autopilot: press WatchButton");
  ASSERT_NE(watch, std::string::npos) << log;
  const size_t reward = at(log, "OnRewardedAdReceivedRewardEvent", watch);
  const size_t revived = at(log, "Continue_reward", watch);
  const size_t won = at(log, "LevelComplete: ");
  ASSERT_NE(revived, std::string::npos) << log;
  EXPECT_LT(reward, revived);
  EXPECT_LT(revived, won);
  ASSERT_NE(won, std::string::npos) << log;
  EXPECT_EQ(at(log, "GameOver"), std::string::npos) << log;
  EXPECT_EQ(at(log, "the player is dead"), std::string::npos);
  // Every task prop broke after the revive, and the level was paid and saved.
  EXPECT_EQ(stored("Level0CompleteStatus"), "Completed");
  EXPECT_EQ(stored("CurrentLevel"), "1");
  const int stars = std::stoi(log.substr(won + 15));
  EXPECT_EQ(stored("PlayerTotalCash"),
            std::to_string(kFirstRunCash + 1000 + stars * firstLevelCashPerStar()));
  EXPECT_EQ(countOf(analytics(), "\"Level_Complete_01\""), 1) << analytics();
  EXPECT_EQ(countOf(analytics(), "LevelFail"), 0) << analytics();
}

}  // namespace
}  // namespace game
