// The tweens: easing curves at their ends, a single run, a delay, the endless back-and-forth,
// a start value, real time while the game is paused, and a tween whose object goes.

#include "platform/tween/tweens.h"

#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "platform/engine/engine.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/transform.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"
#include "platform/ui/ui_rect.h"

namespace rh {
namespace {

// A frame lasts a tenth of a second, so advance(10) covers one second; the frame counts below are
// worked out from this.
constexpr double kStep = 0.1;

TEST(EaseValue, EveryCurveStartsAtZeroAndEndsAtOne) {
  // Walking the enum's name list brings a newly added curve under test by itself. The cast relies
  // on the names standing in the order of the enum's values, counted from 0.
  for (size_t i = 0; i < EnumNames<EaseType>::names.size(); ++i) {
    const auto ease = static_cast<EaseType>(i);
    SCOPED_TRACE(EnumNames<EaseType>::names[i]);
    EXPECT_NEAR(easeValue(ease, 0.0f), 0.0f, 1e-3f);
    EXPECT_NEAR(easeValue(ease, 1.0f), 1.0f, 1e-3f);
  }
}

TEST(EaseValue, CurvesDifferInTheMiddle) {
  EXPECT_FLOAT_EQ(easeValue(EaseType::linear, 0.25f), 0.25f);
  EXPECT_LT(easeValue(EaseType::easeInQuad, 0.25f), 0.25f);
  EXPECT_GT(easeValue(EaseType::easeOutQuad, 0.25f), 0.25f);
  EXPECT_GT(easeValue(EaseType::easeOutElastic, 0.2f), 1.0f);  // overshoots
}

class TweensTest : public ::testing::Test {
 protected:
  // The panel has no CanvasGroup, so a fade on it falls to the image's alpha.
  TweensTest() {
    panel = &engine.createObject("Panel");
    rect = panel->addComponent<UiRect>();
    image = panel->addComponent<Image>();
  }
  void advance(int frames) { engine.runFrames(frames, kStep); }

  Engine engine;
  SceneObject* panel = nullptr;
  UiRect* rect = nullptr;
  Image* image = nullptr;
};

TEST_F(TweensTest, AMoveRunsOnceAfterItsDelayAndStaysAtTheEnd) {
  rect->anchoredPosition = {0.0f, 0.0f};
  Tweens::of(engine).move(*panel, {100.0f, 50.0f, 0.0f}, 1.0f).setDelay(0.5f);
  // Five frames use up the 0.5 s delay; five more reach the middle of the one-second move, hence
  // 50 of 100. At 1.5 s the move is done and the tween leaves the count.
  advance(5);
  EXPECT_FLOAT_EQ(rect->anchoredPosition.x, 0.0f);  // still waiting
  advance(5);
  EXPECT_NEAR(rect->anchoredPosition.x, 50.0f, 0.01f);
  advance(5);
  EXPECT_FLOAT_EQ(rect->anchoredPosition.x, 100.0f);
  EXPECT_FLOAT_EQ(rect->anchoredPosition.y, 50.0f);
  EXPECT_EQ(Tweens::of(engine).runningCount(), 0u);
  advance(5);
  EXPECT_FLOAT_EQ(rect->anchoredPosition.x, 100.0f);
}

TEST_F(TweensTest, APingPongSwingsBackAndForthWithoutEnd) {
  panel->transform().setLocalScale(glm::vec3(1.0f));
  const uint32_t id =
      Tweens::of(engine).scale(*panel, glm::vec3(2.0f), 1.0f).setLoopPingPong().id();
  advance(10);
  EXPECT_NEAR(panel->transform().localScale().x, 2.0f, 0.01f);
  advance(5);
  EXPECT_NEAR(panel->transform().localScale().x, 1.5f, 0.01f);
  advance(5);
  EXPECT_NEAR(panel->transform().localScale().x, 1.0f, 0.01f);
  // This brings the time to 5.5 s. One swing takes a second, so the sixth, from 2 back to 1, is
  // halfway through at 1.5.
  advance(35);
  EXPECT_NEAR(panel->transform().localScale().x, 1.5f, 0.01f);
  EXPECT_TRUE(Tweens::of(engine).isRunning(id));
  Tweens::of(engine).cancel(id);
  EXPECT_FALSE(Tweens::of(engine).isRunning(id));
}

TEST_F(TweensTest, AFadeTakesTheGroupsAlphaElseTheGraphicsAndRunsWhileTheGameIsPaused) {
  engine.setTimeScale(0.0f);
  // The image's alpha is already 1, so without a start value of 0 this fade would change nothing.
  Tweens::of(engine).fade(*panel, 1.0f, 1.0f).setFrom(0.0f);
  advance(5);
  EXPECT_NEAR(image->colour.a, 0.5f, 0.01f);
  advance(5);
  EXPECT_FLOAT_EQ(image->colour.a, 1.0f);

  SceneObject& dialog = engine.createObject("Dialog");
  CanvasGroup* group = dialog.addComponent<CanvasGroup>();
  Image* background = dialog.addComponent<Image>();
  Tweens::of(engine).fade(dialog, 0.2f, 0.5f).setEase(EaseType::easeOutQuad);
  // The fade needs five frames, and the sixth shows that it holds its end. The group takes the
  // fade, so the image beside it keeps its own alpha.
  advance(6);
  EXPECT_FLOAT_EQ(group->alpha, 0.2f);
  EXPECT_FLOAT_EQ(background->colour.a, 1.0f);
}

TEST_F(TweensTest, ARotationTurnsAboutItsAxisFromTheObjectsOwnTurn) {
  Tweens::of(engine).rotate(*panel, {0.0f, 1.0f, 0.0f}, 90.0f, 1.0f);
  advance(11);
  // A quarter turn about +y carries the x axis to -z.
  const glm::vec3 side = panel->transform().localRotation() * glm::vec3(1.0f, 0.0f, 0.0f);
  EXPECT_NEAR(side.x, 0.0f, 1e-4f);
  EXPECT_NEAR(side.z, -1.0f, 1e-4f);
}

TEST_F(TweensTest, ATweenEndsWithItsObject) {
  Tweens::of(engine).move(*panel, {10.0f, 0.0f, 0.0f}, 1.0f);
  engine.destroy(*panel);
  // Two frames are far short of the one-second move, so a count of zero comes from the object's
  // going, not from the tween running out.
  advance(2);
  EXPECT_EQ(Tweens::of(engine).runningCount(), 0u);
}

}  // namespace
}  // namespace rh
