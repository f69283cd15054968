// The game view's handling of window events: size changes reach the UI's screen, minimising
// pauses the app.

#include "platform/ui/screen.h"
#include "window_test_support.h"

namespace rh::window_test {
namespace {

// Sends window events through SDL's own queue and lets pumpEvents deliver them, then reads the
// engine's screen size and pause state. The recorder component keeps every pause callback in
// order, so a repeated event that reached components twice would show as an extra entry.
class AppPauseRecorder : public Component {
 public:
  std::vector<bool> calls;
  void onAppPaused(bool paused) override { calls.push_back(paused); }
};

class GameViewEvents : public WindowTest {
 protected:
  void pushWindowEvent(Uint8 event) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = event;
    // SDL_PushEvent returns 1 when the event was queued; 0 means a filter dropped it.
    ASSERT_EQ(SDL_PushEvent(&e), 1);
  }
};

TEST_F(GameViewEvents, TheScreenFollowsTheWindowsSize) {
  EXPECT_EQ(Screen::of(engine()).size(), glm::vec2(kWidth, kHeight));
  SDL_SetWindowSize(window_->sdlWindow(), 200, 150);
  ASSERT_TRUE(view().pumpEvents());
  EXPECT_EQ(Screen::of(engine()).size(), glm::vec2(view().size()));
  EXPECT_EQ(view().size(), glm::ivec2(200, 150));
}

TEST_F(GameViewEvents, MinimisingPausesTheAppOnceAndRestoringResumesIt) {
  AppPauseRecorder* recorder = engine().createObject("Recorder").addComponent<AppPauseRecorder>();
  pushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
  // The repeat must change nothing: the recorder still expects a single true.
  pushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
  ASSERT_TRUE(view().pumpEvents());
  EXPECT_TRUE(engine().appPaused());
  pushWindowEvent(SDL_WINDOWEVENT_RESTORED);
  pushWindowEvent(SDL_WINDOWEVENT_RESTORED);
  ASSERT_TRUE(view().pumpEvents());
  EXPECT_FALSE(engine().appPaused());
  EXPECT_EQ(recorder->calls, (std::vector<bool>{true, false}));
}

}  // namespace
}  // namespace rh::window_test
