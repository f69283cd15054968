// Presses real UI buttons through the window's own event path: SDL events pushed onto SDL's
// queue, read by the game view's event pump, routed to the pointer service.

#include "platform/input/virtual_input.h"
#include "platform/ui/button.h"
#include "window_test_support.h"

namespace rh::window_test {
namespace {

// Puts one white button on a canvas and counts its clicks while made-up SDL mouse and finger
// events go through the view. A test pushes events, calls pumpEvents() to deliver them, and then
// reads clicks_ or the input state. Clicks are counted during the pump itself; Fire1 is read after
// a further engine frame, and a changed look needs a new renderFrame().
class UiClick : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    // A fatal failure in the base SetUp leaves only that function, so without this check the code
    // below would run on a half-made window.
    if (HasFatalFailure()) return;
    SceneObject& canvas = addCanvas();
    SceneObject& o = addElement(engine(), canvas, "Play", 40, 60, 120, 50);
    o.addComponent<Image>()->colour = {1, 1, 1, 1};
    button_ = o.addComponent<Button>();
    button_->addClickListener([this] { ++clicks_; });
    // Some tests read pixels before drawing anything themselves, so a finished picture has to
    // exist already.
    renderFrame();
  }
  // Window positions count from the top-left, screen positions from the bottom-left.
  static glm::ivec2 windowPoint(glm::vec2 screen) {
    // Screen row 0 becomes window row kHeight - 1, the lowest one. A screen y of 58 becomes
    // kHeight - 59.
    return {static_cast<int>(screen.x), kHeight - 1 - static_cast<int>(screen.y)};
  }
  static void pushMouse(Uint32 type, glm::ivec2 at) {
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = at.x;
    e.button.y = at.y;
    // SDL marks mouse events it makes from touches with SDL_TOUCH_MOUSEID; 0 makes this an
    // ordinary mouse.
    e.button.which = 0;
    // SDL_PushEvent copies the event, so the local may go, and returns 1 when it was queued. A
    // failed ASSERT leaves only this helper: the calling test runs on.
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
  }
  static void pushFinger(Uint32 type, glm::vec2 fraction) {
    SDL_Event e{};
    e.type = type;
    // Down and up carry the same id, so they belong to one finger.
    e.tfinger.fingerId = 7;
    e.tfinger.x = fraction.x;
    e.tfinger.y = fraction.y;
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
  }
  glm::vec2 buttonCentre() const {
    return button_->object().getComponent<UiRect>()->screenRect().centre();
  }

  Button* button_ = nullptr;
  int clicks_ = 0;
};

TEST_F(UiClick, AMouseClickOnTheButtonClicksItAndIsNotAShot) {
  pushMouse(SDL_MOUSEBUTTONDOWN, windowPoint(buttonCentre()));
  pushMouse(SDL_MOUSEBUTTONUP, windowPoint(buttonCentre()));
  ASSERT_TRUE(view().pumpEvents());
  EXPECT_EQ(clicks_, 1);
  engine().frame(kFrame);
  EXPECT_FALSE(VirtualInput::of(engine()).getButton("Fire1"));
  EXPECT_FALSE(view().input().mouseCaptured()) << "a press on the UI keeps the cursor free";
}

TEST_F(UiClick, AClickBesideTheButtonMissesItAndFires) {
  // The button is 50 high, so 40 above its centre is 15 past its top edge.
  const glm::vec2 beside = buttonCentre() + glm::vec2(0.0f, 40.0f);
  pushMouse(SDL_MOUSEBUTTONDOWN, windowPoint(beside));
  ASSERT_TRUE(view().pumpEvents());
  // Fire1 is read while the mouse button is still down; the release is pushed only afterwards.
  engine().frame(kFrame);
  EXPECT_TRUE(VirtualInput::of(engine()).getButton("Fire1"));
  pushMouse(SDL_MOUSEBUTTONUP, windowPoint(beside));
  ASSERT_TRUE(view().pumpEvents());
  EXPECT_EQ(clicks_, 0);
  EXPECT_TRUE(view().input().mouseCaptured()) << "a press on the world captures the mouse";
}

TEST_F(UiClick, TheButtonsEdgesAreWhereItIsDrawn) {
  // Just inside and just outside the drawn rect, in both axes (the Y flip is where hosts err).
  const ScreenRect r = button_->object().getComponent<UiRect>()->screenRect();
  EXPECT_EQ(pixel(static_cast<int>(r.x) + 1, static_cast<int>(r.y) + 1), toRgb({1, 1, 1}));
  const struct {
    glm::vec2 at;
    int clicks;
  } cases[] = {
      {{r.x + 1, r.y + 1}, 1}, {{r.x + r.width - 2, r.y + r.height - 2}, 1},
      {{r.x + 1, r.y - 2}, 0}, {{r.x + 1, r.y + r.height + 1}, 0},
      {{r.x - 2, r.y + 1}, 0},
  };
  for (const auto& c : cases) {
    // The tally starts again for each case, so c.clicks is what this one press must add: 1 inside
    // the rect, 0 outside.
    clicks_ = 0;
    view().input().releaseAll();
    pushMouse(SDL_MOUSEBUTTONDOWN, windowPoint(c.at));
    pushMouse(SDL_MOUSEBUTTONUP, windowPoint(c.at));
    ASSERT_TRUE(view().pumpEvents());
    EXPECT_EQ(clicks_, c.clicks) << c.at.x << ", " << c.at.y;
  }
}

TEST_F(UiClick, ATouchOnTheButtonClicksIt) {
  const glm::vec2 centre = buttonCentre();
  // SDL gives touches as fractions of the window with y from the top, so the upward screen y is
  // turned round: a quarter of the way up becomes 0.75.
  const glm::vec2 fraction(centre.x / kWidth, 1.0f - centre.y / kHeight);
  pushFinger(SDL_FINGERDOWN, fraction);
  pushFinger(SDL_FINGERUP, fraction);
  ASSERT_TRUE(view().pumpEvents());
  EXPECT_EQ(clicks_, 1);
}

TEST_F(UiClick, AHeldButtonIsDrawnDarker) {
  const Rgb idle = pixelAt(buttonCentre());
  // No release is pushed, so the button is still held when the next frame is drawn.
  pushMouse(SDL_MOUSEBUTTONDOWN, windowPoint(buttonCentre()));
  ASSERT_TRUE(view().pumpEvents());
  renderFrame();
  EXPECT_TRUE(near(pixelAt(buttonCentre()), toRgb(glm::vec3(UiRenderer::kPressedShade))));
  // The shade can be compared directly only because the idle button is pure white.
  EXPECT_EQ(idle, toRgb({1, 1, 1}));
}

TEST_F(UiClick, ClosingTheWindowEndsThePump) {
  SDL_Event e{};
  e.type = SDL_QUIT;
  SDL_PushEvent(&e);
  EXPECT_FALSE(view().pumpEvents());
}

}  // namespace
}  // namespace rh::window_test
