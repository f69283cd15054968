// The rules around a level's end, played through the real executable as a player meets them:
// the wave read-out after the last wave, replay and next, the double reward, a level that ends
// in two ways at once, the continue offer when the clock runs out, Home under an advert, the
// police of a later level, and the settings on disk at once.
//
// The campaign scene is the real one with an ad service added and its first levels made short:
// the player starts looking along +Z and each wave is one vase floating at eye height just in
// front, so an input script that taps Fire1 breaks it. Everything else (HUD, dialogs, the level
// controller, the adverts) is the game's own.

#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/engine/built_in_paths.h"
#include "platform/store/key_value_store.h"
#include "platform/store/key_value_store_opener.h"
#include "support/game_process.h"
#include "support/temp_assets.h"

namespace game {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;
using testing_support::readTextFile;
using testing_support::storedValue;

constexpr double kDt = 1.0 / 30.0;
// The first rewarded and full-screen adverts are loaded 15 s of play after the network starts;
// the tests that need one shoot after this many frames.
constexpr int kAdvertsReadyFrame = 540;

int countOf(const std::string& text, const std::string& needle) {
  int n = 0;
  for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) {
    ++n;
  }
  return n;
}

// How often the log says `message` (a whole line's text), counting the lines folded into
// "… repeated N more times" too.
int linesSaying(const std::string& log, const std::string& message) {
  int n = 0;
  bool last = false;
  std::istringstream in(log);
  for (std::string line; std::getline(in, line);) {
    const size_t text = line.find("] ");
    const std::string said = text == std::string::npos ? line : line.substr(text + 2);
    if (said.rfind("… repeated ", 0) == 0) {
      if (last) n += std::atoi(said.c_str() + std::string("… repeated ").size());
      continue;
    }
    last = said == message;
    if (last) ++n;
  }
  return n;
}

// One line of an input script each.
std::string click(int frame, const std::string& path) {
  return "{\"frame\": " + std::to_string(frame) + ", \"click\": \"" + path + "\"}\n";
}
std::string read(int frame, const std::string& path) {
  return "{\"frame\": " + std::to_string(frame) + ", \"read\": \"" + path + "\"}\n";
}
// Taps Fire1 every 10 frames from `from` to `to`.
std::string shoot(int from, int to) {
  std::string lines;
  for (int f = from; f < to; f += 10) {
    lines += "{\"frame\": " + std::to_string(f) + ", \"button\": \"Fire1\", \"state\": \"down\"}\n";
    lines +=
        "{\"frame\": " + std::to_string(f + 2) + ", \"button\": \"Fire1\", \"state\": \"up\"}\n";
  }
  return lines;
}
// The start dialog's button, then the task list's close button.
std::string startLevel(int frame) {
  return click(frame, "HUD/StartDialog/Panel/StartButton") +
         click(frame + 10, "HUD/ItemsList/CloseButton");
}

constexpr const char* kCompleteDialog = "HUD/LevelCompleteDialog/Panel/";
constexpr const char* kGameOverMessage = "HUD/GameOverDialog/Panel/Message";
constexpr const char* kCompleteTitle = "HUD/LevelCompleteDialog/Panel/Title";

// A friendly neighbour standing still at `position`, facing the player's start.
Json friendlyAt(const Json& position) {
  return {{"template", "templates/gameplay/characters/neighbour"},
          {"name", "Neighbour"},
          {"position", position},
          {"rotation", {0, 180, 0}},
          {"overrides", Json::array({{{"type", "NpcAi"}, {"fields", {{"walkSpeed", 0}}}}})}};
}

