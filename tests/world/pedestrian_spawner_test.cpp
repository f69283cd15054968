// The pedestrian spawner: timing, where copies appear, and how they are dressed and set walking.

#include "world/pedestrian_spawner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <glm/gtc/quaternion.hpp>
#include <set>
#include <string>
#include <vector>

#include "platform/appearance/character_appearance.h"
#include "platform/engine/engine.h"
#include "platform/log/log.h"
#include "platform/math/random.h"
#include "platform/media/animator.h"
#include "platform/media/material.h"
#include "platform/media/mesh_renderer.h"

namespace game {
namespace {

// Steps a spawner in a small engine of its own and checks when copies appear, where they stand and
// which way they face, and how they look and walk. The fixture makes one turned spawner, and each
// test fills its character list from addTemplate before calling run. After each frame, run records
// the new copies together with the index and the wait the spawner then holds, and the tests
// compare these records with the copies. A copy is any object with an Animator that is not in the
// template list, so templates have to be made through addTemplate.
constexpr double kDt = 0.125;  // exact in binary, so counted time has no rounding
constexpr float kDeviation = 30.0f;

// The numbers are read just after the frame in which the copy appeared. So coin is the index that
// chose this copy, while randomTimeAfter is the wait until the next copy, not the wait that came
// before this one.
struct Spawned {
  rh::SceneObject* object = nullptr;
  int frame = 0;
  int coin = 0;
  float randomTimeAfter = 0.0f;
};

class SpawnerTest : public ::testing::Test {
 protected:
  SpawnerTest() {
    // The generator is global, so without a fixed seed the draws would depend on what ran before
    // this test.
    rh::Random::global().seed(1234);
    rh::SceneObject& at = engine.createObject("Spawner");
    // Off the origin and turned 90 degrees, so the spawner's right axis lies along world Z. Code
    // that mixed up world and local axes would put copies where the side checks fail.
    at.transform().setPosition({5, 0, 2});
    at.transform().setEulerAngles({0, 90, 0});
    spawner = at.addComponent<SPAWNER>();
    spawner->deviation = kDeviation;
  }

  // A pedestrian template: a body with its own material and an animator with both walks.
  rh::SceneObject& addTemplate(int index, bool withAppearance = true) {
    rh::SceneObject& t = engine.createObject("Pedestrian" + std::to_string(index));
    // Far from the spawner: a copy that kept its template's place would fail the position checks.
    t.transform().setPosition({100, 0, 0});
    rh::Animator* animator = t.addComponent<rh::Animator>();
    animator->states = {"Idle", "TPF_walk", "TPM_walk"};
    rh::SceneObject& body = engine.createObject("Body", &t);
    body.addComponent<rh::MeshRenderer>()->materials = {rh::Material::makeNamed("Skin")};
    if (withAppearance) t.addComponent<rh::CharacterAppearance>();
    // This entry keeps the template itself from being counted as a copy in currentCopies.
    templates.push_back(&t);
    return t;
  }

  // Runs frames, noting every copy on the frame it appears.
  void run(int frames) {
    // Looking after each single frame gives the exact frame of a copy's appearance. Copies are
    // told apart by address, which works because no test here destroys one.
    for (int i = 0; i < frames; ++i) {
      engine.frame(kDt);
      ++frame;
      for (rh::SceneObject* o : currentCopies()) {
        const bool known = std::any_of(spawned.begin(), spawned.end(),
                                       [&](const Spawned& s) { return s.object == o; });
        if (!known) spawned.push_back({o, frame, spawner->coin, spawner->randomTime});
      }
    }
  }

  std::vector<rh::SceneObject*> currentCopies() const {
    std::vector<rh::SceneObject*> out;
    std::vector<rh::Animator*> animators;
    engine.findComponents(animators);
    for (rh::Animator* a : animators) {
      rh::SceneObject* o = &a->object();
      if (std::find(templates.begin(), templates.end(), o) == templates.end()) out.push_back(o);
    }
    return out;
  }

