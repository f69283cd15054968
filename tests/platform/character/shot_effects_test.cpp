// What a shot looks like: flash on the weapon, smoke, a case thrown to the right, a tracer for
// automatic weapons stretched to the shot, an impact by surface, and the view's kick; and the
// walker's kick settling and footsteps.

#include "platform/character/shot_effects.h"

#include <string>
#include <vector>

#include "character_test_scene.h"
#include "platform/media/audio_source.h"
#include "platform/physics/rigidbody.h"

namespace rh::character_test {
namespace {

// Fires the player's weapons and checks what each shot leaves in the scene, then how the view's
// kick settles and when footsteps sound. The effects component is given tagged originals, and a
// test finds what a shot produced by looking for objects with the same tag that are not originals.
// The kind of weapon decides on flash, case and tracer, and the thing that was hit decides on the
// impact. The last two tests turn to the walker, which holds the kick and counts the steps.
class ShotEffectsTest : public CharacterScene {
 protected:
  void SetUp() override {
    addFloor();
    wall = &addBox("Wall", {0, 1.5f, 10}, {20, 3, 0.5f});
    wall->setLayer(23);
    rig = addPlayer();
    effects = rig.root->addComponent<ShotEffects>();
    effects->muzzleFlash = original("Flash");
    effects->muzzleSmoke = original("Smoke");
    effects->tracer = original("Tracer");
    // A length of 1 along z makes the scale of a stretched copy equal to its length in metres,
    // which the tracer check relies on.
    effects->tracer->transform().setLocalScale({0.02f, 0.02f, 1.0f});
    effects->shellCase = original("Shell");
    // The copies need a body of their own, as the thrown case is judged by its velocity.
    effects->shellCase->addComponent<Rigidbody>();
    effects->characterImpact = original("Blood");
    effects->defaultImpact = original("Dust");
    // The two lists go together by position: a hit on layer 23, the wall's, leaves Plaster.
    // Surfaces on other layers fall back to defaultImpact.
    effects->impactLayers = {23};
    effects->impactEffects = {original("Plaster")};
    engine.frame(kDt);
  }
  // Originals are parked far below the floor; copies keep their tag, which is their name.
  SceneObject* original(const std::string& name) {
    SceneObject& o = engine.createObject(name);
    o.setTag(name);
    o.transform().setPosition({0, -50, 0});
    // Remembered because the tag alone cannot tell an original from its copies.
    originals.push_back(&o);
    return &o;
  }
  // Returns the objects that carry the tag, less the originals; the list is empty if no shot has
  // made such an effect.
  std::vector<SceneObject*> copies(const std::string& name) {
    std::vector<SceneObject*> found;
    engine.findAllWithTag(name, found);
    std::erase_if(found, [&](SceneObject* o) {
      return std::find(originals.begin(), originals.end(), o) != originals.end();
    });
    return found;
  }
  // No frame follows the shot, so the effects that tests count straight afterwards have to be
  // created within fire() itself.
  void fireAt(Weapon* w, glm::vec3 point) {
    aimAt(rig, point);
    ASSERT_TRUE(w->fire());
  }

