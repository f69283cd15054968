// The interface's shared click: every press of an interactable button plays it once, a button
// whose own press already played the same clip is not clicked twice, and a scene without the
// component (or with it switched off) stays quiet.

#include "ui/button_click_sound.h"

#include <gtest/gtest.h>

#include <memory>

#include "game/game_registry.h"
#include "platform/engine/engine.h"
#include "platform/engine/scene_object.h"
#include "platform/log/log.h"
#include "platform/media/audio_clip.h"
#include "platform/media/audio_source.h"
#include "platform/media/audio_system.h"
#include "platform/ui/button.h"

namespace game {
namespace {

constexpr double kStep = 0.1;

class ButtonClickSoundTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rh::registerGameComponents();
    rh::SceneObject& ui = engine.createObject("UiSound");
    uiSource = ui.addComponent<rh::AudioSource>();
    sound = ui.addComponent<ButtonClickSound>();
    sound->clip = click;
    sound->source = uiSource;
    speaker = engine.createObject("Speaker").addComponent<rh::AudioSource>();
    engine.frame(kStep);
  }

  rh::Button& makeButton(const char* name) {
    return *engine.createObject(name).addComponent<rh::Button>();
  }
  // Voices of `clip` still sounding (the clips are a second long; the tests take less).
  int voicesOf(const std::shared_ptr<rh::AudioClip>& clip) {
    int n = 0;
    for (const rh::AudioVoice& v : rh::AudioSystem::of(engine).voices()) {
      if (v.active && v.clip == clip) ++n;
    }
    return n;
  }

  rh::Engine engine;
  rh::ScopedLogCapture log;
  std::shared_ptr<rh::AudioClip> click = rh::AudioClip::silent("test click", 1.0f);
  std::shared_ptr<rh::AudioClip> other = rh::AudioClip::silent("test fanfare", 1.0f);
  rh::AudioSource* uiSource = nullptr;
  rh::AudioSource* speaker = nullptr;
  ButtonClickSound* sound = nullptr;
};

TEST_F(ButtonClickSoundTest, EachPressClicksOnceWhateverTheButtonDoesItself) {
  struct Case {
    const char* name;
    bool interactable;
    // What the button's own press plays on another source: nothing, the click, another clip.
    std::shared_ptr<rh::AudioClip> own;
    int clicks;  // click voices the press started
    int others;  // voices of the other clip it started
  };
  const Case cases[] = {
      {"Plain", true, nullptr, 1, 0},
      {"ClicksItself", true, click, 1, 0},
      {"PlaysAnotherSound", true, other, 1, 1},
      {"Locked", false, nullptr, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    rh::Button& b = makeButton(c.name);
    b.interactable = c.interactable;
    if (c.own) {
      const std::shared_ptr<rh::AudioClip> own = c.own;
      b.addClickListener([this, own] { speaker->playOneShot(own); });
    }
    engine.frame(kStep);
    const int clicksBefore = voicesOf(click);
    const int othersBefore = voicesOf(other);
    EXPECT_EQ(b.click(), c.interactable);
    EXPECT_EQ(voicesOf(click) - clicksBefore, c.clicks);
    EXPECT_EQ(voicesOf(other) - othersBefore, c.others);
  }
}

// The button's own click only keeps the shared one quiet on the frame it played: a press on
// the next frame clicks again.
TEST_F(ButtonClickSoundTest, PressesOnLaterFramesEachClick) {
  rh::Button& b = makeButton("Next");
  engine.frame(kStep);
  b.click();
  engine.frame(kStep);
  b.click();
  EXPECT_EQ(voicesOf(click), 2);
  EXPECT_TRUE(log->contains("Click of Next"));
}

TEST_F(ButtonClickSoundTest, SwitchedOffOrDestroyedItPlaysNothing) {
  rh::Button& b = makeButton("Quiet");
  sound->setEnabled(false);
  engine.frame(kStep);
  b.click();
  EXPECT_EQ(voicesOf(click), 0);

  sound->setEnabled(true);
  engine.destroy(sound->object());
  engine.frame(kStep);
  b.click();  // its listener went with it: nothing plays and nothing dangles
  EXPECT_EQ(voicesOf(click), 0);
}

}  // namespace
}  // namespace game