  rh::Engine engine;
  SPAWNER* spawner = nullptr;
  std::vector<rh::SceneObject*> templates;
  std::vector<Spawned> spawned;
  int frame = 0;
};

TEST_F(SpawnerTest, FirstOnTheSecondFrameThenEveryOneToThreeSeconds) {
  for (int i = 0; i < 8; ++i) spawner->characters.emplace_back(&addTemplate(i));
  run(1);
  EXPECT_TRUE(spawned.empty());
  run(400);  // 50 s
  ASSERT_FALSE(spawned.empty());
  EXPECT_EQ(spawned.front().frame, 2);

  std::set<float> waits;
  for (size_t i = 1; i < spawned.size(); ++i) {
    // The wait that counts is the one drawn when the previous copy appeared. At 0.125 s a frame, 1
    // s is 8 frames, so the next copy comes 9 frames later; 2 s gives 17 and 3 s gives 25.
    const float wait = spawned[i - 1].randomTimeAfter;
    waits.insert(wait);
    // The counter restarts at one frame's time and must pass the wait, so one frame more.
    const int frames = static_cast<int>(std::lround(wait / kDt)) + 1;
    EXPECT_EQ(spawned[i].frame - spawned[i - 1].frame, frames) << "spawn " << i;
  }
  // The exact comparison of floats is intended: waits are whole seconds, and all three values have
  // to turn up.
  EXPECT_EQ(waits, (std::set<float>{1.0f, 2.0f, 3.0f}));
  std::set<int> coins;
  for (const Spawned& s : spawned) coins.insert(s.coin);
  EXPECT_EQ(coins.size(), 8u) << "every template is chosen now and then";
}

TEST_F(SpawnerTest, CopiesStandBesideTheSpawnerTurnedWithinTheDeviation) {
  for (int i = 0; i < 8; ++i) spawner->characters.emplace_back(&addTemplate(i));
  run(400);
  // This holds for any draw: even if each wait were 3 s, or 25 frames, the first copy on frame 2
  // leaves room for 398 / 25 = 15 more, making 16.
  ASSERT_GT(spawned.size(), 15u);
  const rh::Transform& at = spawner->transform();
  float widestSide = 0.0f, widestTurn = 0.0f;
  for (const Spawned& s : spawned) {
    const glm::vec3 offset = s.object->transform().position() - at.position();
    // The offset is split in two: the dot product gives the signed distance along the right axis,
    // and what remains after taking that away must be nothing.
    const float side = glm::dot(offset, at.right());
    EXPECT_LE(std::abs(side), 1.0f + 1e-4f);
    EXPECT_LT(glm::length(offset - at.right() * side), 1e-4f) << "only along the right axis";
    // Undoing the spawner's own rotation leaves just the random turn, so its 90 degrees do not
    // count against the deviation.
    const glm::quat turn = glm::inverse(at.rotation()) * s.object->transform().rotation();
    EXPECT_LT(glm::length(turn * glm::vec3(0, 1, 0) - glm::vec3(0, 1, 0)), 1e-4f)
        << "a turn about the vertical axis only";
    const glm::vec3 facing = turn * glm::vec3(0, 0, 1);
    // Measured from straight ahead: a facing of (0, 0, 1) gives 0 degrees and (0.5, 0, 0.866)
    // gives 30.
    const float degrees = glm::degrees(std::atan2(facing.x, facing.z));
    EXPECT_LE(std::abs(degrees), kDeviation + 1e-3f);
    widestSide = std::max(widestSide, std::abs(side));
    widestTurn = std::max(widestTurn, std::abs(degrees));
  }
  // Lower bounds as well, since copies that all stood in the middle facing straight ahead would
  // pass the checks above.
  EXPECT_GT(widestSide, 0.5f);
  EXPECT_GT(widestTurn, kDeviation / 2);
}

TEST_F(SpawnerTest, FemaleTemplatesWalkTheFemaleWalkAndMaleTheMale) {
  for (int i = 0; i < 8; ++i) spawner->characters.emplace_back(&addTemplate(i));
  run(400);
  std::set<int> seenFemale, seenMale;
  for (const Spawned& s : spawned) {
    const auto* look = s.object->getComponent<rh::CharacterAppearance>();
    ASSERT_NE(look, nullptr);
    EXPECT_TRUE(look->isReady());
    EXPECT_TRUE(look->isFixed());
    // The eight templates are built alike, so the walk can come from the index alone: 0 to 3 take
    // the female walk, 4 to 7 the male.
    const std::string expected = s.coin < 4 ? "TPF_walk" : "TPM_walk";
    EXPECT_EQ(s.object->getComponent<rh::Animator>()->currentState(), expected)
        << "template " << s.coin;
    (s.coin < 4 ? seenFemale : seenMale).insert(s.coin);
    // Dressed in a look of its own; the template keeps the shared material.
    const auto* body = s.object->getComponentInChildren<rh::MeshRenderer>();
    EXPECT_TRUE(body->materials[0]->isInstance());
  }
  EXPECT_FALSE(seenFemale.empty());
  EXPECT_FALSE(seenMale.empty());
  // Dressing a copy must not reach back into its template, whose material stays shared and white.
  for (rh::SceneObject* t : templates) {
    const auto* body = t->getComponentInChildren<rh::MeshRenderer>();
    EXPECT_FALSE(body->materials[0]->isInstance());
    EXPECT_EQ(body->materials[0]->color, glm::vec4(1.0f));
    const std::string& state = t->getComponent<rh::Animator>()->currentState();
    EXPECT_TRUE(state != "TPF_walk" && state != "TPM_walk") << "the template itself never walks";
  }
}

TEST_F(SpawnerTest, CopiesWithoutAppearanceKeepTheTemplateLookAndStandStill) {
  rh::SceneObject& plain = addTemplate(0, /*withAppearance=*/false);
  // The same template fills all eight places, so whichever index is drawn, the copy has no
  // appearance component.
  for (int i = 0; i < 8; ++i) spawner->characters.emplace_back(&plain);
  const auto* templateBody = plain.getComponentInChildren<rh::MeshRenderer>();
  run(40);
  ASSERT_FALSE(spawned.empty());
  for (const Spawned& s : spawned) {
    EXPECT_EQ(s.object->getComponent<rh::Animator>()->currentState(), "Idle");
    EXPECT_EQ(s.object->getComponentInChildren<rh::MeshRenderer>()->materials[0],
              templateBody->materials[0]);
  }
}

TEST_F(SpawnerTest, AMissingTemplateWarnsAndKeepsTheRhythm) {
  spawner->characters.emplace_back(&addTemplate(0));
  // Two kinds of gap are covered: index 1 holds a null reference, and 2 to 7 lie past the end of
  // the list.
  spawner->characters.emplace_back(nullptr);  // the rest of the eight are missing
  rh::ScopedLogCapture log;
  run(400);
  EXPECT_TRUE(log->containsSubstring("no character template at index"));
  for (const auto& e : log->entries()) EXPECT_NE(e.level, rh::LogLevel::Error) << e.text;
  for (const Spawned& s : spawned) EXPECT_EQ(s.coin, 0);
  // The counter may pass the longest wait by one frame, which makes 3.125 s the limit.
  EXPECT_LE(spawner->timeCounter, 3.0f + kDt) << "the timer still restarts after a miss";
}

TEST_F(SpawnerTest, FrozenGameSpawnsNothing) {
  for (int i = 0; i < 8; ++i) spawner->characters.emplace_back(&addTemplate(i));
  // Two frames are enough for the first copy, so the spawner is known to be running before time
  // stops.
  run(2);
  const size_t before = spawned.size();
  engine.setTimeScale(0.0f);
  // At normal speed these 200 frames would be 25 s, far beyond the longest wait of 3 s.
  run(200);
  EXPECT_EQ(spawned.size(), before);
}

}  // namespace
}  // namespace game