class LevelEndRulesRun : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!testing_support::hasSqliteTool()) {
      GTEST_SKIP() << "the sqlite3 command-line tool is not installed";
    }
    data_ = dir_.file("data");
    assets_ = dir_.file("assets");
    fs::create_directories(data_);
    fs::create_directories(assets_ + "/scenes");
    const std::string real = rh::builtInAssetsDir();
    for (const fs::directory_entry& e : fs::directory_iterator(real)) {
      if (e.path().filename() != "scenes") {
        fs::create_directory_symlink(e.path(), assets_ + "/" + e.path().filename().string());
      }
    }
    for (const fs::directory_entry& e : fs::directory_iterator(real + "/scenes")) {
      if (e.path().filename() != "Gameplay.json") {
        fs::create_symlink(e.path(), assets_ + "/scenes/" + e.path().filename().string());
      }
    }
    scene_ = Json::parse(readTextFile(real + "/scenes/Gameplay.json"));
    addObject(adService());
  }

  // The ad service on the local network, as the boot scene would have started it.
  static Json adService() {
    return {
        {"name", "Ads"},
        {"components", Json::array({{{"type", "AdsManager"},
                                     {"fields",
                                      {{"interstitialAdUnitId", "inter-unit"},
                                       {"rewardedAdUnitId", "reward-unit"},
                                       {"bannerAdUnitId", "banner-unit"},
                                       {"PrivacyPolicyLink", "https://example.invalid/ad-privacy"},
                                       {"timeToLoadNextScene", 100000}}}}})}};
  }

  // The menu scene with the ad service added, for runs that start there.
  void menuWithAdService() {
    Json menu = Json::parse(readTextFile(rh::builtInAssetsDir() + "/scenes/Main.json"));
    menu["objects"].push_back(adService());
    fs::remove(assets_ + "/scenes/Main.json");
    std::ofstream(assets_ + "/scenes/Main.json") << menu.dump();
  }

  Json& levelObject(int index) {
    for (Json& o : scene_["objects"]) {
      if (o.value("name", "") == "Levels") return o["children"][static_cast<size_t>(index)];
    }
    ADD_FAILURE() << "the campaign scene has no Levels object";
    return scene_;
  }
  Json& levelFields(int index) { return levelObject(index)["components"][0]["fields"]; }

  // Level `index` becomes `waves` waves of one vase each in front of the player (each a little
  // further than the last). Its other objects go; `extra` objects join it.
  void shortLevel(int index, int waves = 1, const Json& extra = Json::array()) {
    Json& level = levelObject(index);
    Json& fields = levelFields(index);
    Json start;
    for (const Json& child : level["children"]) {
      if (child.value("name", "") == "PlayerStart") start = child;
    }
    start["position"] = {-6, 0, -7};
    start["rotation"] = {0, 0, 0};
    level["children"] = Json::array({start});
    fields["levelsWave"] = Json::array();
    fields["Indicators"] = Json::array();
    for (int w = 0; w < waves; ++w) {
      const std::string id = "Short" + std::to_string(index) + "Wave" + std::to_string(w);
      level["children"].push_back(
          {{"name", "Wave " + std::to_string(w + 1)},
           {"id", id},
           {"active", false},
           {"children", Json::array({{{"template", "templates/gameplay/props/vase"},
                                      {"position", {-6, 1.35, -5.5 + 0.5 * w}}}})}});
      fields["levelsWave"].push_back(
          {{"waveParent", {{"ref", id}}}, {"levelsProp", 1}, {"levelsFriendly", 0}});
    }
    for (const Json& o : extra) level["children"].push_back(o);
  }

  // Moves the prop of wave `wave` of a short level.
  void moveProp(int index, int wave, const Json& position) {
    levelObject(index)["children"][static_cast<size_t>(wave) + 1]["children"][0]["position"] =
        position;
  }

  void addObject(const Json& object) { scene_["objects"].push_back(object); }

  // A hard hitter behind the player's start: its third blow, about 16 s into the level (after
  // the ad service has loaded a rewarded advert), leaves the player below 3 hit points.
  void addBruiser() {
    addObject({{"name", "Bruiser"},
               {"position", {-6, 0, -9}},
               {"components", Json::array({{{"type", "NpcAi"},
                                            {"fields",
                                             {{"canAttack", true},
                                              {"attackRange", 10},
                                              {"attackDamage", 33},
                                              {"attackInterval", 8},
                                              {"needsLineOfSight", false},
                                              {"walkSpeed", 0}}}}})}});
  }

  // A returning player with advert consent given, about to play `level`; nothing else saved.
  void returningPlayer(int cash, int level = 0) {
    fs::remove_all(data_);
    fs::create_directories(data_);
    std::unique_ptr<rh::KeyValueStore> store = rh::openKeyValueStore(data_);
    ASSERT_TRUE(store->persistent());
    store->setInt("FirstCutScene", 1);
    store->setInt("CurrentLevel", level);
    store->setInt("isConsentYes", 1);
    store->setInt("PlayerTotalCash", cash);
    // The menu's first-visit set-up (starting cash, the first gun) was done long ago.
    store->setString("FirstTimePlayer", "No");
    store->setString("SetGun1Status", "Unlocked");
    store->setInt("SelectedGun", 1);
    ASSERT_TRUE(store->save());
  }

  // Plays the campaign scene for `frames` frames with `script`; the whole log.
  std::string run(const std::string& script, int frames,
                  const std::string& ads = "latency=0,viewer=watch",
                  const std::string& scene = "Gameplay") {
    std::ofstream(assets_ + "/scenes/Gameplay.json") << scene_.dump();
    const std::string input = dir_.file("input.jsonl");
    const std::string logFile = dir_.file("run.log");
    std::ofstream(input) << script;
    fs::remove(logFile);
    const testing_support::RunResult r = testing_support::runGame(
        "--headless --scene " + scene + " --dt " + std::to_string(kDt) + " --seed 5 --frames " +
            std::to_string(frames) + " --data-dir " + data_ + " --log " + logFile + " --ads " +
            ads + " --input " + input,
        "RAZEHOLD_ASSETS_DIR=" + assets_ + " ");
    EXPECT_EQ(r.exitCode, 0) << r.output;
    return readTextFile(logFile);
  }

  // Starts the campaign scene in the background with `script` and no end; ends it with SIGKILL,
  // as a crash would, once the log shows `marker` and a moment more has passed. False when the
  // marker never came.
  bool runUntilCrash(const std::string& script, const std::string& marker) {
    std::ofstream(assets_ + "/scenes/Gameplay.json") << scene_.dump();
    const std::string input = dir_.file("input.jsonl");
    const std::string logFile = dir_.file("run.log");
    std::ofstream(input) << script;
    fs::remove(logFile);
    const pid_t pid = testing_support::startGame(
        "--headless --scene Gameplay --dt " + std::to_string(kDt) + " --seed 5 --data-dir " +
            data_ + " --log " + logFile + " --input " + input,
        dir_.file("terminal.txt"), "RAZEHOLD_ASSETS_DIR=" + assets_ + " ");
    bool seen = false;
    for (int waited = 0; waited < 600 && !seen; ++waited) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      seen = readTextFile(logFile).find(marker) != std::string::npos;
    }
    if (seen) std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_EQ(testing_support::stopGame(pid, SIGKILL), 128 + SIGKILL);
    return seen;
  }

  std::string stored(const std::string& key) const { return storedValue(data_, key); }
  int analyticsCount(const std::string& event) const {
    return countOf(readTextFile(data_ + "/analytics.jsonl"), "\"" + event + "\"");
  }

  test_support::TempDir dir_;
  std::string data_, assets_;
  Json scene_;
};

