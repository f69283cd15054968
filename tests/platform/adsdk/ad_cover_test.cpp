// A full-screen advert covers the game: from the show until the advert is hidden, game time
// stands still (the game's own time scale is kept), every sound holds its place, and nothing
// under the advert takes a press; all of it comes back when the advert goes.

#include <gtest/gtest.h>

#include "platform/adsdk/ad_network.h"
#include "platform/engine/engine.h"
#include "platform/log/log.h"
#include "platform/media/audio_clip.h"
#include "platform/media/audio_source.h"
#include "platform/media/audio_system.h"
#include "platform/ui/button.h"
#include "platform/ui/ui_pointer.h"
#include "platform/ui/ui_scripting.h"
#include "platform/ui/ui_test_scene.h"

namespace rh {
namespace {

constexpr double kFrame = 0.1;
constexpr const char* kUnit = "unit-a";

class AdCoverTest : public ::testing::Test {
 protected:
  // The members declared below are ready before this body runs, so the button exists when the
  // listener is added. The one frame after initialize() lets the network finish starting before a
  // test loads an advert.
  AdCoverTest() : network(AdNetwork::of(engine)) {
    AdNetworkSettings s;
    // With no latency, a single frame after load() is enough for an advert to be ready.
    s.latency = 0.0;
    s.viewer = AdViewer::Player;  // stays up until closed
    s.adSeconds = 2.0;
    s.closeAfter = 1.0;
    network.setSettings(s);
    network.initialize("");
    engine.frame(kFrame);
    button->addClickListener([this] { ++clicks; });
  }

  // An ASSERT in a helper leaves the helper and not the test, so a failure here is recorded while
  // the calling test runs on.
  void showLoaded(AdFormat format) {
    network.load(format, kUnit);
    engine.frame(kFrame);
    ASSERT_TRUE(network.isReady(format, kUnit));
    network.show(format, kUnit);
    ASSERT_TRUE(network.shownAd().has_value());
  }
  double played(const AudioVoice* voice) const {
    // Measured against real time, because game time stands still under an advert. The -1 for a
    // missing voice cannot be mistaken for a position.
    return voice ? voice->playedAt(engine.time().realTime) : -1.0;
  }

