// The campaign played by the bot through the real executable, headless, as ./play.sh runs it:
// for each level, saved progress that plays it is written to the data directory, then
// `razehold --headless --scene Gameplay --autoplay` must break every task prop of every wave
// with its weapon's hits, score the head shots the level needs and reach the level's completion
// within a bounded number of frames.
//
// What the campaign asks for (props per wave, head shots) is read from the shipped scene itself,
// in-process, so these runs follow the scene as it changes.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/headless_host.h"
#include "game/game_registry.h"
#include "level/level.h"
#include "level/levels_controller.h"
#include "platform/character/character_health.h"
#include "platform/character/character_hooks.h"
#include "platform/engine/engine.h"
#include "platform/engine/scene_object.h"
#include "platform/log/log.h"
#include "platform/store/key_value_store.h"
#include "platform/store/key_value_store_opener.h"
#include "support/game_process.h"
#include "world/chunked_prop.h"
#include "world/corridor_lamp.h"
#include "world/desk_lamp.h"
#include "world/metal_barrel.h"

namespace game {
namespace {

// Frames of 1/30 s: 150 s of game time, far more than any level takes a fair player.
constexpr int kFrames = 4500;
constexpr const char* kDt = "0.0333333";

struct WaveFacts {
  int taskProps = 0;     // objects under the wave carrying a task-prop component
  int countedProps = 0;  // what the wave counts down from (levelsProp)
};

struct LevelFacts {
  std::string name;
  std::vector<WaveFacts> waves;
  int headShotCount = 0;
  int hostileZombies = 0;
  int taskProps() const {
    int n = 0;
    for (const WaveFacts& w : waves) n += w.taskProps;
    return n;
  }
};

int taskPropsUnder(const rh::SceneObject& parent) {
  std::vector<destruction*> chunked;
  std::vector<MetalBarrel*> barrels;
  std::vector<CorridorLamp*> corridorLamps;
  std::vector<DeskLamp*> deskLamps;
  parent.getComponentsInChildren(chunked, true);
  parent.getComponentsInChildren(barrels, true);
  parent.getComponentsInChildren(corridorLamps, true);
  parent.getComponentsInChildren(deskLamps, true);
  int n = static_cast<int>(barrels.size() + corridorLamps.size() + deskLamps.size());
  for (const destruction* d : chunked) n += d->InitItem ? 1 : 0;
  return n;
}

// The campaign as the shipped scene describes it.
std::vector<LevelFacts> readCampaign() {
  rh::registerGameComponents();
  std::vector<LevelFacts> campaign;
  {
    rh::ScopedLogCapture quiet;
    rh::Engine engine(rh::assetsDirectory());  // the executable's assets
    engine.store().setInt("FirstCutScene", 1);
    if (!rh::loadBuildList(engine) || !engine.loadSceneNow("Gameplay")) {
      ADD_FAILURE() << "the Gameplay scene does not load";
      return campaign;
    }
    const LevelsController* controller = LevelsController::instence.get();
    if (!controller) {
      ADD_FAILURE() << "the Gameplay scene has no LevelsController";
      return campaign;
    }
    for (const rh::ObjectRef& levelObject : controller->levels) {
      LevelFacts facts;
      const Level* level = levelObject ? levelObject->getComponent<Level>() : nullptr;
      if (!level) {
        campaign.push_back(facts);
        continue;
      }
      facts.name = levelObject->name();
      facts.headShotCount = level->headShotCount;
      for (const Level::Wave& wave : level->levelsWave) {
        WaveFacts w;
        w.countedProps = wave.levelsProp;
        if (const rh::SceneObject* parent = wave.waveParent.get()) {
          w.taskProps = taskPropsUnder(*parent);
          std::vector<rh::CharacterHealth*> characters;
          parent->getComponentsInChildren(characters, true);
          for (const rh::CharacterHealth* c : characters) {
            facts.hostileZombies += !c->friendly && c->object().name() == "ZombieNPC" ? 1 : 0;
          }
        }
        facts.waves.push_back(w);
      }
      campaign.push_back(facts);
    }
  }
  return campaign;
}

using testing_support::RunResult;

RunResult run(const std::string& args) {
  return testing_support::runGame(args);
}

int countLines(const std::string& text, const std::string& prefix) {
  int n = 0;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (line.find(prefix) != std::string::npos) ++n;
  }
  return n;
}

class AutoplayRun : public ::testing::Test {
 protected:
  void SetUp() override {
    campaign_ = readCampaign();
    ASSERT_FALSE(campaign_.empty()) << "the campaign has no levels";
    int props = 0;
    for (const LevelFacts& l : campaign_) props += l.taskProps();
    if (props == 0) {
      GTEST_SKIP() << "assets/scenes/Gameplay.json: no wave carries an object with destruction, "
                      "MetalBarrel, CorridorLamp or DeskLamp yet, so no level can be won";
    }
    char tmpl[] = "/tmp/razehold-autoplay-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
  }
  void TearDown() override {
    if (!dir_.empty()) std::filesystem::remove_all(dir_);
  }

