// The season of the outdoor world: what each season sets, when it is applied after a scene
// starts, and what an unknown season does (nothing but being stored).

#include "level/select_enviornment.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/engine/engine.h"
#include "platform/engine/scene_object.h"
#include "platform/media/material.h"
#include "platform/media/render_settings.h"
#include "platform/media/terrain.h"
#include "platform/store/key_value_store.h"

namespace game {
namespace {

// The 0.1 s wait before a stored season is applied equals five of these frames, so a run of three
// frames ends before it and a run of eight ends after it.
constexpr double kFrame = 0.02;

std::shared_ptr<rh::Material> material(const std::string& name, glm::vec4 colour) {
  auto m = rh::Material::makeNamed("season-test/" + name);
  m->color = colour;
  return m;
}

class SeasonTest : public ::testing::Test {
 protected:
  // A season component wired like the scene's: one colour per seasonal source so copies show.
  SelectEnviornment& build() {
    rh::SceneObject& o = engine.createObject("Environment");
    // The object is switched off before the component is added, so the fields below can be filled
    // while it is idle; start() switches it on once the wiring is complete.
    o.setActive(false);
    auto* s = o.addComponent<SelectEnviornment>();
    auto* t = engine.createObject("Terrain").addComponent<rh::Terrain>();
    s->terrain = t;
    // The tile sizes 1, 2 and 3 tell the three layer sets apart: the terrain's first layer shows
    // which set was copied to it.
    s->AutumnLayers = {rh::TerrainLayer{nullptr, glm::vec2(1.0f)}};
    s->SummerLayers = {rh::TerrainLayer{nullptr, glm::vec2(2.0f)}};
    s->WinterLayers = {rh::TerrainLayer{nullptr, glm::vec2(3.0f)}};
    // The shared bark starts at all zeros, a colour none of the three seasonal barks has, so a
    // match after apply() proves that a copy took place.
    s->TreeBark = material("TreeBark", glm::vec4(0.0f));
    s->TreeBarkAutumn = material("TreeBarkAutumn", {1, 0, 0, 1});
    s->TreeBarkSummer = material("TreeBarkSummer", {0, 1, 0, 1});
    s->TreeBarkSnow = material("TreeBarkSnow", {0, 0, 1, 1});
    s->CommonCliff = material("CommonCliff", glm::vec4(0.0f));
    s->AutumnCliff = material("AutumnCliff", {0.1f, 0, 0, 1});
    s->SummerCliff = material("SummerCliff", {0.2f, 0, 0, 1});
    s->WinterCliff = material("WinterCliff", {0.3f, 0, 0, 1});
    s->Shrubs = material("Shrubs", glm::vec4(1.0f));
    // The index in each of these lists is the season id: 0 autumn, 1 summer, 2 winter. The tests
    // look up the expected sky, shrub texture, leaves and light by that same id.
    for (int i = 0; i < 3; ++i) {
      s->ShrubsTextures.push_back(rh::Texture::makeNamed("season-test-shrub" + std::to_string(i)));
      s->LeafParticles.push_back(engine.createObject("Leaves" + std::to_string(i)));
      s->DirectionalLights.push_back(engine.createObject("Sun" + std::to_string(i)));
      s->Skybox.push_back(material("Sky" + std::to_string(i), glm::vec4(0.1f * i)));
    }
    s->SnowObjects = {engine.createObject("Snow0"), engine.createObject("Snow1")};
    return *s;
  }

  // Switches the component on, as a scene start does, and runs `seconds` of frames.
  void start(SelectEnviornment& s, double seconds) {
    s.object().setActive(true);
    // The small tolerance absorbs rounding in the repeated addition of 0.02, which could otherwise
    // add a frame: 0.06 gives three frames (t = 0, 0.02, 0.04) and 0.1 gives five.
    for (double t = 0; t < seconds - 1e-9; t += kFrame) engine.frame(kFrame);
  }

  rh::RenderSettings& render() { return rh::RenderSettings::of(engine); }