// What a "read" logged for the text at `path`; "" when it was not read.
std::string shownText(const std::string& log, const std::string& path) {
  const std::string prefix = "Shown text " + path + ": ";
  const size_t at = log.rfind(prefix);
  if (at == std::string::npos) return "";
  const size_t from = at + prefix.size();
  return log.substr(from, log.find('\n', from) - from);
}

// ---- The wave read-out ----

TEST_F(LevelEndRulesRun, AfterTheLastWaveTheHudShowsTheLevelsLastWave) {
  const struct {
    int waves;
    const char* shown;
  } cases[] = {{1, "1"}, {2, "2"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.waves) + " wave(s)");
    shortLevel(0, c.waves);
    returningPlayer(0);
    const std::string log =
        run(startLevel(10) + shoot(30, 200) + read(230, "HUD/TopBar/WaveText"), 240);
    ASSERT_EQ(countOf(log, "LevelComplete: "), 1) << log;
    EXPECT_EQ(shownText(log, "HUD/TopBar/WaveText"), c.shown) << log;
  }
}

// ---- Replay and next ----

TEST_F(LevelEndRulesRun, ReplayPlaysTheLevelJustFinishedAndNextTheOneAfter) {
  const std::string firstMessage = levelFields(0)["LevelStartMessage"];
  const std::string secondMessage = levelFields(1)["LevelStartMessage"];
  const struct {
    const char* button;
    const std::string& message;
    const char* currentLevel;
  } cases[] = {{"ReplayButton", firstMessage, "0"}, {"NextButton", secondMessage, "1"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.button);
    shortLevel(0);
    shortLevel(1);
    returningPlayer(0);
    const std::string log =
        run(startLevel(10) + shoot(30, 120) + click(200, std::string(kCompleteDialog) + c.button) +
                read(320, "HUD/StartDialog/Panel/Message"),
            330);
    ASSERT_EQ(countOf(log, "LevelComplete: "), 1) << log;
    ASSERT_NE(log.find("Scene \"Gameplay\" is on"), std::string::npos) << log;
    EXPECT_EQ(shownText(log, "HUD/StartDialog/Panel/Message"), c.message) << log;
    EXPECT_EQ(stored("CurrentLevel"), c.currentLevel);
    EXPECT_EQ(stored("Level0CompleteStatus"), "Completed");
    EXPECT_EQ(stored("CurrentLevel1Status"), "Unlocked");
  }
}