  // A returning player (the opening cut-scene seen) whose next level is `level`.
  void playNext(int level) {
    std::unique_ptr<rh::KeyValueStore> store = rh::openKeyValueStore(dir_);
    ASSERT_TRUE(store->persistent());
    store->setInt("FirstCutScene", 1);
    store->setInt("CurrentLevel", level);
    ASSERT_TRUE(store->save());
  }

  // The level's data must let a fair player win it; says what is wrong otherwise.
  static void expectWinnable(const LevelFacts& level) {
    for (size_t w = 0; w < level.waves.size(); ++w) {
      EXPECT_GE(level.waves[w].taskProps, level.waves[w].countedProps)
          << level.name << " wave " << w + 1 << " counts " << level.waves[w].countedProps
          << " props but holds only " << level.waves[w].taskProps << " task props";
    }
    EXPECT_GE(level.hostileZombies, level.headShotCount)
        << level.name << " needs " << level.headShotCount << " head shots but has "
        << level.hostileZombies << " hostile zombies";
  }

  // Plays the level with the bot; returns the log.
  std::string autoplay(int level, const std::string& extraArgs = "") {
    playNext(level);
    const std::string logFile = dir_ + "/level" + std::to_string(level) + ".log";
    const RunResult r = run("--headless --scene Gameplay --autoplay --seed 5 --dt " +
                            std::string(kDt) + " --frames " + std::to_string(kFrames) +
                            " --data-dir " + dir_ + " --log " + logFile + extraArgs);
    EXPECT_EQ(r.exitCode, 0) << r.output;
    std::ifstream in(logFile);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  // After the win the bot presses the next-level button and plays on, so the level itself is
  // judged by the log up to its completion.
  void expectWon(const LevelFacts& level, const std::string& fullLog) {
    SCOPED_TRACE(level.name);
    const size_t completed = fullLog.find("Autopilot: level complete");
    ASSERT_NE(completed, std::string::npos) << fullLog;
    const std::string log = fullLog.substr(0, completed);
    EXPECT_NE(log.find("Autopilot: press StartButton"), std::string::npos);
    for (size_t w = 0; w < level.waves.size(); ++w) {
      const std::string line =
          "Autopilot: wave " + std::to_string(w + 1) + " of " + std::to_string(level.waves.size());
      EXPECT_NE(log.find(line), std::string::npos) << line;
    }
    // Every task prop broke from one of the bot's shots, and no other way.
    EXPECT_EQ(countLines(log, "Autopilot: broke "), level.taskProps()) << log;
    EXPECT_GE(countLines(log, "Autopilot: head shot on "), level.headShotCount);
    EXPECT_NE(fullLog.find("LevelComplete", completed), std::string::npos)
        << "the HUD's completion";
    EXPECT_EQ(countLines(log, "[error] Autopilot"), 0);
    EXPECT_EQ(log.find("Autopilot: game over"), std::string::npos);
    // Then the level-complete dialog's next-level button, and the next level's start.
    const size_t next = fullLog.find("Autopilot: press NextButton", completed);
    EXPECT_NE(next, std::string::npos) << fullLog.substr(completed);
    if (next != std::string::npos) {
      EXPECT_NE(fullLog.find("Autopilot: press StartButton", next), std::string::npos)
          << fullLog.substr(next);
    }
  }

  std::vector<LevelFacts> campaign_;
  std::string dir_;
};

TEST_F(AutoplayRun, TheBotWinsTheFirstLevel) {
  expectWinnable(campaign_[0]);
  expectWon(campaign_[0], autoplay(0));
}

TEST_F(AutoplayRun, TheBotWinsEveryLevelOfTheCampaign) {
  for (size_t level = 1; level < campaign_.size(); ++level) {
    expectWinnable(campaign_[level]);
    expectWon(campaign_[level], autoplay(static_cast<int>(level)));
  }
}

// The fourth level starts in the living room and ends with a wave in the front yard: the way
// out is the front door, closed at the start. The bot taps it open from within reach (the door
// itself says it opened), walks through it and wins the level.
TEST_F(AutoplayRun, TheBotOpensTheClosedFrontDoorAndWalksThroughItToTheYard) {
  const std::string log = autoplay(3, " --log-level debug --autoplay-plan levels=1");
  const size_t tapped = log.find("Autopilot: opened the door FrontDoor");
  ASSERT_NE(tapped, std::string::npos) << log;
  const size_t opened = log.find("Door \"FrontDoor\" opened", tapped);
  ASSERT_NE(opened, std::string::npos) << log.substr(tapped);
  const size_t through = log.find("Autopilot: went through the door FrontDoor", opened);
  ASSERT_NE(through, std::string::npos) << log.substr(opened);
  EXPECT_EQ(log.find("Door \"FrontDoor\" closed", opened), std::string::npos)
      << "the door stays open behind the bot";
  // It heads out for the yard's wave, and wins the level out there.
  const size_t yardWave = log.find("Autopilot: wave 2 of 2");
  ASSERT_NE(yardWave, std::string::npos);
  EXPECT_LT(yardWave, through);
  EXPECT_NE(log.find("Autopilot: level complete", through), std::string::npos)
      << log.substr(through);
}

}  // namespace
}  // namespace game
