// Getting a character ready, randomising and fixing its look, and playing named animations.

#include "platform/appearance/character_appearance.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/log/log.h"
#include "platform/math/random.h"
#include "platform/media/animator.h"
#include "platform/media/clip_player.h"
#include "platform/media/material.h"
#include "platform/media/mesh_renderer.h"

namespace rh {
namespace {

// A primitive body: torso (group 0), two arms (group 1, limbs) and a head (group 2).
class AppearanceTest : public ::testing::Test {
 protected:
  // Plain pointers into the engine's scene, kept for the test's convenience. They do not follow an
  // object's destruction, so a destroyed part must not be touched through them.
  struct Body {
    SceneObject* root = nullptr;
    CharacterAppearance* look = nullptr;
    SceneObject* torso = nullptr;
    SceneObject* leftArm = nullptr;
    SceneObject* rightArm = nullptr;
    SceneObject* head = nullptr;
  };

  // Every part gets the same shared material, so recolouring it directly would show on all parts
  // and all bodies at once.
  SceneObject& addPart(const std::string& name, SceneObject& parent, glm::vec3 scale) {
    SceneObject& o = engine.createObject(name, &parent);
    o.transform().setLocalScale(scale);
    o.addComponent<MeshRenderer>()->materials = {shared};
    return o;
  }

  // Builds a body but leaves getReady() to the test, as some tests change the part list or palette
  // first and one checks what happens without it.
  Body addBody(const std::string& name) {
    Body b;
    b.root = &engine.createObject(name);
    b.torso = &addPart("Torso", *b.root, {0.5f, 0.7f, 0.3f});
    b.leftArm = &addPart("LeftArm", *b.root, {0.15f, 0.6f, 0.15f});
    b.rightArm = &addPart("RightArm", *b.root, {0.15f, 0.6f, 0.15f});
    b.head = &addPart("Head", *b.root, {0.25f, 0.25f, 0.25f});
    b.look = b.root->addComponent<CharacterAppearance>();
    // Each entry holds the part, its colour group and whether its size may vary. The arms share
    // group 1, so they have to match.
    b.look->parts = {
        {b.torso, 0, false}, {b.leftArm, 1, true}, {b.rightArm, 1, true}, {b.head, 2, false}};
    return b;
  }

  // Requires a MeshRenderer with at least one material; neither is checked.
  static glm::vec4 colourOf(const SceneObject& o) {
    return o.getComponent<MeshRenderer>()->materials[0]->color;
  }