  ScopedLogCapture log;
  // Members are built in this order: the network, canvas and button all refer to the engine, so it
  // must stay above them.
  Engine engine;
  AdNetwork& network;
  SceneObject& canvas = test::addCanvas(engine);
  // The tests press at (200, 150), the middle of this panel: 100 + 200 / 2 and 100 + 100 / 2.
  SceneObject& buttonObject = test::addPanel(engine, canvas, "Button", {100, 100}, {200, 100});
  Button* button = buttonObject.addComponent<Button>();
  int clicks = 0;
};

TEST_F(AdCoverTest, GameTimeStandsStillUnderTheAdvertAndTheTimeScaleIsKept) {
  // The second round reuses the engine, so it also shows that a closed advert leaves nothing
  // behind that blocks the next.
  for (AdFormat format : {AdFormat::Interstitial, AdFormat::Rewarded}) {
    SCOPED_TRACE(adFormatName(format));
    engine.setTimeScale(0.5f);
    showLoaded(format);
    EXPECT_TRUE(engine.covered());
    const double gameTime = engine.time().gameTime;
    engine.runFrames(5, kFrame);
    EXPECT_DOUBLE_EQ(engine.time().gameTime, gameTime);
    EXPECT_FLOAT_EQ(engine.timeScale(), 0.5f);

    // With the five frames above this makes 2.5 s, more than the advert's 2 s and the 1 s before
    // its close button.
    engine.runFrames(20, kFrame);  // past its end and its close button
    ASSERT_TRUE(network.closeShownAd());
    EXPECT_FALSE(engine.covered());
    engine.frame(kFrame);
    engine.frame(kFrame);
    EXPECT_NEAR(engine.time().gameTime, gameTime + 0.1, 1e-9);  // two frames at half speed
  }
}

TEST_F(AdCoverTest, SoundsHoldTheirPlaceUnderTheAdvertAndGoOnAfter) {
  SceneObject& speaker = engine.createObject("Speaker");
  AudioSource& source = *speaker.addComponent<AudioSource>();
  source.playOneShot(AudioClip::silent("music", 30.0f));
  engine.frame(kFrame);
  AudioSystem& audio = AudioSystem::of(engine);
  const AudioVoice* voice = nullptr;
  for (const AudioVoice& v : audio.voices()) {
    // The pointer is kept while a second sound starts, so the test relies on voices staying at the
    // same address.
    if (v.active) voice = &v;
  }
  ASSERT_NE(voice, nullptr);

  showLoaded(AdFormat::Rewarded);
  // One frame under the advert lets the pause reach the voice before its position is noted.
  engine.frame(kFrame);
  const double heldAt = played(voice);
  EXPECT_TRUE(voice->paused);
  // A sound started under the advert waits as well.
  source.playOneShot(AudioClip::silent("click", 5.0f));
  engine.runFrames(10, kFrame);
  EXPECT_DOUBLE_EQ(played(voice), heldAt);
  for (const AudioVoice& v : audio.voices()) {
    if (v.active) {
      EXPECT_FALSE(v.audibleAt(engine.time().realTime));
    }
  }

  // 21 frames under the advert so far, or 2.1 s, so it can now be closed.
  engine.runFrames(10, kFrame);
  ASSERT_TRUE(network.closeShownAd());
  engine.frame(kFrame);
  EXPECT_FALSE(voice->paused);
  engine.runFrames(5, kFrame);
  // Five frames add 0.5 s; the tolerance allows about one frame either way for the moment the
  // sound resumes.
  EXPECT_NEAR(played(voice), heldAt + 0.5, 0.11);
}

TEST_F(AdCoverTest, NothingUnderTheAdvertTakesAPress) {
  // Proves that the button works before the advert, so the refusals below are due to the cover.
  ASSERT_TRUE(clickObject(buttonObject));
  ASSERT_EQ(clicks, 1);

  showLoaded(AdFormat::Rewarded);
  // A press that began before the advert does not click when released under it.
  UiPointer& pointer = UiPointer::of(engine);
  EXPECT_FALSE(clickObject(buttonObject));
  EXPECT_TRUE(log->containsSubstring("a full-screen advert covers the screen"));
  EXPECT_FALSE(pointer.clickAt({200.0f, 150.0f}));
  pointer.pointerDown({200.0f, 150.0f});
  // The press is dropped, not kept for later, so it cannot turn into a click once the advert has
  // gone.
  EXPECT_FALSE(pointer.anyPointerDown());
  EXPECT_EQ(clicks, 1);

  engine.runFrames(20, kFrame);
  ASSERT_TRUE(network.closeShownAd());
  EXPECT_TRUE(clickObject(buttonObject));
  EXPECT_EQ(clicks, 2);
}

TEST_F(AdCoverTest, APressHeldWhenTheAdvertStartsMakesNoClick) {
  UiPointer& pointer = UiPointer::of(engine);
  pointer.pointerDown({200.0f, 150.0f});
  showLoaded(AdFormat::Interstitial);
  // Released at the same point it would normally be a click; the advert's start cancelled the
  // press.
  EXPECT_FALSE(pointer.pointerUp({200.0f, 150.0f}));
  EXPECT_EQ(clicks, 0);
}

TEST_F(AdCoverTest, AnAdvertThatFailsToDisplayNeverCoversTheGame) {
  AdNetworkSettings s = network.settings();
  s.viewer = AdViewer::Fail;
  network.setSettings(s);
  // showLoaded() cannot be used here, since it requires an advert to be on screen after the show.
  network.load(AdFormat::Rewarded, kUnit);
  engine.frame(kFrame);
  network.show(AdFormat::Rewarded, kUnit);
  EXPECT_FALSE(engine.covered());
  const double gameTime = engine.time().gameTime;
  engine.frame(kFrame);
  EXPECT_GT(engine.time().gameTime, gameTime);
}

}  // namespace
}  // namespace rh
