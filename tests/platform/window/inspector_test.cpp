// The debug inspector on the offscreen driver: F1 opens it through the window's event path, it
// draws over the game without touching what a screenshot of the game shows, and the mouse is
// not captured while it is open.

#include "platform/window/inspector.h"

#include "platform/store/key_value_store.h"
#include "platform/window/gl_api.h"
#include "window_test_support.h"

namespace rh::window_test {
namespace {

class InspectorTest : public WindowTest {
 protected:
  void pushKey(SDL_Scancode scancode) {
    for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
      SDL_Event e{};
      e.type = type;
      e.key.keysym.scancode = scancode;
      ASSERT_EQ(SDL_PushEvent(&e), 1);
    }
  }
  int differingPixels(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) const {
    int n = 0;
    for (size_t i = 0; i < a.size() && i < b.size(); i += 4) {
      n += (a[i] != b[i] || a[i + 1] != b[i + 1] || a[i + 2] != b[i + 2]) ? 1 : 0;
    }
    return n;
  }
};

TEST_F(InspectorTest, F1OpensItAndItDrawsOverTheGameOnly) {
  addCamera("Camera", {0, 0, -5});
  addBox("Box", {0, 0, 0}, {2, 2, 2}, unlit({1, 0, 0}));
  engine().store().setInt("coins", 12);
  renderFrame();
  const std::vector<uint8_t> game = pixels_;

  pushKey(SDL_SCANCODE_F1);
  ASSERT_TRUE(view().pumpEvents());
  ASSERT_TRUE(view().inspector().isOpen());
  for (int i = 0; i < 3; ++i) {
    engine().frame(kFrame);
    view().draw();
    view().readPixels(pixels_);
    EXPECT_EQ(differingPixels(pixels_, game), 0) << "what draw() gives is the game alone";
    view().drawInspector();
  }
  std::vector<uint8_t> withInspector;
  view().readPixels(withInspector);
  EXPECT_GT(differingPixels(withInspector, game), kWidth * kHeight / 4);
  EXPECT_EQ(gl::drainErrors(), "");

  pushKey(SDL_SCANCODE_F1);
  ASSERT_TRUE(view().pumpEvents());
  EXPECT_FALSE(view().inspector().isOpen());
  view().draw();
  view().drawInspector();
  view().readPixels(pixels_);
  EXPECT_EQ(differingPixels(pixels_, game), 0) << "closed, it draws nothing";
}

TEST_F(InspectorTest, WhileOpenAPressOnTheWorldDoesNotCaptureTheMouse) {
  pushKey(SDL_SCANCODE_F1);
  ASSERT_TRUE(view().pumpEvents());
  SDL_Event e{};
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.button = SDL_BUTTON_LEFT;
  view().handleEvent(e);
  EXPECT_FALSE(view().input().mouseCaptured());
}

}  // namespace
}  // namespace rh::window_test
