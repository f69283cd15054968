/*
 * Connects the scene's sliders and buttons to PlayerSettings and keeps the labels in step with it.
 * wire() attaches the listeners at creation; most of them change a setting and then call
 * refresh(), which reads the settings back into the controls. The screen holds no copy of a
 * setting itself, so PlayerSettings remains the one source for what is shown. Open() and Close()
 * swap visibility between the dialog and the object it returns to.
 */
#include "ui/settings_screen.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/engine/engine.h"
#include "platform/engine/scene_object.h"
#include "platform/log/log.h"
#include "platform/math/text.h"
#include "platform/ui/string_table.h"
#include "ui/player_settings.h"

namespace game {
namespace {

// Writes on a difference only, so refresh() leaves labels that are already right untouched. An
// unset reference is skipped.
void setText(const rh::Ref<rh::Text>& text, const std::string& value) {
  if (rh::Text* t = text.get(); t && t->text != value) t->text = value;
}

std::string onOff(bool on) {
  return std::string(on ? SettingsScreen::kOnText : SettingsScreen::kOffText);
}

// Moves the slider without calling its listeners. refresh() itself runs inside those listeners, so
// a notifying setter would set them off again.
void show(const rh::Ref<rh::Slider>& slider, float value) {
  if (rh::Slider* s = slider.get()) s->setValueWithoutNotify(value);
}

}  // namespace

SettingsScreen::SettingsScreen() {
  defineOperation("Open", &SettingsScreen::Open);
  defineOperation("Close", &SettingsScreen::Close);
}

void SettingsScreen::describe(rh::FieldTable<SettingsScreen>& f) {
  using S = SettingsScreen;
  f.field("dialog", &S::dialog);
  f.field("returnTo", &S::returnTo);
  f.field("sensitivityReceiver", &S::sensitivityReceiver);
  f.field("masterSlider", &S::masterSlider);
  f.field("effectsSlider", &S::effectsSlider);
  f.field("musicSlider", &S::musicSlider);
  f.field("sensitivitySlider", &S::sensitivitySlider);
  f.field("fovSlider", &S::fovSlider);
  f.field("soundButton", &S::soundButton);
  f.field("invertButton", &S::invertButton);
  f.field("fullscreenButton", &S::fullscreenButton);
  f.field("frameRateButton", &S::frameRateButton);
  f.field("languageButton", &S::languageButton);
  f.field("resolutionButton", &S::resolutionButton);
  f.field("resolutionText", &S::resolutionText);
  f.field("lowButton", &S::lowButton);
  f.field("medButton", &S::medButton);
  f.field("highButton", &S::highButton);
  f.field("backButton", &S::backButton);
  f.field("soundText", &S::soundText);
  f.field("invertText", &S::invertText);
  f.field("fullscreenText", &S::fullscreenText);
  f.field("frameRateText", &S::frameRateText);
  f.field("languageText", &S::languageText);
  f.field("fovText", &S::fovText);
  f.field("lowText", &S::lowText);
  f.field("medText", &S::medText);
  f.field("highText", &S::highText);
}

void SettingsScreen::onCreated() {
  if (rh::SceneObject* d = dialog.get()) d->setActive(false);
  // wire() adds listeners and removes none, so it runs here rather than in Open(): wired twice, an
  // on/off button would switch twice per click and seem dead.
  wire();
}

void SettingsScreen::wire() {
  // Listeners copy this reference and check it on every call, so a control that outlives the
  // screen does nothing instead of using a destroyed object.
  const rh::Ref<SettingsScreen> self = this;
  // The helper captures by reference because it is used only within wire(). The inner listener
  // stays behind on the slider and therefore copies what it needs.
  auto slider = [&](const rh::Ref<rh::Slider>& s, void (*apply)(rh::Engine&, float)) {
    if (rh::Slider* sl = s.get()) {
      sl->addValueChangedListener([self, apply](float v) {
        if (SettingsScreen* screen = self.get()) {
          apply(screen->engine(), v);
          screen->refresh();
        }
      });
    }
  };
  slider(masterSlider, PlayerSettings::setMasterVolume);
  slider(effectsSlider, PlayerSettings::setEffectsVolume);
  slider(musicSlider, PlayerSettings::setMusicVolume);
  slider(fovSlider, PlayerSettings::setFieldOfView);
  // Wired apart from the other sliders because the setter's result matters: the receiver hears of
  // the new value only when setSensitivity returns true. No refresh() follows, as no label shows
  // the sensitivity.
  if (rh::Slider* s = sensitivitySlider.get()) {
    s->addValueChangedListener([self](float v) {
      SettingsScreen* screen = self.get();
      if (!screen || !PlayerSettings::setSensitivity(screen->engine(), v)) return;
      if (rh::SceneObject* receiver = screen->sensitivityReceiver.get()) {
        receiver->sendMessage("OnChangeSensitivity", v, rh::Receiver::NotRequired);
      }
    });
  }
  // The action receives the screen and the engine when the click comes, so the lambdas below need
  // no captures of their own.
  auto button = [&](const rh::Ref<rh::Button>& b, auto action) {
    if (rh::Button* bt = b.get()) {
      bt->addClickListener([self, action] {
        if (SettingsScreen* screen = self.get()) {
          action(*screen, screen->engine());
          screen->refresh();
        }
      });
    }
  };
  // The on/off buttons read the setting at the moment of the click, so they flip the current value
  // even if it was changed elsewhere since the screen opened.
  button(soundButton, [](SettingsScreen&, rh::Engine& e) {
    PlayerSettings::setSoundOn(e, !PlayerSettings::soundOn(e));
  });
  button(invertButton, [](SettingsScreen&, rh::Engine& e) {
    PlayerSettings::setInvertY(e, !PlayerSettings::invertY(e));
  });
  button(fullscreenButton, [](SettingsScreen&, rh::Engine& e) {
    PlayerSettings::setFullscreen(e, !PlayerSettings::fullscreen(e));
  });
  button(frameRateButton, [](SettingsScreen& s, rh::Engine&) { s.nextFrameRateCap(); });
  button(languageButton, [](SettingsScreen& s, rh::Engine&) { s.nextLanguage(); });
  button(resolutionButton, [](SettingsScreen& s, rh::Engine&) { s.nextResolutionScale(); });
  // The numbers 0, 1 and 2 must match the order of the labels array in refresh(), which marks the
  // chosen quality by index.
  button(lowButton, [](SettingsScreen&, rh::Engine& e) { PlayerSettings::setQuality(e, 0); });
  button(medButton, [](SettingsScreen&, rh::Engine& e) { PlayerSettings::setQuality(e, 1); });
  button(highButton, [](SettingsScreen&, rh::Engine& e) { PlayerSettings::setQuality(e, 2); });
  // Does not use the helper above, which would refresh the controls once more after Close() has
  // hidden them.
  if (rh::Button* b = backButton.get()) {
    b->addClickListener([self] {
      if (SettingsScreen* screen = self.get()) screen->Close();
    });
  }
}

// Steps to the next cap and wraps at the end: in a list of four, index 3 gives (3 + 1) % 4 = 0. A
// current cap that is not in the list leads to the first entry.
void SettingsScreen::nextFrameRateCap() {
  const auto& caps = PlayerSettings::kFrameRateCaps;
  const auto at = std::find(caps.begin(), caps.end(), PlayerSettings::frameRateCap(engine()));
  const size_t next =
      at == caps.end() ? 0 : (static_cast<size_t>(at - caps.begin()) + 1) % caps.size();
  PlayerSettings::setFrameRateCap(engine(), caps[next]);
}

void SettingsScreen::nextResolutionScale() {
  const auto& scales = PlayerSettings::kResolutionScales;
  // The match is by exact equality, so a scale that is merely close to a list entry counts as not
  // found and the first entry comes next.
  const auto at =
      std::find(scales.begin(), scales.end(), PlayerSettings::resolutionScale(engine()));
  const size_t next =
      at == scales.end() ? 0 : (static_cast<size_t>(at - scales.begin()) + 1) % scales.size();
  PlayerSettings::setResolutionScale(engine(), scales[next]);
}

void SettingsScreen::nextLanguage() {
  const std::vector<std::string>& codes = rh::StringTable::of(engine()).languages();
  // With no languages, the code below would index an empty list at 0.
  if (codes.empty()) return;
  const std::string current = PlayerSettings::language(engine());
  const auto at = std::find(codes.begin(), codes.end(), current);
  const size_t next =
      at == codes.end() ? 0 : (static_cast<size_t>(at - codes.begin()) + 1) % codes.size();
  PlayerSettings::setLanguage(engine(), codes[next]);
}

// Reads each value back from PlayerSettings rather than from the control that changed, so the
// screen shows what was stored, not what was asked for.
void SettingsScreen::refresh() {
  rh::Engine& e = engine();
  show(masterSlider, PlayerSettings::masterVolume(e));
  show(effectsSlider, PlayerSettings::effectsVolume(e));
  show(musicSlider, PlayerSettings::musicVolume(e));
  show(sensitivitySlider, PlayerSettings::sensitivity(e));
  show(fovSlider, PlayerSettings::fieldOfView(e));
  setText(soundText, onOff(PlayerSettings::soundOn(e)));
  setText(invertText, onOff(PlayerSettings::invertY(e)));
  setText(fullscreenText, onOff(PlayerSettings::fullscreen(e)));
  const int cap = PlayerSettings::frameRateCap(e);
  // A cap of 60 reads "60 FPS"; zero or less reads "NO LIMIT".
  setText(frameRateText, cap > 0 ? std::to_string(cap) + std::string(kFrameRateSuffix)
                                 : std::string(kNoLimitText));
  // The language's own name, which no table translates.
  setText(languageText, rh::StringTable::of(e).languageName(PlayerSettings::language(e)));
  // Rounded for the label only: 72.4 reads "72" while the slider keeps 72.4.
  setText(fovText, rh::formatGeneral(std::round(PlayerSettings::fieldOfView(e))));
  const float scale = PlayerSettings::resolutionScale(e);
  // A scale of 0.75 becomes 75 and reads "75 %"; zero or less stands for the automatic choice.
  setText(resolutionText, scale > 0.0f ? rh::formatGeneral(std::round(scale * 100.0f)) + " %"
                                       : std::string(kAutoText));
  const int quality = PlayerSettings::quality(e);
  // The index is the quality number. The chosen label grows and the other two go back to the
  // normal size; a quality outside 0 to 2 would enlarge none.
  const rh::Ref<rh::Text>* labels[] = {&lowText, &medText, &highText};
  for (int i = 0; i < 3; ++i) {
    if (rh::Text* t = labels[i]->get())
      t->fontSize = i == quality ? kSelectedLabelSize : kLabelSize;
  }
}

void SettingsScreen::Open() {
  // Comes before the dialog is activated, so that it appears with current values.
  refresh();
  if (rh::SceneObject* r = returnTo.get()) r->setActive(false);
  if (rh::SceneObject* d = dialog.get()) d->setActive(true);
  rh::Log::info("Settings screen opened");
}

void SettingsScreen::Close() {
  // Reverses Open(): the dialog goes first and then returnTo comes back, so Close() does not show
  // both together.
  if (rh::SceneObject* d = dialog.get()) d->setActive(false);
  if (rh::SceneObject* r = returnTo.get()) r->setActive(true);
  rh::Log::info("Settings screen closed: " + PlayerSettings::describe(engine()));
}

}  // namespace game
