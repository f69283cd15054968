// The frame limiter on a clock of the test's own, and GameView skipping pictures that would not
// change.

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "platform/media/render_settings.h"
#include "platform/ui/image.h"
#include "platform/window/frame_limiter.h"
#include "window_test_support.h"

namespace rh {
namespace {

using Clock = FrameLimiter::Clock;
using Ms = std::chrono::duration<double, std::milli>;

// Runs frames that each take `work` ms (plus the swap's own wait, `swapWait` ms, when vsync
// works) and returns the last few frame periods the limiter produced, in ms.
std::vector<double> periods(FrameLimiter& limiter, double work, double swapWait, int frames,
                            bool swapped = true) {
  Clock::time_point now{};
  now += std::chrono::seconds(1);
  std::vector<double> out;
  Clock::time_point frameStart = now;
  for (int i = 0; i < frames; ++i) {
    now += std::chrono::duration_cast<Clock::duration>(Ms(work + swapWait));
    limiter.endFrame(swapped, now, [&](Clock::time_point until) { now = until; });
    if (i >= frames - 5) out.push_back(Ms(now - frameStart).count());
    frameStart = now;
  }
  return out;
}

TEST(FrameLimiter, HoldsTheRateTheCaseCallsFor) {
  struct Case {
    const char* what;
    bool vsync;
    int refresh;
    int gameCap;
    double work, swapWait;
    double period;  // ms, expected once settled
  };
  const Case cases[] = {
      {"no vsync: 60 a second", false, 60, 0, 2, 0, 1000.0 / 60},
      {"the game's own cap", false, 60, 30, 2, 0, 1000.0 / 30},
      {"vsync accepted but the swap never waits", true, 60, 0, 2, 0, 1000.0 / 60},
      {"working vsync sets the pace", true, 60, 0, 2, 1000.0 / 60 - 2, 1000.0 / 60},
      {"working vsync at 144 Hz is not held to 60", true, 144, 0, 1, 1000.0 / 144 - 1,
       1000.0 / 144},
      {"frames slower than the cap are not held up", false, 60, 0, 25, 0, 25},
      {"unknown refresh rate counts as 60", false, 0, 0, 2, 0, 1000.0 / 60},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FrameLimiter limiter(c.vsync, c.refresh);
    limiter.setGameCap(c.gameCap);
    for (double p : periods(limiter, c.work, c.swapWait, 120)) EXPECT_NEAR(p, c.period, 0.05);
  }
}

TEST(FrameLimiter, ALateFrameStartsANewBeatInsteadOfABurst) {
  FrameLimiter limiter(false, 60);
  Clock::time_point now{};
  int sleeps = 0;
  const auto sleep = [&](Clock::time_point until) {
    ++sleeps;
    now = until;
  };
  limiter.endFrame(true, now, sleep);
  now += std::chrono::milliseconds(200);  // a long stall
  limiter.endFrame(true, now, sleep);
  const int before = sleeps;
  const Clock::time_point stallEnd = now;
  now += std::chrono::milliseconds(1);
  limiter.endFrame(true, now, sleep);
  EXPECT_EQ(sleeps, before + 1);  // the next frame waits its full period again
  EXPECT_NEAR(Ms(now - stallEnd).count(), 1000.0 / 60, 0.05);
}

TEST(FrameLimiter, SkippedFramesDoNotCountAsFastSwaps) {
  // Working vsync, but most frames are skipped as unchanged: the verdict must stay "works".
  FrameLimiter limiter(true, 144);
  Clock::time_point now{};
  for (int i = 0; i < 400; ++i) {
    const bool swapped = i % 4 == 0;
    now += std::chrono::duration_cast<Clock::duration>(Ms(swapped ? 1000.0 / 144 : 0.5));
    limiter.endFrame(swapped, now, [&](Clock::time_point until) { now = until; });
  }
  EXPECT_TRUE(limiter.vsyncWorks());
  EXPECT_GT(limiter.cap(), 144);
}

}  // namespace

namespace window_test {
namespace {

class PictureSkip : public WindowTest {};

TEST_F(PictureSkip, AnUnchangedUiIsNotDrawnAgainButAnyChangeOr3dIs) {
  engine().loadSceneFromText("Empty", R"({"objects": []})");
  SceneObject& canvas = addCanvas();
  SceneObject& panel = addElement(engine(), canvas, "Panel", 10, 10, 100, 100);
  Image* image = panel.addComponent<Image>();
  image->colour = {1, 0, 0, 1};
  engine().frame(kFrame);
  EXPECT_TRUE(view().drawIfChanged());
  engine().frame(kFrame);
  EXPECT_FALSE(view().drawIfChanged()) << "nothing changed";

  struct Step {
    const char* what;
    std::function<void()> change;
  };
  const Step steps[] = {
      {"a colour",
       [&] {
         image->colour = {0, 1, 0, 1};
       }},
      {"a move",
       [&] {
         panel.getComponent<UiRect>()->anchoredPosition = {20, 10};
       }},
      {"switched off", [&] { panel.setActive(false); }},
      {"invalidated", [&] { view().invalidate(); }},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    s.change();
    engine().frame(kFrame);
    EXPECT_TRUE(view().drawIfChanged());
    engine().frame(kFrame);
    EXPECT_FALSE(view().drawIfChanged());
  }
  // A camera that sees only a plain sky box colour clears, like the UI: skipped once drawn.
  auto sky = material({0.2f, 0.4f, 0.8f, 1.0f}, "Skybox");
  RenderSettings::of(engine()).skybox = sky;
  Camera& eye = addCamera("Eye", {0, 0, -5});
  eye.clearMode = CameraClearMode::Skybox;
  engine().frame(kFrame);
  EXPECT_TRUE(view().drawIfChanged());
  engine().frame(kFrame);
  EXPECT_FALSE(view().drawIfChanged()) << "a plain sky box colour";
  // A gradient sky follows the camera's view: always drawn.
  sky->setColor("topColor", {0.0f, 0.0f, 1.0f, 1.0f});
  for (int i = 0; i < 3; ++i) {
    engine().frame(kFrame);
    EXPECT_TRUE(view().drawIfChanged()) << "a gradient sky";
  }
  RenderSettings::of(engine()).skybox = nullptr;
  // A camera that sees something: always drawn.
  addBox("Cube", {0, 0, 0}, glm::vec3(1), unlit({1, 1, 1}));
  for (int i = 0; i < 3; ++i) {
    engine().frame(kFrame);
    EXPECT_TRUE(view().drawIfChanged());
  }
}

}  // namespace
}  // namespace window_test
}  // namespace rh