// ---- The double reward ----

// The double-reward button tapped again after each advert (and the adverts reloaded between):
// the level's cash is doubled once, and the button goes once it has paid.
TEST_F(LevelEndRulesRun, TheDoubleRewardIsPaidOnceHoweverOftenItIsTapped) {
  shortLevel(0);
  returningPlayer(1000);
  const int levelComplete = kAdvertsReadyFrame + 60;
  std::string script = startLevel(10) + shoot(kAdvertsReadyFrame, levelComplete);
  for (int tap = 0; tap < 5; ++tap) {
    // Each advert lasts 5 s (150 frames); the next is loaded at once.
    script +=
        click(levelComplete + 60 + 200 * tap, std::string(kCompleteDialog) + "DoubleRewardButton");
  }
  script += read(levelComplete + 1100, std::string(kCompleteDialog) + "CashText");
  const std::string log = run(script, levelComplete + 1110);
  ASSERT_EQ(countOf(log, "LevelComplete: 3 stars"), 1) << log;
  // Three stars of the first level at 100 each, then the same again, once.
  EXPECT_EQ(countOf(log, "OnRewardedAdDisplayedEvent"), 1) << log;
  EXPECT_EQ(stored("PlayerTotalCash"), "1600");
  EXPECT_EQ(shownText(log, std::string(kCompleteDialog) + "CashText"), "600") << log;
}

// Home tapped while the double-reward advert plays: the advert covers the screen, so the tap
// does nothing; the double is paid when the advert has played, and Home works after it.
TEST_F(LevelEndRulesRun, HomeTappedWhileTheDoubleAdvertPlaysLosesNoReward) {
  shortLevel(0);
  returningPlayer(1000);
  const int levelComplete = kAdvertsReadyFrame + 60;
  const std::string home = std::string(kCompleteDialog) + "HomeButton";
  const std::string log =
      run(startLevel(10) + shoot(kAdvertsReadyFrame, levelComplete) +
              click(levelComplete + 60, std::string(kCompleteDialog) + "DoubleRewardButton") +
              click(levelComplete + 90, home) + click(levelComplete + 300, home),
          levelComplete + 450);
  ASSERT_EQ(countOf(log, "LevelComplete: 3 stars"), 1) << log;
  ASSERT_EQ(countOf(log, "OnRewardedAdDisplayedEvent"), 1) << log;
  EXPECT_EQ(log.find("no active object \"" + home), std::string::npos) << log;
  EXPECT_EQ(stored("PlayerTotalCash"), "1600") << log;
  // The menu is loaded once, by the tap after the advert.
  EXPECT_EQ(countOf(log, "Loading screen: scene named \"Main\""), 1) << log;
  EXPECT_GT(log.find("Loading screen: scene named \"Main\""), log.find("OnRewardedAdHiddenEvent"))
      << log;
  EXPECT_NE(log.find("Scene \"Main\" is on"), std::string::npos) << log;
}

