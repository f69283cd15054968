// The police of a later level through the real executable: the count of police called starts
// again with every level, whichever road led to it.

#include <gtest/gtest.h>

#include <string>

#include "level/campaign_run.h"

namespace game {
namespace {

using namespace campaign_run;

class PoliceRun : public CampaignRun {};

// Neighbours call the police ("working") the first time they attack, three police at most until
// the count starts again. Three neighbours of the first level use all three; after NEXT, or
// HOME and the menu's road back to the second level, that level's neighbour still calls its own.
TEST_F(PoliceRun, EveryLevelStartsWithNoPoliceCalledWhateverRoadLedToIt) {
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

}  // namespace
}  // namespace game
