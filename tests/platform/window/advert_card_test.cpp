// The advert card the window draws over the game while the local ad network shows a
// full-screen advert: what it says at each moment, that it covers the picture, that its close
// button closes the advert (forfeiting a reward not yet earned) and that presses never reach
// the game's UI under it.

#include "platform/window/advert_card.h"

#include "platform/adsdk/ad_network.h"
#include "platform/ui/button.h"
#include "window_test_support.h"

namespace rh::window_test {
namespace {

TEST(AdvertCardLayout, SaysWhatTheAdvertIsHowLongItRunsAndWhatClosingCosts) {
  const struct {
    const char* name;
    ShownAd ad;
    const char* title;
    const char* countdown;
    const char* hint;
    const char* close;  // "" without a close button
  } cases[] = {
      {"rewarded, just started",
       {AdFormat::Rewarded, "u", 4.6, false, false},
       "REWARDED ADVERT",
       "5",
       "WATCH TO THE END FOR YOUR REWARD",
       ""},
      {"rewarded, closeable before its end",
       {AdFormat::Rewarded, "u", 2.2, true, false},
       "REWARDED ADVERT",
       "3",
       "WATCH TO THE END FOR YOUR REWARD",
       "CLOSE - NO REWARD"},
      {"rewarded, played out",
       {AdFormat::Rewarded, "u", 0.0, true, true},
       "REWARDED ADVERT",
       "",
       "REWARD EARNED",
       "CLOSE"},
      {"interstitial, closeable",
       {AdFormat::Interstitial, "u", 1.0, true, false},
       "ADVERT",
       "1",
       "THE GAME GOES ON AFTER THE ADVERT",
       "CLOSE"},
      {"app open, not yet closeable",
       {AdFormat::AppOpen, "u", 3.0, false, false},
       "APP OPEN ADVERT",
       "3",
       "THE GAME GOES ON AFTER THE ADVERT",
       ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    AdvertCardLayout layout;
    advertCardLayout(c.ad, {640.0f, 360.0f}, layout);
    EXPECT_EQ(layout.title, c.title);
    EXPECT_EQ(layout.countdown, c.countdown);
    EXPECT_EQ(layout.hint, c.hint);
    EXPECT_EQ(layout.closeLabel, c.close);
    EXPECT_EQ(layout.closeButton.width > 0.0f, std::string(c.close) != "");
    EXPECT_FLOAT_EQ(layout.card.width, 640.0f);
    EXPECT_FLOAT_EQ(layout.card.height, 360.0f);
    if (layout.closeButton.width > 0.0f) {
      // On the card, clear of the advert's panel.
      EXPECT_LE(layout.closeButton.x + layout.closeButton.width, 640.0f);
      EXPECT_LE(layout.closeButton.y + layout.closeButton.height, 360.0f);
      EXPECT_GE(layout.closeButton.y, layout.panel.y + layout.panel.height);
    }
  }
}

class AdvertCardView : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    if (HasFatalFailure()) return;
    AdNetworkSettings s;
    s.latency = 0.0;
    s.viewer = AdViewer::Player;
    s.adSeconds = 1.0;
    s.closeAfter = 0.5;
    ASSERT_TRUE(network().setSettings(s));
    network().initialize("");
    network().subscribe(AdFormat::Rewarded, AdEventKind::RewardReceived,
                        [this](const AdEventInfo&) { ++rewards_; });
    // A red button over the whole screen: the game's UI under the card.
    SceneObject& canvas = addCanvas();
    SceneObject& o = addElement(engine(), canvas, "Under", 0, 0, kWidth, kHeight);
    o.addComponent<Image>()->colour = {1, 0, 0, 1};
    o.addComponent<Button>()->addClickListener([this] { ++gameClicks_; });
    renderFrame();
    network().load(AdFormat::Rewarded, "unit");
    renderFrame();
    ASSERT_TRUE(network().isReady(AdFormat::Rewarded, "unit"));
  }
  AdNetwork& network() { return AdNetwork::of(engine()); }
  static void pushPress(glm::vec2 screen) {
    for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
      SDL_Event e{};
      e.type = type;
      e.button.button = SDL_BUTTON_LEFT;
      e.button.x = static_cast<int>(screen.x);
      e.button.y = kHeight - 1 - static_cast<int>(screen.y);
      ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    }
  }
  // Frames of real time until the advert has run `seconds`.
  void play(double seconds) {
    for (double t = 0.0; t < seconds; t += kFrame) renderFrame();
  }
  glm::vec2 closeButtonCentre() { return view().advertCard().layout().closeButton.centre(); }