// ---- A request while an advert shows ----

// The free-cash advert plays; meanwhile the player taps on through the menu to the shop's
// silver skin and says yes to its advert. Nothing under the advert takes the taps, and the
// watched advert pays what it was shown for: the cash, not a skin.
TEST_F(LevelEndRulesRun, TapsUnderTheFreeCashAdvertDoNotChangeItsReward) {
  menuWithAdService();
  returningPlayer(0);
  // The menu's time runs from the start: the first rewarded advert is ready after 15 s.
  const std::string log =
      run(click(5, "IntroCanvas/Intro/PlayButton") +
              click(520, "MenuCanvas/MainMenuPanel/Header/Cash/FreeCashButton") +
              click(530, "DialogCanvas/FreeCashDialog/Panel/YesButton") +
              // The advert runs 5 s (150 frames) from here.
              click(560, "DialogCanvas/FreeCashDialog/Panel/NoButton") +
              click(570, "MenuCanvas/MainMenuPanel/PlayButton") +
              click(610, "GunSelection/Panel/Shop/SkinButtons/SilverSkinButton") +
              click(620, "DialogCanvas/SilverSkinPopup/Panel/YesButton"),
          800, "latency=0,viewer=watch", "Main");
  ASSERT_EQ(countOf(log, "OnRewardedAdDisplayedEvent"), 1) << log;
  ASSERT_EQ(countOf(log, "OnRewardedAdReceivedRewardEvent"), 1) << log;
  // The first taps under the advert were on buttons that are there (the later ones are only
  // there if those went through).
  EXPECT_EQ(log.find("no active object \"DialogCanvas/FreeCashDialog/Panel/NoButton\""),
            std::string::npos);
  EXPECT_EQ(log.find("no active object \"MenuCanvas/MainMenuPanel/PlayButton\""),
            std::string::npos);
  EXPECT_EQ(stored("PlayerTotalCash"), "1000") << log;
  EXPECT_EQ(stored("SilverGun1"), "") << log;
  EXPECT_EQ(log.find("New Skins Unlocked"), std::string::npos) << log;
}

// ---- Two endings at once ----

