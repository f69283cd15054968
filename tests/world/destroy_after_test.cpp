// Things that come and go: DestroyAfter, and the campaign's passers-by, which must not pile up.

#include "world/destroy_after.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/game_registry.h"
#include "platform/engine/engine.h"
#include "platform/engine/scene_object.h"
#include "platform/math/random.h"

namespace game {
namespace {

constexpr double kDt = 0.1;

TEST(DestroyAfter, RemovesItsObjectAfterItsGameSecondsAndReferencesTestUnset) {
  rh::registerGameComponents();
  rh::Engine engine;
  rh::SceneObject& passerBy = engine.createObject("PasserBy");
  passerBy.setActive(false);  // as a scene file builds it: fields first, then live
  passerBy.addComponent<DestroyAfter>()->seconds = 2.0f;
  passerBy.setActive(true);
  const rh::ObjectRef ref = passerBy;
  engine.runFrames(19, kDt);
  EXPECT_TRUE(ref) << "still there before its time";
  engine.setTimeScale(0.0f);
  engine.runFrames(50, kDt);
  EXPECT_TRUE(ref) << "a frozen game keeps it";
  engine.setTimeScale(1.0f);
  engine.runFrames(2, kDt);
  EXPECT_FALSE(ref);
}

// The street spawner sends a passer-by every one to three seconds; each one leaves the scene
// after its walk, so over minutes of play the street holds a bounded crowd.
TEST(DestroyAfter, TheCampaignStreetCrowdStaysBounded) {
  rh::registerGameComponents();
  rh::Random::global().seed(7);
  rh::Engine engine;
  const std::string templates = "templates/gameplay/characters/pedestrian_";
  std::string list;
  for (const char* kind : {"woman_dress", "woman_coat", "woman_jogger", "woman_shopper", "man_suit",
                           "man_casual", "man_worker", "man_elder"}) {
    if (!list.empty()) list += ",";
    list += R"({"template": ")" + templates + kind + R"("})";
  }
  ASSERT_TRUE(engine.loadSceneFromText(
      "Street",
      R"({"objects": [{"name": "Spawner", "components": [{"type": "SPAWNER", "fields": {"characters": [)" +
          list + "]}}]}]}"));
  // Every passer-by carries its own DestroyAfter.
  const auto countWalkers = [&] {
    std::vector<DestroyAfter*> walkers;
    engine.findComponents(walkers, /*includeInactive=*/true);
    return static_cast<int>(walkers.size());
  };
  engine.runFrames(300, kDt);  // 30 s: nobody has left yet
  const int early = countWalkers();
  EXPECT_GE(early, 8);
  engine.runFrames(1200, kDt);  // two more minutes
  EXPECT_LE(countWalkers(), 46) << "at most one a second over a walk's 45 s";
}

}  // namespace
}  // namespace game
