// The open world played by the bot through the real executable, headless:
// `razehold --headless --scene Razehold --autoplay` must earn weapons by damaging exploding
// props, log each unlock in order, leave the cash bonuses of those unlocks in the saved store,
// and try the watch-advert button once (without an ad service the advert error panel answers,
// and the bot closes it and plays on).

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/headless_host.h"
#include "game/game_registry.h"
#include "level/openworld_level.h"
#include "platform/character/character_hooks.h"
#include "platform/character/weapon.h"
#include "platform/character/weapon_list.h"
#include "platform/engine/engine.h"
#include "platform/log/log.h"
#include "platform/store/key_value_store.h"
#include "platform/store/key_value_store_opener.h"
#include "support/game_process.h"

namespace game {
namespace {

struct Unlock {
  std::string line;  // what the bot logs for it
  int cash = 0;
};

// The weapon steps after the first, as the shipped scene lists them.
std::vector<Unlock> readUnlocks() {
  rh::registerGameComponents();
  std::vector<Unlock> unlocks;
  {
    rh::ScopedLogCapture quiet;
    rh::Engine engine(rh::assetsDirectory());
    if (!rh::loadBuildList(engine) || !engine.loadSceneNow("Razehold")) {
      ADD_FAILURE() << "the Razehold scene does not load";
      return unlocks;
    }
    const OpenworldLevel* world = OpenworldLevel::Instance.get();
    if (!world || !world->player) {
      ADD_FAILURE() << "the Razehold scene has no OpenworldLevel with a player";
      return unlocks;
    }
    for (size_t i = 1; i < world->gungame.size(); ++i) {
      const int number = world->gungame[i].gunindex;
      const rh::Weapon* weapon = world->player->hasWeapon(number)
                                     ? world->player->weapons[static_cast<size_t>(number)].get()
                                     : nullptr;
      unlocks.push_back({"Autopilot: unlocked " + (weapon ? weapon->displayName : std::string()),
                         world->gungame[i].gunSwitchCash});
    }
  }
  return unlocks;
}

std::vector<std::string> linesWith(const std::string& text, const std::string& part) {
  std::vector<std::string> found;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    const size_t at = line.find(part);
    if (at != std::string::npos) found.push_back(line.substr(at));
  }
  return found;
}

class OpenworldRun : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/razehold-openworld-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
  }
  void TearDown() override {
    if (!dir_.empty()) std::filesystem::remove_all(dir_);
  }

  std::string dir_;
};

TEST_F(OpenworldRun, TheBotEarnsWeaponsByDamageAndTheirCashIsSaved) {
  const std::vector<Unlock> unlocks = readUnlocks();
  ASSERT_GE(unlocks.size(), 3u);
  const std::string logFile = dir_ + "/run.log";
  // 60 s of game time in frames of 1/30 s.
  const testing_support::RunResult r = testing_support::runGame(
      "--headless --scene Razehold --autoplay --seed 5 --dt 0.0333333 --frames 1800 --data-dir " +
      dir_ + " --log " + logFile);
  ASSERT_EQ(r.exitCode, 0) << r.output;
  std::ifstream in(logFile);
  std::stringstream text;
  text << in.rdbuf();
  const std::string log = text.str();

  // In the list's order, each once.
  const std::vector<std::string> logged = linesWith(log, "Autopilot: unlocked ");
  ASSERT_GE(logged.size(), 3u) << log;
  ASSERT_LE(logged.size(), unlocks.size());
  int cash = 0;
  for (size_t i = 0; i < logged.size(); ++i) {
    EXPECT_EQ(logged[i], unlocks[i].line);
    cash += unlocks[i].cash;
  }
  EXPECT_FALSE(linesWith(log, "Autopilot: broke ").empty());

  // The bonuses are in the saved store, and nothing else paid cash. The bot logs an unlock on
  // the frame after it, so one made on the very last frame is paid but not logged.
  std::unique_ptr<rh::KeyValueStore> store = rh::openKeyValueStore(dir_);
  ASSERT_TRUE(store->persistent());
  const int saved = store->getInt("PlayerTotalCash", -1);
  const int unloggedLast = logged.size() < unlocks.size() ? unlocks[logged.size()].cash : 0;
  EXPECT_TRUE(saved == cash || saved == cash + unloggedLast)
      << "saved " << saved << ", bonuses of the logged unlocks " << cash;

  // One tap on the watch-advert button after two unlocks; with no ad service in this run the
  // error panel answered and the bot closed it.
  EXPECT_EQ(linesWith(log, "Autopilot: press WatchAdButton").size(), 1u);
  const size_t tapped = log.find("Autopilot: press WatchAdButton");
  ASSERT_NE(tapped, std::string::npos);
  EXPECT_GT(tapped, log.find(unlocks[1].line));
  EXPECT_NE(log.find("Autopilot: press OkButton", tapped), std::string::npos);
  EXPECT_TRUE(linesWith(log, "[error] Autopilot").empty());
}

}  // namespace
}  // namespace game