// A friendly character killed and the level's last prop broken within a fraction of a second:
// the first ending is the level's, the other is ignored (no second screen, no payment, no
// unlock, one analytics event).
TEST_F(LevelEndRulesRun, AFriendlyKilledAndTheLastPropBrokenTogetherEndTheLevelOnce) {
  const struct {
    const char* name;
    Json friendly;
    Json prop;  // null: where the short level puts it
    std::string script;
    int propsGone;  // a frame after the last prop broke, before any level-end screen
    bool lost;
  } cases[] = {
      // A grenade thrown 5 m ahead: its blast kills the neighbour and breaks the vase at once,
      // the neighbour reported first.
      {"one blast, friendly first",
       friendlyAt({-6.3, 0, -2}),
       {-5.7, 0, -2},
       "{\"frame\": 30, \"button\": \"ThrowGrenade\", \"state\": \"down\"}\n"
       "{\"frame\": 32, \"button\": \"ThrowGrenade\", \"state\": \"up\"}\n",
       112,
       true},
      // The vase shot first, then the neighbour just behind it (1.3 s later: the vase's shards
      // stop a few shots), while the level-complete screen is still on its way.
      {"the prop shot, then the friendly behind it", friendlyAt({-6, 0, -4.8}), nullptr,
       shoot(30, 90), 60, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    shortLevel(0, 1, Json::array({c.friendly}));
    if (!c.prop.is_null()) moveProp(0, 0, c.prop);
    returningPlayer(1000);
    const std::string log =
        run(startLevel(10) + c.script + read(c.propsGone, "HUD/TopBar/PropsText") +
                read(200, kGameOverMessage) + read(200, kCompleteTitle),
            210);
    // Both happened: the last prop broke, and the neighbour's death reached the level (as its
    // game over, or as a failure ignored after the completion).
    ASSERT_EQ(shownText(log, "HUD/TopBar/PropsText"), "0") << log;
    ASSERT_TRUE(log.find("GameOver: Next Time Be Ready") != std::string::npos ||
                log.find("this failure is ignored") != std::string::npos)
        << log;
    if (c.lost) {
      EXPECT_EQ(shownText(log, kGameOverMessage), "Next Time Be Ready") << log;
      EXPECT_EQ(shownText(log, kCompleteTitle), "") << log;
      EXPECT_EQ(stored("Level0CompleteStatus"), "");
      EXPECT_EQ(stored("CurrentLevel1Status"), "");
      EXPECT_EQ(stored("CurrentLevel"), "0");
      EXPECT_EQ(stored("PlayerTotalCash"), "1000");
    } else {
      EXPECT_EQ(shownText(log, kCompleteTitle), "LEVEL COMPLETE") << log;
      EXPECT_EQ(shownText(log, kGameOverMessage), "") << log;
      EXPECT_EQ(stored("Level0CompleteStatus"), "Completed");
    }
    EXPECT_EQ(analyticsCount("LevelFail_00"), c.lost ? 1 : 0);
    EXPECT_EQ(analyticsCount("Level_Complete_01"), c.lost ? 0 : 1);
  }
}

// ---- The continue offer ----

// A time trial whose clock runs out while the continue offer counts down: the offer goes with
// the game-over screen, and a tap where its watch button was revives nothing.
TEST_F(LevelEndRulesRun, AClockThatRunsOutDuringTheContinueOfferEndsItAndNothingIsRevived) {
  shortLevel(0);
  levelFields(0)["levelsTime"] = 22;
  addBruiser();
  returningPlayer(0);
  const std::string log = run(startLevel(10) + read(520, "HUD/ContinuePopUp/Panel/Countdown") +
                                  click(760, "HUD/ContinuePopUp/Panel/WatchButton") +
                                  read(1000, kGameOverMessage) + read(1000, "HUD/TopBar/TimeText"),
                              1010);
  ASSERT_EQ(countOf(log, "ContinueCoroutine"), 1) << log;
  ASSERT_NE(shownText(log, "HUD/ContinuePopUp/Panel/Countdown"), "") << "no offer at 16 s\n" << log;
  EXPECT_EQ(countOf(log, "GameOver: You Need To Be More Fast"), 1) << log;
  EXPECT_EQ(countOf(log, "OnRewardedAdDisplayedEvent"), 0) << log;
  EXPECT_EQ(log.find("Continue_reward"), std::string::npos) << log;
  EXPECT_EQ(shownText(log, kGameOverMessage), "You Need To Be More Fast") << log;
  EXPECT_EQ(shownText(log, "HUD/TopBar/TimeText"), "0") << log;
  EXPECT_EQ(analyticsCount("LevelFail_00"), 1);
}

// The offer taken in time: the advert revives the player into a level that still plays, so
// the last prop can still be broken and the level won.
TEST_F(LevelEndRulesRun, ARevivedPlayerPlaysOnAndCanStillWinTheLevel) {
  shortLevel(0);
  levelFields(0)["levelsTime"] = 60;
  addBruiser();
  returningPlayer(0);
  const std::string log = run(startLevel(10) + click(540, "HUD/ContinuePopUp/Panel/WatchButton") +
                                  shoot(760, 860) + read(960, kCompleteTitle),
                              970);
  ASSERT_EQ(countOf(log, "ContinueCoroutine"), 1) << log;
  EXPECT_EQ(countOf(log, "Continue_reward"), 1) << log;
  EXPECT_EQ(log.find("GameOver:"), std::string::npos) << log;
  EXPECT_EQ(shownText(log, kCompleteTitle), "LEVEL COMPLETE") << log;
  EXPECT_EQ(stored("Level0CompleteStatus"), "Completed");
}

// ---- The police of a later level ----

// Neighbours call the police ("working") the first time they attack, three police at most until
// the count starts again. Three neighbours of the first level use all three; after NEXT, or
// HOME and the menu's road back to the second level, that level's neighbour still calls its own.
TEST_F(LevelEndRulesRun, EveryLevelStartsWithNoPoliceCalledWhateverRoadLedToIt) {
  const std::string menuRoad = click(320, "IntroCanvas/Intro/PlayButton") +
                               click(330, "MenuCanvas/MainMenuPanel/PlayButton") +
                               click(380,
                                     "GunSelection/Panel/Shop/PrimaryGunsPanel/Entries/Gun1/"
                                     "PlayButton") +
                               click(420, "LevelSelection/Grid/Level2");
  const struct {
    const char* road;
    std::string clicks;  // from the level-complete dialog to the second level's start dialog
  } cases[] = {{"next", click(200, std::string(kCompleteDialog) + "NextButton")},
               {"home", click(200, std::string(kCompleteDialog) + "HomeButton") + menuRoad}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.road);
    for (int level : {0, 1}) {
      const std::string police = "Police" + std::to_string(level) + "_";
      Json extra = Json::array();
      Json calls = Json::array();
      for (int i = 0; i < 3; ++i) {
        extra.push_back(
            {{"template", "templates/gameplay/characters/police"},
             {"id", police + std::to_string(i)},
             {"active", false},
             {"position", {-3 + i, 0, -12}},
             {"overrides", Json::array({{{"type", "NpcAi"},
                                         {"fields", {{"walkSpeed", 0}, {"canAttack", false}}}}})}});
        calls.push_back({{"ref", police + std::to_string(i)}});
      }
      // A neighbour right behind the player's start who attacks at once (and barely hurts).
      for (int n = 0; n < (level == 0 ? 3 : 1); ++n) {
        extra.push_back({{"template", "templates/gameplay/characters/neighbour"},
                         {"name", "Neighbour"},
                         {"position", {-7 + n, 0, -9}},
                         {"components", Json::array({{{"type", "SpawnPolice"},
                                                      {"fields", {{"policeModels", calls}}}}})},
                         {"overrides", Json::array({{{"type", "NpcAi"},
                                                     {"fields",
                                                      {{"walkSpeed", 0},
                                                       {"canAttack", true},
                                                       {"attackRange", 10},
                                                       {"attackDamage", 1},
                                                       {"attackInterval", 1},
                                                       {"needsLineOfSight", false}}}}})}});
      }
      shortLevel(level, 1, extra);
    }
    returningPlayer(0);
    const std::string log =
        run(startLevel(10) + shoot(90, 150) + c.clicks + read(620, "HUD/StartDialog/Panel/Message"),
            640);
    ASSERT_EQ(shownText(log, "HUD/StartDialog/Panel/Message"),
              levelFields(1)["LevelStartMessage"].get<std::string>())
        << "the second level did not start\n"
        << log;
    const size_t secondLevel = log.rfind("Scene \"Gameplay\" is on");
    EXPECT_EQ(linesSaying(log.substr(0, secondLevel), "working"), 3) << log;
    EXPECT_EQ(linesSaying(log.substr(secondLevel), "working"), 1) << log;
  }
}

// ---- Settings on disk at once ----

// The quality and the sensitivity changed in the pause dialog are in the store file at once: a
// crash a moment later (SIGKILL, no save at the end) keeps them.
TEST_F(LevelEndRulesRun, QualityAndSensitivityChangedInPlaySurviveACrash) {
  shortLevel(0);
  returningPlayer(0);
  ASSERT_EQ(stored("Settings"), "");
  ASSERT_EQ(stored("Sensitivity"), "");
  const std::string panel = "HUD/PauseDialog/Panel/";
  ASSERT_TRUE(runUntilCrash(startLevel(10) + click(30, "HUD/TopBar/PauseButton") +
                                click(40, panel + "LowButton") +
                                click(50, panel + "SensitivitySlider") + read(60, panel + "Title"),
                            "Shown text " + panel + "Title"))
      << readTextFile(dir_.file("run.log"));
  EXPECT_EQ(stored("Settings"), "0");
  // The slider's middle, between 0.1 and 1.
  const std::string sensitivity = stored("Sensitivity");
  ASSERT_NE(sensitivity, "") << readTextFile(dir_.file("run.log"));
  EXPECT_NEAR(std::stod(sensitivity), 0.55, 0.05);
}

}  // namespace
}  // namespace game
