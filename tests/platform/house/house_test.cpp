// The house object: placed by scene files, found by type, and warning about a short list of
// drop sounds.

#include "platform/house/house.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/engine/engine.h"
#include "platform/log/log.h"

namespace rh {
namespace {

// Clip names in a scene's dropSounds list become clips in the same order, so index 2 is "knock".
// Five clips are enough, and the first frame must log nothing about drop sounds.
TEST(House, SceneFilesPlaceItAndItIsFoundByType) {
  ScopedLogCapture log;
  Engine engine;
  ASSERT_TRUE(engine.loadSceneFromText("Home", R"({"objects":[{"name":"Hearth","components":[
      {"type":"House","fields":{"dropSounds":["thud","clink","knock","crash","smash"]}}]}]})"));
  House* house = engine.findComponent<House>();
  ASSERT_NE(house, nullptr);
  ASSERT_EQ(house->dropSounds.size(), 5u);
  EXPECT_EQ(house->dropSounds[2]->name(), "knock");
  engine.frame(0.02);
  EXPECT_FALSE(log->containsSubstring("drop sounds"));
}

TEST(House, FewerThanThreeDropSoundsAreReportedOnTheFirstFrame) {
  // None, one below the limit, and exactly the limit. Each pass has its own log capture and
  // engine, since an earlier warning would otherwise satisfy the search when 3 clips should log
  // nothing.
  for (int clips : {0, 2, 3}) {
    SCOPED_TRACE(clips);
    ScopedLogCapture log;
    Engine engine;
    auto* house = engine.createObject("Hearth").addComponent<House>();
    for (int i = 0; i < clips; ++i) house->dropSounds.push_back(AudioClip::silent("c", 0.1f));
    engine.frame(0.02);
    EXPECT_EQ(log->containsSubstring("drop sounds; at least 3 are needed"), clips < 3);
  }
}

}  // namespace
}  // namespace rh
