// Per-engine settings: quality levels and render settings (fog, ambient light).

#include <gtest/gtest.h>

#include <climits>
#include <limits>

#include "media_test_support.h"
#include "platform/media/quality_settings.h"
#include "platform/media/render_settings.h"

namespace rh::media_test {
namespace {

using SettingsTest = MediaTest;

TEST_F(SettingsTest, QualityLevelsAreClampedWithAWarningAndNamed) {
  QualitySettings& q = QualitySettings::of(engine);
  EXPECT_EQ(&q, &QualitySettings::of(engine)) << "one per engine";
  // A new engine starts at level 2, before anything is set.
  EXPECT_EQ(q.level(), 2);
  EXPECT_EQ(q.levelName(), "High");
  struct Case {
    int requested;
    int level;
    const char* name;
    bool warns;
  };
  // Values above 2 become 2 and values below 0 become 0, each with a warning. The integer extremes
  // check that clamping holds at the ends of the type.
  const Case cases[] = {{0, 0, "Low", false},     {1, 1, "Medium", false},
                        {2, 2, "High", false},    {3, 2, "High", true},
                        {-1, 0, "Low", true},     {INT_MAX, 2, "High", true},
                        {INT_MIN, 0, "Low", true}};
  for (const Case& c : cases) {
    // The warning check asks only whether the log is empty, so entries from earlier rows must go
    // first.
    log->clear();
    q.setLevel(c.requested);
    EXPECT_EQ(q.level(), c.level) << c.requested;
    EXPECT_EQ(q.levelName(), c.name) << c.requested;
    EXPECT_EQ(!log->entries().empty(), c.warns) << c.requested;
  }
  EXPECT_EQ(QualitySettings::nameOf(1), "Medium");
  // Unlike setLevel, nameOf does not clamp: a level out of range has an empty name.
  EXPECT_EQ(QualitySettings::nameOf(3), "");
  EXPECT_TRUE(q.setLevelByName("Medium"));
  EXPECT_EQ(q.level(), 1);
  // An unknown name is refused and the current level is kept.
  EXPECT_FALSE(q.setLevelByName("Ultra"));
  EXPECT_EQ(q.level(), 1);

  Engine other;
  EXPECT_EQ(QualitySettings::of(other).level(), 2) << "each engine has its own level";
}

// The world's resolution: the player's scale when set, else the level's own, halved on a
// software renderer (never below the least scale).
TEST_F(SettingsTest, TheWorldScaleIsThePlayersOrTheLevelsHalvedOnASoftwareRenderer) {
  struct Case {
    int level;
    float playerScale;  // asked for
    float stored;       // what the settings keep
    float gpu, software;
  };
  // A stored scale of 0 means the level decides: level 1 gives 0.75, or 0.375 in software. A
  // player's scale is used as it is on both renderers, limited to 0.25 through 1, so 3 becomes 1
  // and 0.1 becomes 0.25. Negative and NaN requests are stored as 0.
  const Case cases[] = {
      {2, 0.0f, 0.0f, 1.0f, 0.5f},
      {1, 0.0f, 0.0f, 0.75f, 0.375f},
      {0, 0.0f, 0.0f, 0.5f, 0.25f},
      {0, 0.75f, 0.75f, 0.75f, 0.75f},
      {2, 0.5f, 0.5f, 0.5f, 0.5f},
      {2, 3.0f, 1.0f, 1.0f, 1.0f},
      {2, 0.1f, 0.25f, 0.25f, 0.25f},
      {1, -1.0f, 0.0f, 0.75f, 0.375f},
      {1, std::numeric_limits<float>::quiet_NaN(), 0.0f, 0.75f, 0.375f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "level " << c.level << ", scale " << c.playerScale);
    // A fresh object for each row keeps one row's scale from reaching the next.
    QualitySettings q;
    q.setLevel(c.level);
    q.setResolutionScale(c.playerScale);
    EXPECT_EQ(q.resolutionScale(), c.stored);
    EXPECT_FLOAT_EQ(q.worldScale(false), c.gpu);
    EXPECT_FLOAT_EQ(q.worldScale(true), c.software);
  }
}

TEST_F(SettingsTest, FogVisibilityIsLinearBetweenStartAndEnd) {
  RenderSettings& r = RenderSettings::of(engine);
  EXPECT_EQ(&r, &RenderSettings::of(engine));
  r.fogStartDistance = 10.0f;
  r.fogEndDistance = 30.0f;
  EXPECT_EQ(r.fogVisibility(100.0f), 1.0f) << "fog is off";
  r.fog = true;
  EXPECT_EQ(r.fogVisibility(5.0f), 1.0f);
  // The share of the range still ahead is (30 - 15) / (30 - 10) = 0.75.
  EXPECT_FLOAT_EQ(r.fogVisibility(15.0f), 0.75f);
  EXPECT_EQ(r.fogVisibility(30.0f), 0.0f);
  EXPECT_EQ(r.fogVisibility(300.0f), 0.0f);
  // With start and end equal there is no range to divide by, so visibility becomes a step: 1
  // before the distance and 0 beyond it.
  r.fogEndDistance = r.fogStartDistance;
  EXPECT_EQ(r.fogVisibility(9.0f), 1.0f);
  EXPECT_EQ(r.fogVisibility(11.0f), 0.0f);
}

TEST_F(SettingsTest, AmbientBlendsSkyEquatorAndGroundByTheNormal) {
  RenderSettings& r = RenderSettings::of(engine);
  r.ambientSkyColor = {0, 0, 1, 1};
  r.ambientEquatorColor = {0, 1, 0, 1};
  r.ambientGroundColor = {1, 0, 0, 1};
  // The normal has length 5, yet the result is the plain sky colour, so only its direction counts.
  EXPECT_EQ(r.ambientFor({0, 5, 0}), glm::vec4(0, 0, 1, 1));
  EXPECT_EQ(r.ambientFor({1, 0, 0}), glm::vec4(0, 1, 0, 1));
  EXPECT_EQ(r.ambientFor({0, -1, 0}), glm::vec4(1, 0, 0, 1));
  // A zero normal has no direction and gets the equator colour.
  EXPECT_EQ(r.ambientFor({0, 0, 0}), glm::vec4(0, 1, 0, 1));
}

}  // namespace
}  // namespace rh::media_test
