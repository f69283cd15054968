// The player controller: speed from any stick deflection, sprint rules, the jump interval, fall
// damage, the readout and the pain overlay, regeneration, the crouch head-room test and the
// ladder.

#include "platform/ui/raw_image.h"
#include "platform/ui/text.h"
#include "player/ladder_volume.h"
#include "rig_test_scene.h"

namespace game::rig_test {
namespace {

// Drives the player controller frame by frame in a small built scene and checks speed, sprint,
// jumping, fall damage, health display, crouching, death and the ladder. Each test starts from a
// rig standing on the floor, sets controller fields or presses virtual buttons and axes, advances
// the engine, then reads the mover, the camera or the controller's own fields. Nothing takes
// effect until frames run, so the length of each wait is part of the test. Tests that compare
// exact health set regen to 0 or check before another frame passes.
class PlayerController : public RigScene {
 protected:
  // The floor must exist before the rig, and the 0.2 s (12 frames) lets the capsule settle, so
  // tests begin with a grounded player.
  void SetUp() override {
    addFloor();
    rig = addRig();
    pc = rig.controller;
    run(0.2);
  }
  // Leaves out the vertical part, so gravity or a jump cannot disturb the speed checks.
  float horizontalSpeed() const {
    const glm::vec3 v = rig.mover->velocity();
    return glm::length(glm::vec2(v.x, v.z));
  }
  Rig rig;
  playercontroller* pc = nullptr;
};

TEST_F(PlayerController, AnyStickDeflectionMovesAtFullSpeedAndOnlyZeroStops) {
  struct Case {
    float h, v;
    float speed;
  };
  // The diagonal case (-0.3, 0.3) expects 4 as well: the direction is normalised, so neither the
  // deflection nor a second axis changes the speed.
  const Case cases[] = {{0, 0.1f, 4}, {0.1f, 0, 4}, {-0.3f, 0.3f, 4}, {0, 1, 4}, {0, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.h << ", " << c.v);
    input().setAxis("Horizontal", c.h);
    input().setAxis("Vertical", c.v);
    run(0.3);
    EXPECT_NEAR(horizontalSpeed(), c.speed, 0.05);
  }
}

TEST_F(PlayerController, SprintNeedsFire2ForwardMotionAndStanding) {
  struct Case {
    const char* name;
    float h, v;
    bool crouched;
    bool running;
    float speed;
  };
  const Case cases[] = {
      {"forwards", 0, 1, false, true, 8},
      {"backwards", 0, -1, false, false, 4},
      {"sideways", 1, 0, false, false, 4},
      {"crouched forwards", 0, 1, true, false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Crouch is a toggle, so it is tapped only when the current stance differs from the one the
    // case wants.
    if (pc->crouching != c.crouched) {
      tap("Crouch");
      run(0.1);
    }
    ASSERT_EQ(pc->crouching, c.crouched);
    hold("Fire2");
    input().setAxis("Horizontal", c.h);
    input().setAxis("Vertical", c.v);
    run(0.4);
    EXPECT_EQ(pc->running, c.running);
    EXPECT_NEAR(horizontalSpeed(), c.speed, 0.1);
    // Releasing everything and waiting 0.3 s brings the player to rest, so one case's speed does
    // not leak into the next.
    letGo("Fire2");
    input().setAxis("Horizontal", 0);
    input().setAxis("Vertical", 0);
    run(0.3);
  }
}

TEST_F(PlayerController, HeldJumpJumpsAgainOnlyTheIntervalAfterLanding) {
  run(1.2);  // past the first jump time
  std::vector<double> takeOffs;
  bool wasGrounded = true;
  hold("Jump");
  for (int i = 0; i < 6 * 60; ++i) {
    engine.frame(kDt);
    const bool grounded = rig.mover->isGrounded();
    // A take-off is the frame where grounded turns to not grounded; counting airborne frames would
    // record one jump many times.
    if (wasGrounded && !grounded) takeOffs.push_back(engine.time().gameTime);
    wasGrounded = grounded;
  }
  letGo("Jump");
  ASSERT_GE(takeOffs.size(), 2u);
  // A jump of 2 m/s against 20 m/s² lasts 0.2 s; the next may come 1.5 s after landing.
  for (size_t i = 1; i < takeOffs.size(); ++i) {
    // From take-off to take-off is 0.2 s of flight plus the 1.5 s wait, so 1.7 s, accepted from
    // 1.65 to 1.8 s to allow for whole frames.
    EXPECT_GE(takeOffs[i] - takeOffs[i - 1], 1.5 + 0.2 - 0.05);
    EXPECT_LE(takeOffs[i] - takeOffs[i - 1], 1.5 + 0.2 + 0.1);
  }
}

// Damage is air time × falldamage × 2: 3.0 s × 10 × 2 = 60. The 1.9 s fall would cost 38 by that
// formula but must cost nothing, which places the threshold above it.
TEST_F(PlayerController, FallsLongerThanTheThresholdHurtByAirTimeTimesFactorTimesTwo) {
  struct Case {
    float seconds;  // of free fall at 20 m/s²
    float damage;
  };
  const Case cases[] = {{1.9f, 0.0f}, {3.0f, 60.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.seconds);
    pc->falldamage = 10;
    pc->regen = 0;
    pc->hitpoints = 1000;
    // The drop height comes from ½·g·t²: 1.9 s needs 36.1 m and 3.0 s needs 90 m.
    rig.player->transform().setPosition({0, 0.5f * 20 * c.seconds * c.seconds, 0});
    // Clears any speed left from before, so the fall starts from rest and lasts the intended time.
    pc->moveDirection = glm::vec3(0.0f);
    // The mover still reports the old ground contact right after being moved, so the test waits
    // for it to go airborne first; otherwise the landing wait would end at once.
    ASSERT_TRUE(runUntil([&] { return !rig.mover->isGrounded(); }, 1));
    ASSERT_TRUE(runUntil([&] { return rig.mover->isGrounded(); }, 10));
    EXPECT_NEAR(1000 - pc->hitpoints, c.damage, 1.5);
    run(0.5);
  }
}

TEST_F(PlayerController, TheReadoutShowsTenthsRoundedHalvesToEven) {
  rh::SceneObject& hud = engine.createObject("Health");
  rh::Text* text = hud.addComponent<rh::Text>();
  pc->healthtext = text;
  pc->regen = 0;
  struct Case {
    float hitpoints;
    const char* shown;
  };
  // Health is shown divided by ten: 505 gives 50.5 and rounds to 50, 515 gives 51.5 and rounds to
  // 52, and -25 gives -2.5 and rounds to -2.
  const Case cases[] = {{1000, "100"}, {505, "50"}, {515, "52"},
                        {500, "50"},   {4, "0"},    {-25, "-2"}};
  for (const Case& c : cases) {
    pc->hitpoints = c.hitpoints;
    engine.frame(kDt);
    EXPECT_EQ(text->text, c.shown) << c.hitpoints;
  }
}

TEST_F(PlayerController, ThePainOverlayFollowsLostHealthOutOfAFixedThousand) {
  rh::SceneObject& hud = engine.createObject("Pain");
  rh::RawImage* overlay = hud.addComponent<rh::RawImage>();
  overlay->colour.a = 1.0f;
  pc->painflashtexture = overlay;
  pc->regen = 0;
  // With a maximum of 2000, health of 1000 would give a half-opaque overlay if maxhitpoints were
  // the divisor; the clear overlay shows that 1000 is fixed.
  pc->maxhitpoints = 2000;
  pc->hitpoints = 1000;
  run(3);
  EXPECT_NEAR(overlay->colour.a, 0.0f, 0.01f) << "full health out of 1000 is a clear overlay";
  pc->hitpoints = 500;
  engine.frame(kDt);
  engine.frame(kDt);  // the fade started on the last frame has run one frame
  // The target alpha is 0.5 and the fade takes 0.5 s, so one frame of 1/60 s reaches about 0.017.
  EXPECT_NEAR(overlay->colour.a, 0.5f * static_cast<float>(kDt) / 0.5f, 0.005f);
  run(3);
  EXPECT_NEAR(overlay->colour.a, 0.5f, 0.01f);
}

// Healing is added whenever health is below the ceiling, without clamping the sum: 999.5 + 100/60
// gives about 1001.17, which then stays.
TEST_F(PlayerController, RegenerationStopsAtTheCeilingButMayPassItByOneFrame) {
  pc->hitpoints = 999.5f;
  engine.frame(kDt);
  EXPECT_NEAR(pc->hitpoints, 999.5f + 100 * kDt, 1e-3) << "no clamp";
  run(1);
  EXPECT_NEAR(pc->hitpoints, 999.5f + 100 * kDt, 1e-3) << "above the ceiling: no more";
}

TEST_F(PlayerController, PainSoundsNeverRepeatAndFewerThanTwoAreSafe) {
  pc->myAudioSource2 = rig.player->addComponent<rh::AudioSource>();
  // No clips, one clip and several take different paths; with none, only the health loss is
  // checked.
  for (int count : {0, 1, 3}) {
    SCOPED_TRACE(count);
    pc->hurtsounds.clear();
    for (int i = 0; i < count; ++i)
      pc->hurtsounds.push_back(sound("pain-" + std::to_string(i), 0.01f));
    std::shared_ptr<rh::AudioClip> previous;
    for (int hit = 0; hit < 8; ++hit) {
      // Health is reset before each hit because regeneration runs during the wait below, and 990
      // is checked before any frame passes.
      pc->hitpoints = 1000;
      pc->Damage(10);
      EXPECT_FLOAT_EQ(pc->hitpoints, 990);
      const auto& played = pc->myAudioSource2->clip;
      if (count >= 2) {
        EXPECT_NE(played, previous) << "hit " << hit;
      } else if (count == 1) {
        EXPECT_EQ(played, pc->hurtsounds[0]);
      }
      previous = played;
      run(0.05);
    }
  }
}

// Damage of 30 gives a kick of 10, scaled by the last frame's delta time and by 20, about 3.33 at
// 60 frames a second.
TEST_F(PlayerController, DamageKicksTheViewByAThirdThroughTheRecoil) {
  const float before = rig.recoil->pitch;
  pc->Damage(30);
  EXPECT_NEAR(rig.recoil->pitch - before, 10 * engine.deltaTime() * 20, 1e-4);
}

TEST_F(PlayerController, CrouchingAndStandingNeedHeadRoom) {
  tap("Crouch");
  run(0.1);
  ASSERT_TRUE(pc->crouching) << "open sky: crouches";
  EXPECT_FLOAT_EQ(rig.mover->height(), 1.0f);
  // The box is 0.2 m thick around y = 1.6, so its underside is at 1.5 m: above the 1 m crouched
  // capsule but too low for the 2 m standing one.
  addBox("Ceiling", {0, 1.6f, 0}, {4, 0.2f, 4});
  run(0.1);
  tap("Crouch");
  run(0.1);
  EXPECT_TRUE(pc->crouching) << "a ceiling within 2.2 m: stays down";
  run(2);
  // The camera needs time to settle from its standing height of 1.75 m to 0.9 m, hence the 2 s
  // wait.
  EXPECT_NEAR(rig.camera->transform().localPosition().y, 0.9f, 0.02f);
}

TEST_F(PlayerController, DeathReplacesThePlayerWithTheDeadTemplate) {
  rh::SceneObject& dead = addTemplate("DeadPlayer");
  pc->Deadplayer = &dead;
  pc->hitpoints = 5;
  pc->Damage(10);
  engine.frame(kDt);
  engine.frame(kDt);
  EXPECT_EQ(engine.find(game::thrower::kPlayerObjectName), nullptr);
  EXPECT_NE(engine.find("DeadPlayer"), nullptr);
}

TEST_F(PlayerController, TheLadderVolumeCarriesThePlayerUpAndHidesTheWeapons) {
  rh::SceneObject& ladder = engine.createObject("Ladder");
  ladder.transform().setPosition({0, 3, 0.6f});  // the rungs ahead, along +z
  auto* box = ladder.addComponent<rh::BoxCollider>();
  // Centred at y = 3 and z = 0.6, the volume spans 0 to 6 m in height and 0 to 1.2 m in z, so the
  // player at the origin already overlaps it.
  box->setSize({1.2f, 6, 1.2f});
  box->setTrigger(true);
  ladder.addComponent<LadderVolume>();
  run(2.0);  // past the jump interval that follows the first airborne frames
  ASSERT_TRUE(pc->climbladder);
  input().setAxis("Vertical", 1);
  hold("Jump");
  run(0.3);
  letGo("Jump");
  run(0.7);
  EXPECT_TRUE(rig.selector->hideWeapons);
  EXPECT_TRUE(rig.rotation->climbing);
  // The climb lasts 1 s in all, so 2 m/s would give about 2 m; 1.2 m leaves room for a slow start.
  EXPECT_GT(rig.player->transform().position().y, 1.2f) << "2 m/s up the ladder";
  input().setAxis("Vertical", 0);
}

}  // namespace
}  // namespace game::rig_test