  PlayerRig rig;
  SceneObject* wall = nullptr;
  ShotEffects* effects = nullptr;
  std::vector<SceneObject*> originals;
};

TEST_F(ShotEffectsTest, AnAutomaticShotFlashesSmokesEjectsTracesAndMarksTheWall) {
  fireAt(rig.rifle, {0, kEyeHeight, 10});
  ASSERT_EQ(copies("Flash").size(), 1u);
  EXPECT_EQ(copies("Flash")[0]->parent(), &rig.rifle->object()) << "the flash rides the gun";
  EXPECT_EQ(copies("Smoke").size(), 1u);
  const std::vector<SceneObject*> tracers = copies("Tracer");
  ASSERT_EQ(tracers.size(), 1u);
  const float length = tracers[0]->transform().localScale().z;
  // The tracer runs from the muzzle, not from the camera that aims the shot, to the point that was
  // hit. The wall is centred at z = 10 and 0.5 deep, so that point is at 9.75.
  EXPECT_NEAR(length, glm::length(rig.rifle->lastShot().to - ShotEffects::muzzleOf(*rig.rifle)),
              1e-3f);
  EXPECT_NEAR(rig.rifle->lastShot().to.z, 9.75f, 0.01f) << "the wall's near face";
  ASSERT_EQ(copies("Plaster").size(), 1u) << "the wall's own surface";
  EXPECT_TRUE(copies("Dust").empty());
  ASSERT_EQ(copies("Shell").size(), 1u);
  const glm::vec3 v = copies("Shell")[0]->getComponent<Rigidbody>()->velocity();
  EXPECT_GT(glm::dot(v, rig.rifle->transform().right()), 1.0f) << "thrown to the right";
}

TEST_F(ShotEffectsTest, ImpactsFollowTheSurfaceAndSingleShotsHaveNoTracer) {
  const NpcRig npc = addNpc({2, 0, 5});
  SceneObject& crate = addBox("Crate", {-2, 1, 5}, {0.5f, 0.5f, 0.5f});
  engine.frame(kDt);
  struct Case {
    const char* what;
    glm::vec3 at;
    const char* effect;
  };
  const Case cases[] = {{"character", {2, 0.8f, 5}, "Blood"},
                        {"crate", {-2, 1, 5}, "Dust"},
                        {"wall", {0, 2.5f, 10}, "Plaster"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    npc.health->hitPoints = 1000;
    engine.runFrames(40, kDt);
    // Counted before and after, because effects of earlier shots may still be in the scene.
    const size_t before = copies(c.effect).size();
    // Fires whichever weapon is in hand; the other one's object is inactive.
    fireAt(rig.pistol->object().activeSelf() ? rig.pistol : rig.rifle, c.at);
    EXPECT_EQ(copies(c.effect).size(), before + 1);
  }
  (void)crate;
  rig.list->selectWeapon(1);
  engine.frame(kDt);
  const size_t tracers = copies("Tracer").size();
  fireAt(rig.pistol, {0, 2.5f, 10});
  EXPECT_EQ(copies("Tracer").size(), tracers) << "single shots leave no tracer";
  // One from the wall row, fired a single frame before the weapon change, and one from the pistol.
  EXPECT_EQ(copies("Plaster").size(), 2u);
}

// The special magazine size is what makes the rifle a blade. Its range is raised to 20 so that it
// reaches the wall, whose face is at 9.75.
TEST_F(ShotEffectsTest, ABladeMarksWhatItHitsButNeitherFlashesNorEjects) {
  rig.rifle->magazineSize = rig.rifle->ammoInMagazine = Weapon::kBladeMagazine;
  rig.rifle->range = 20;
  fireAt(rig.rifle, {0, kEyeHeight, 10});
  EXPECT_EQ(copies("Plaster").size(), 1u);
  EXPECT_TRUE(copies("Flash").empty());
  EXPECT_TRUE(copies("Shell").empty());
  EXPECT_TRUE(copies("Tracer").empty());
}

TEST_F(ShotEffectsTest, EachShotKicksTheViewUpAndItSettlesBack) {
  rig.rifle->recoilKick = 2.0f;
  engine.frame(kDt);
  const glm::vec3 level = rig.camera->transform().forward();
  ASSERT_TRUE(rig.rifle->fire());
  EXPECT_FLOAT_EQ(rig.walker->kick(), 2.0f);
  // Tilting a level view up by 2 degrees raises forward.y by sin 2°, about 0.035, so 0.03 is
  // passed only if the whole kick reaches the camera at once.
  EXPECT_GT(rig.camera->transform().forward().y, level.y + 0.03f) << "the view points higher";
  engine.runFrames(30, kDt);
  // An exact comparison: the kick must end at zero, not merely come close to it. It is kept apart
  // from the pitch, so the player's own aim comes back unchanged.
  EXPECT_EQ(rig.walker->kick(), 0.0f);
  EXPECT_NEAR(rig.camera->transform().forward().y, level.y, 1e-4f);
  EXPECT_FLOAT_EQ(rig.walker->pitch(), 0.0f) << "the player's own pitch is untouched";
}

TEST_F(ShotEffectsTest, FootstepsSoundOncePerStepWalkedOnTheGround) {
  rig.walker->footstepSound = AudioClip::makeNamed("footstep");
  rig.walker->stepLength = 1.5f;
  AudioSource* source = rig.root->addComponent<AudioSource>();
  engine.runFrames(10, kDt);
  EXPECT_EQ(rig.walker->footsteps(), 0) << "standing still makes no steps";
  input.setAxis("Vertical", 1.0f);
  // A step counts each time another 1.5 m is complete, so 3.25 m makes two and the third would
  // come at 4.5 m.
  engine.runFrames(66, kDt);  // 3.25 m at the walking speed of 3 m/s
  EXPECT_NEAR(rig.walker->distanceWalked(), 3.25f, 0.06f);
  EXPECT_NEAR(rig.walker->moveSpeed(), rig.walker->walkSpeed, 1e-3f);
  EXPECT_EQ(rig.walker->footsteps(), 2) << "at 1.5 and 3 m";
  EXPECT_TRUE(source->isPlaying());
  input.setAxis("Vertical", 0.0f);
  engine.runFrames(60, kDt);
  EXPECT_EQ(rig.walker->moveSpeed(), 0.0f);
  EXPECT_EQ(rig.walker->footsteps(), 2);
  // In the air no steps are counted.
  rig.root->transform().setPosition({0, 30, 0});
  input.setAxis("Vertical", 1.0f);
  // Half a second of falling covers only about 1.2 m, so the player is still far above the floor
  // throughout.
  engine.runFrames(30, kDt);
  EXPECT_EQ(rig.walker->footsteps(), 2);
}

}  // namespace
}  // namespace rh::character_test
