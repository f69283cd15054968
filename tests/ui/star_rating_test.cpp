// A row of stars: the first n star images lit, the rest dim, counts outside the row clamped,
// children without an image not counted, and a line logged only when the count changes.

#include "ui/star_rating.h"

#include <gtest/gtest.h>

#include "game/game_registry.h"
#include "platform/engine/engine.h"
#include "platform/engine/scene_object.h"
#include "platform/log/log.h"
#include "platform/ui/image.h"

namespace game {
namespace {

constexpr const char* kScene = R"({"objects": [
  {"name": "Stars",
   "components": [{"type": "StarRating",
                   "fields": {"earnedColour": [1, 0.8, 0.2, 1], "missingColour": [0.3, 0.3, 0.3, 1]}}],
   "children": [
     {"name": "Star1", "components": [{"type": "Image"}]},
     {"name": "Caption"},
     {"name": "Star2", "components": [{"type": "Image"}]},
     {"name": "Star3", "components": [{"type": "Image"}]}
   ]}
]})";

class StarRatingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rh::registerGameComponents();
    ASSERT_TRUE(engine.loadSceneFromText("Main", kScene));
    stars = engine.find("Stars")->getComponent<StarRating>();
    ASSERT_NE(stars, nullptr);
  }
  // Which stars are lit, as "110".
  std::string lit() {
    std::string out;
    for (const char* name : {"Star1", "Star2", "Star3"}) {
      const glm::vec4 c = engine.find(name)->getComponent<rh::Image>()->colour;
      out += c == stars->earnedColour ? '1' : (c == stars->missingColour ? '0' : '?');
    }
    return out;
  }

  rh::Engine engine;
  rh::ScopedLogCapture log;
  StarRating* stars = nullptr;
};

TEST_F(StarRatingTest, LightsTheFirstStarsAndClampsTheCount) {
  EXPECT_EQ(stars->starCount(), 3);  // the caption has no image
  const struct {
    int count;
    const char* lit;
    int shown;
  } cases[] = {{2, "110", 2}, {0, "000", 0},  {3, "111", 3},
               {7, "111", 3}, {-1, "000", 0}, {1, "100", 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.count);
    stars->show(c.count);
    EXPECT_EQ(lit(), c.lit);
    EXPECT_EQ(stars->shown(), c.shown);
  }
}

TEST_F(StarRatingTest, LogsOnlyWhenTheCountChanges) {
  stars->show(2);
  stars->show(2);
  stars->show(5);
  stars->show(3);
  EXPECT_EQ(log->count("Stars on Stars: 2 of 3"), 1);
  EXPECT_EQ(log->count("Stars on Stars: 3 of 3"), 1);
}

}  // namespace
}  // namespace game