  rh::Engine engine;
};

// All three seasons are applied in turn to one component with no reset between them, so each later
// round also checks that the previous season's leaves and light were switched off.
TEST_F(SeasonTest, EachSeasonSetsItsLightFogSkyMaterialsAndObjects) {
  struct Case {
    int id;
    glm::vec4 sky;
    float ground, fogStart, fogEnd;
    glm::vec4 fogColour, bark;
    float layerTile;
  };
  // Each row's id doubles as the index into the season lists. The ground colour is a grey, so one
  // number stands for its red, green and blue.
  const Case cases[] = {
      {0,
       {0.8588235f, 0.6235294f, 0.4313726f, 1},
       0.8509804f,
       5,
       120,
       {0.4980392f, 0.5647059f, 0.454902f, 1},
       {1, 0, 0, 1},
       1},
      {1,
       {1, 0.8350204f, 0.3820755f, 1},
       0.6037736f,
       25,
       100,
       {0.3140138f, 0.8897059f, 0.8569133f, 0.5019608f},
       {0, 1, 0, 1},
       2},
      {2,
       {0.4f, 0.5960785f, 0.7647059f, 1},
       0.8509804f,
       5,
       60,
       {0.345098f, 0.5803922f, 0.6431373f, 1},
       {0, 0, 1, 1},
       3},
  };
  SelectEnviornment& s = build();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    // apply() is called directly on a component that was not started, so neither the store nor the
    // 0.1 s wait plays a part here.
    s.apply(c.id);
    EXPECT_EQ(render().ambientSkyColor, c.sky);
    EXPECT_EQ(render().ambientGroundColor, glm::vec4(c.ground, c.ground, c.ground, 1));
    EXPECT_EQ(render().fogColor, c.fogColour);
    EXPECT_FLOAT_EQ(render().fogStartDistance, c.fogStart);
    EXPECT_FLOAT_EQ(render().fogEndDistance, c.fogEnd);
    EXPECT_EQ(render().skybox, s.Skybox[static_cast<size_t>(c.id)]);
    EXPECT_EQ(s.TreeBark->color, c.bark) << "the shared material took the season's colour";
    EXPECT_EQ(s.Shrubs->mainTexture, s.ShrubsTextures[static_cast<size_t>(c.id)]);
    ASSERT_EQ(s.terrain->layers.size(), 1u);
    EXPECT_FLOAT_EQ(s.terrain->layers[0].tileSize.x, c.layerTile);
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(s.LeafParticles[static_cast<size_t>(i)]->activeSelf(), i == c.id) << i;
      EXPECT_EQ(s.DirectionalLights[static_cast<size_t>(i)]->activeSelf(), i == c.id) << i;
    }
    EXPECT_EQ(s.SnowObjects[0]->activeSelf(), c.id == 2);
    EXPECT_EQ(s.SnowObjects[1]->activeSelf(), c.id == 2);
  }
  // The equator colour is not in the table because it does not differ by season; it is read once,
  // after winter, the last one applied.
  EXPECT_EQ(render().ambientEquatorColor, glm::vec4(0.509804f, 0.509804f, 0.509804f, 1));
}

TEST_F(SeasonTest, AFreshStoreGetsAutumnWrittenAndAppliedATenthOfASecondAfterTheStart) {
  ASSERT_FALSE(render().fog);
  SelectEnviornment& s = build();
  // Three frames: the missing key has already been written as 0 by now, while the look of the
  // season is still waiting.
  start(s, 0.06);
  EXPECT_EQ(engine.store().getInt("themeNumber", -1), 0);
  EXPECT_FALSE(render().fog) << "not before 0.1 s";
  EXPECT_NE(render().skybox, s.Skybox[0]);
  // The object is already on, so this call just adds five frames, 0.16 s in all, which passes the
  // 0.1 s mark.
  start(s, 0.1);
  EXPECT_TRUE(render().fog);
  EXPECT_EQ(render().skybox, s.Skybox[0]);
}

TEST_F(SeasonTest, AChosenSeasonIsAppliedAgainAtTheNextStart) {
  SelectEnviornment& first = build();
  start(first, 0.2);
  first.ChangeEnviornment1(2);
  EXPECT_EQ(render().skybox, first.Skybox[2]) << "at once";
  engine.destroy(first.object());
  engine.frame(kFrame);
  // The sky is cleared so that the match further down can come only from the second component
  // applying the stored season. The engine and its store live on across the two builds, which is
  // how the choice of 2 gets there.
  render().skybox = nullptr;

  SelectEnviornment& again = build();  // the scene loads again
  start(again, 0.2);
  EXPECT_EQ(engine.store().getInt("themeNumber", -1), 2);
  EXPECT_EQ(render().skybox, again.Skybox[2]);
  EXPECT_TRUE(again.SnowObjects[0]->activeSelf());
}

TEST_F(SeasonTest, AnUnknownSeasonIsStoredAndChangesNothingNowOrAtTheNextStart) {
  SelectEnviornment& s = build();
  start(s, 0.2);  // autumn
  const glm::vec4 sky = render().ambientSkyColor;
  s.ChangeEnviornment1(5);
  EXPECT_EQ(engine.store().getInt("themeNumber", -1), 5);
  EXPECT_EQ(render().ambientSkyColor, sky);
  EXPECT_EQ(render().skybox, s.Skybox[0]);
  EXPECT_TRUE(s.LeafParticles[0]->activeSelf());

  engine.destroy(s.object());
  engine.frame(kFrame);
  // Autumn had switched the fog on. With it off again, any season that switches it on at the next
  // start would show; it must stay off through fifteen frames, well past the 0.1 s wait.
  render().fog = false;
  SelectEnviornment& again = build();
  start(again, 0.3);
  EXPECT_FALSE(render().fog) << "nothing applied for id 5";
  EXPECT_EQ(engine.store().getInt("themeNumber", -1), 5);
}

TEST_F(SeasonTest, SummerAfterAutumnKeepsTheFogOnAndChangesItsColourAndDistances) {
  SelectEnviornment& s = build();
  s.apply(0);
  // Fog is off in a fresh engine, so this shows that autumn itself switches it on. The checks
  // after it then show summer leaving the switch alone while it changes the fog's colour and
  // distances.
  ASSERT_TRUE(render().fog);
  s.apply(1);
  EXPECT_TRUE(render().fog);
  EXPECT_FLOAT_EQ(render().fogStartDistance, 25.0f);
  EXPECT_FLOAT_EQ(render().fogEndDistance, 100.0f);
  EXPECT_FLOAT_EQ(render().fogColor.a, 0.5019608f);
  render().fog = false;  // the scene's own setting
  s.apply(2);
  EXPECT_FALSE(render().fog) << "winter leaves the fog switch as it is";
}

}  // namespace
}  // namespace game
