#pragma once
// The shared message dialog. Every scene reaches it through GenericPopup::instance and shows a
// prepared popup by name with a heading and a message; it survives scene loads once created.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/fields.h"
#include "platform/engine/handle.h"
#include "platform/media/audio_clip.h"
#include "platform/media/audio_source.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"

namespace game {

class GenericPopup : public rh::Component {
 public:
  // One prepared popup, set up in the scene.
  struct Popup {
    std::string popupName = "null";  // callers pick the entry by this; "null" is never shown
    rh::ObjectRef panel;             // shown and hidden as a whole
    rh::Ref<rh::Text> heading;
    rh::Ref<rh::Text> description;
    std::shared_ptr<rh::AudioClip> audio;  // played when the popup opens
    rh::Ref<rh::Button> btn_ok;            // closes the panel

    static void describe(rh::FieldTable<Popup>& f);
  };

  static constexpr double kAutoCloseSeconds = 3.0;

  // The shared popup, set when it is created.
  inline static rh::Ref<GenericPopup> instance;

  rh::Ref<rh::AudioSource> startAudioSource;
  std::vector<Popup> popups;

  static void describe(rh::FieldTable<GenericPopup>& f);

  void onCreated() override;

  // Shows the first entry named `name` with the two texts (overwriting them if it is already
  // open); false, with an error line, when there is none. With DisablePopup the panel hides
  // itself after 3 s of game time.
  bool ShowPopup(std::string_view name, std::string_view heading, std::string_view description,
                 bool DisablePopup);
  // Wired to each entry's OK button.
  void BtnOkClick(rh::ObjectRef ObjectToDisable);

 private:
  rh::Sequence hideAfter(rh::ObjectRef panel, double seconds);
};

}  // namespace game