  int rewards_ = 0;
  int gameClicks_ = 0;
};

TEST_F(AdvertCardView, TheCardCoversTheWholePictureWhileTheAdvertShows) {
  EXPECT_TRUE(near(centrePixel(), {255, 0, 0}));
  network().show(AdFormat::Rewarded, "unit");
  renderFrame();
  EXPECT_TRUE(view().advertCard().showing());
  const Rgb background = toRgb(glm::vec3(AdvertCard::kBackground));
  const Rgb panel = toRgb(glm::vec3(AdvertCard::kPanel));
  EXPECT_TRUE(near(pixel(2, 2), background));
  EXPECT_TRUE(near(pixel(kWidth - 3, 2), background));
  const ScreenRect p = view().advertCard().layout().panel;
  EXPECT_TRUE(near(pixel(static_cast<int>(p.x) + 3, static_cast<int>(p.y) + 3), panel));
  // The count-down's text is drawn on the panel.
  int textPixels = 0;
  const ScreenRect line = view().advertCard().layout().countdownLine;
  for (int x = static_cast<int>(line.x); x < static_cast<int>(line.x + line.width); ++x) {
    for (int y = static_cast<int>(line.y); y < static_cast<int>(line.y + line.height); ++y) {
      textPixels += pixel(x, y).r > 200 && pixel(x, y).g > 200;
    }
  }
  EXPECT_GT(textPixels, 20);
}

TEST_F(AdvertCardView, TheCloseButtonBeforeTheEndForfeitsTheReward) {
  network().show(AdFormat::Rewarded, "unit");
  renderFrame();
  EXPECT_EQ(view().advertCard().layout().closeLabel, "");
  play(0.6);  // the close button is up, the advert not yet over
  ASSERT_EQ(view().advertCard().layout().closeLabel, "CLOSE - NO REWARD");
  pushPress(closeButtonCentre());
  ASSERT_TRUE(view().pumpEvents());
  renderFrame();
  EXPECT_FALSE(network().shownAd().has_value());
  EXPECT_FALSE(engine().covered());
  EXPECT_EQ(rewards_, 0);
  EXPECT_EQ(gameClicks_, 0) << "the press on the card did not reach the game";
  EXPECT_TRUE(near(centrePixel(), {255, 0, 0}));
}

TEST_F(AdvertCardView, AnAdvertWatchedToItsEndPaysAndClosesOnItsButton) {
  network().show(AdFormat::Rewarded, "unit");
  play(1.2);
  EXPECT_EQ(rewards_, 1);
  ASSERT_TRUE(network().shownAd().has_value()) << "a person closes it";
  EXPECT_EQ(view().advertCard().layout().closeLabel, "CLOSE");
  // A press elsewhere on the card is the advert's, not the game's.
  pushPress({10.0f, 10.0f});
  ASSERT_TRUE(view().pumpEvents());
  EXPECT_EQ(gameClicks_, 0);
  EXPECT_TRUE(network().shownAd().has_value());
  pushPress(closeButtonCentre());
  ASSERT_TRUE(view().pumpEvents());
  renderFrame();
  EXPECT_FALSE(network().shownAd().has_value());
  EXPECT_EQ(rewards_, 1);
  // The game's UI takes presses again.
  pushPress({static_cast<float>(kWidth) / 2, static_cast<float>(kHeight) / 2});
  ASSERT_TRUE(view().pumpEvents());
  EXPECT_EQ(gameClicks_, 1);
}

}  // namespace
}  // namespace rh::window_test