  Engine engine;
  std::shared_ptr<Material> shared = Material::makeNamed("BodyPaint");
};

TEST_F(AppearanceTest, RandomiseRecoloursUniqueMaterialsAndMatchesPairedLimbs) {
  Body b = addBody("Walker");
  b.look->getReady();
  Random random(7);
  ASSERT_TRUE(b.look->randomise(random));

  // A part must hold its own instance of the material, otherwise its new colour would leak into
  // the other parts.
  for (SceneObject* part : {b.torso, b.leftArm, b.rightArm, b.head}) {
    const auto& m = part->getComponent<MeshRenderer>()->materials[0];
    EXPECT_NE(m, shared) << part->name();
    EXPECT_TRUE(m->isInstance()) << part->name();
  }
  EXPECT_EQ(shared->color, glm::vec4(1.0f)) << "the shared material is untouched";
  // One draw serves a whole group, so the arms agree exactly in colour and in scale, while
  // separate groups differ under this seed.
  EXPECT_EQ(colourOf(*b.leftArm), colourOf(*b.rightArm));
  EXPECT_NE(colourOf(*b.torso), colourOf(*b.leftArm));
  EXPECT_NE(colourOf(*b.torso), colourOf(*b.head));
  EXPECT_EQ(b.leftArm->transform().localScale(), b.rightArm->transform().localScale());
  EXPECT_EQ(b.torso->transform().localScale(), glm::vec3(0.5f, 0.7f, 0.3f)) << "not a limb";
}

TEST_F(AppearanceTest, TheSameSeedGivesTheSameLookAndAnotherSeedAnother) {
  Body a = addBody("A"), b = addBody("B"), c = addBody("C");
  for (Body* body : {&a, &b, &c}) body->look->getReady();
  // Each body draws from its own generator. With a shared one the second body would continue the
  // sequence and differ from the first.
  Random first(42), second(42), other(43);
  a.look->randomise(first);
  b.look->randomise(second);
  c.look->randomise(other);
  EXPECT_EQ(colourOf(*a.torso), colourOf(*b.torso));
  EXPECT_EQ(colourOf(*a.head), colourOf(*b.head));
  EXPECT_EQ(a.leftArm->transform().localScale(), b.leftArm->transform().localScale());
  EXPECT_NE(colourOf(*a.torso), colourOf(*c.torso));
  EXPECT_NE(a.leftArm->transform().localScale(), c.leftArm->transform().localScale());
}

TEST_F(AppearanceTest, LimbsStayWithinTheirRangesAndNeverCompound) {
  Body b = addBody("Walker");
  // Taken before getReady() and never updated, so each factor below is measured from the original
  // size. If rounds built on one another, two at 1.03 would already give 1.0609, and fifty would
  // drift out of the range.
  const glm::vec3 base = b.leftArm->transform().localScale();
  b.look->getReady();
  Random random(3);
  // Both start outside the expected range, so the first draw replaces them.
  float shortest = 10, longest = 0;
  for (int i = 0; i < 50; ++i) {
    b.look->randomise(random);
    const glm::vec3 factor = b.leftArm->transform().localScale() / base;
    EXPECT_GE(factor.y, b.look->minLength - 1e-5f);
    EXPECT_LE(factor.y, b.look->maxLength + 1e-5f);
    EXPECT_GE(factor.x, b.look->minThickness - 1e-5f);
    EXPECT_LE(factor.x, b.look->maxThickness + 1e-5f);
    // Thickness is a single factor for x and z, while length along y is drawn separately.
    EXPECT_FLOAT_EQ(factor.x, factor.z);
    shortest = std::min(shortest, factor.y);
    longest = std::max(longest, factor.y);
    const glm::vec4 colour = colourOf(*b.torso);
    // Checks red, green and blue; alpha is left out.
    for (int ch = 0; ch < 3; ++ch) {
      EXPECT_GE(colour[ch], 0.15f - 1e-5f);
      EXPECT_LE(colour[ch], 0.95f + 1e-5f);
    }
  }
  // Guards against a factor that hardly moves: over 50 rounds the length has to go both below 0.97
  // and above 1.03.
  EXPECT_LT(shortest, 0.97f);
  EXPECT_GT(longest, 1.03f);
}

TEST_F(AppearanceTest, APaletteLimitsTheColours) {
  Body b = addBody("Walker");
  b.look->palette = {{1, 0, 0, 1}, {0, 0, 1, 1}};
  b.look->getReady();
  Random random(11);
  for (int i = 0; i < 20; ++i) {
    b.look->randomise(random);
    for (SceneObject* part : {b.torso, b.leftArm, b.head}) {
      const glm::vec4 c = colourOf(*part);
      // Exact equality is intended: a palette colour is used as it stands, not blended or varied.
      EXPECT_TRUE(c == b.look->palette[0] || c == b.look->palette[1]) << part->name();
    }
  }
}

TEST_F(AppearanceTest, WithoutAPartListEveryRendererBelowIsRecoloured) {
  Body b = addBody("Walker");
  b.look->parts.clear();
  b.look->getReady();
  Random random(5);
  b.look->randomise(random);
  // The starting colour is white, so a part that differs from it has been recoloured.
  for (SceneObject* part : {b.torso, b.leftArm, b.rightArm, b.head}) {
    EXPECT_NE(colourOf(*part), glm::vec4(1.0f)) << part->name();
  }
  EXPECT_NE(colourOf(*b.leftArm), colourOf(*b.rightArm)) << "each renderer is its own group";
  EXPECT_EQ(b.leftArm->transform().localScale(), glm::vec3(0.15f, 0.6f, 0.15f)) << "no scaling";
}

TEST_F(AppearanceTest, RandomiseIsRefusedBeforeReadyAndAfterFix) {
  Body b = addBody("Walker");
  ScopedLogCapture log;
  Random random(1);
  EXPECT_FALSE(b.look->randomise(random));
  EXPECT_TRUE(log->containsSubstring("before getReady()"));
  // A refused call must leave the look alone, not just return false.
  EXPECT_EQ(colourOf(*b.torso), glm::vec4(1.0f));

  b.look->getReady();
  ASSERT_TRUE(b.look->randomise(random));
  const glm::vec4 kept = colourOf(*b.torso);
  const glm::vec3 keptScale = b.leftArm->transform().localScale();
  b.look->fix();
  EXPECT_TRUE(b.look->isFixed());
  EXPECT_FALSE(b.look->randomise(random));
  // Getting ready again after fix() must neither unlock the look nor restore the original colours
  // and sizes, which the comparisons below check.
  b.look->getReady();
  EXPECT_TRUE(log->containsSubstring("a fixed look"));
  EXPECT_EQ(colourOf(*b.torso), kept);
  EXPECT_EQ(b.leftArm->transform().localScale(), keptScale);
}

TEST_F(AppearanceTest, APartDestroyedAfterReadyIsSkipped) {
  Body b = addBody("Walker");
  b.look->getReady();
  engine.destroy(*b.head);
  // Gives the destruction a frame to take effect. The part list still has the head's entry, and
  // randomise has to pass over it and finish the rest.
  engine.frame(0.02);
  Random random(9);
  EXPECT_TRUE(b.look->randomise(random));
  EXPECT_NE(colourOf(*b.torso), glm::vec4(1.0f));
}

TEST_F(AppearanceTest, PlayDrivesAnAnimatorStateOrAClipOfThatName) {
  Body b = addBody("Walker");
  // The animator sits on a child while the clip player is on the root, so play has to search below
  // the character as well.
  SceneObject& rig = engine.createObject("Rig", b.root);
  Animator* animator = rig.addComponent<Animator>();
  animator->states = {"Idle", "TPF_walk"};
  ClipPlayer* clips = b.root->addComponent<ClipPlayer>();
  // With automatic playing off, a clip that runs later can only have been started by play.
  clips->playAutomatically = false;
  clips->addClip("TPM_walk", 1.0f);
  engine.frame(0.02);

  EXPECT_TRUE(b.look->play("TPF_walk"));
  EXPECT_EQ(animator->currentState(), "TPF_walk");
  EXPECT_FALSE(clips->isPlaying());

  // This name exists as a clip only, so the animator must stay in the state set before.
  EXPECT_TRUE(b.look->play("TPM_walk"));
  EXPECT_TRUE(clips->isPlaying("TPM_walk"));
  EXPECT_EQ(animator->currentState(), "TPF_walk");

  ScopedLogCapture log;
  EXPECT_FALSE(b.look->play("Dance"));
  EXPECT_TRUE(log->contains("CharacterAppearance \"Walker\": no animation named \"Dance\""));
}

TEST_F(AppearanceTest, ASceneFileSetsThePartsAndACopyGetsItsOwnLook) {
  // Equal minimum and maximum lengths of 1.2 take chance out of the result: the arm starts at
  // scale 1, so its y scale must become 1.2 whatever the seed.
  const std::string json = R"({"objects":[{"name":"Walker","components":[
      {"type":"CharacterAppearance","fields":{"parts":[{"part":{"ref":"Walker/Arm"},"group":4,
        "scales":true}],"minLength":1.2,"maxLength":1.2}}],
      "children":[{"name":"Arm","components":[{"type":"MeshRenderer",
        "fields":{"materials":["BodyPaint"]}}]}]}]})";
  ASSERT_TRUE(engine.loadSceneFromText("Street", json));
  SceneObject* walker = engine.find("Walker");
  ASSERT_NE(walker, nullptr);
  // Copying has to redirect the part reference from the original's arm to the copy's; otherwise
  // randomising the copy would change the original.
  SceneObject& copy = engine.instantiate(*walker);
  auto* look = copy.getComponent<CharacterAppearance>();
  ASSERT_NE(look, nullptr);
  ASSERT_EQ(look->parts.size(), 1u);
  SceneObject* copiedArm = look->parts[0].part.get();
  ASSERT_NE(copiedArm, nullptr);
  EXPECT_NE(copiedArm, engine.find("Walker/Arm")) << "the copy's part list names its own arm";
  look->getReady();
  Random random(2);
  look->randomise(random);
  EXPECT_FLOAT_EQ(copiedArm->transform().localScale().y, 1.2f);
  // The original keeps its size and its white colour, which shows that neither the reference nor
  // the material is shared with the copy's new look.
  EXPECT_EQ(engine.find("Walker/Arm")->transform().localScale(), glm::vec3(1.0f));
  EXPECT_EQ(colourOf(*engine.find("Walker/Arm")), glm::vec4(1.0f));
}

}  // namespace
}  // namespace rh
