#include "ui/generic_popup.h"

#include "platform/engine/engine.h"
#include "platform/engine/scene_object.h"
#include "platform/log/log.h"
#include "platform/store/key_value_store.h"

namespace game {

void GenericPopup::Popup::describe(rh::FieldTable<Popup>& f) {
  f.field("popupName", &Popup::popupName);
  f.field("panel", &Popup::panel);
  f.field("heading", &Popup::heading);
  f.field("description", &Popup::description);
  f.field("audio", &Popup::audio);
  f.field("btn_ok", &Popup::btn_ok);
}

void GenericPopup::describe(rh::FieldTable<GenericPopup>& f) {
  f.field("startAudioSource", &GenericPopup::startAudioSource);
  f.field("popups", &GenericPopup::popups);
}

void GenericPopup::onCreated() {
  // One shared popup lives for the whole run. Every scene carries one so it can be started from
  // any scene, but a later scene's copy steps aside for the one already living; otherwise each
  // visit to a scene would leave another surviving popup behind.
  if (GenericPopup* living = instance.get(); living && living != this) {
    engine().destroy(object());
    return;
  }
  instance = this;
  engine().keepAcrossLoads(object());
  const rh::Ref<GenericPopup> self = this;
  for (Popup& entry : popups) {
    if (entry.panel) {
      entry.panel->setActive(false);
    } else {
      rh::Log::warning("GenericPopup: popup \"" + entry.popupName + "\" has no panel");
    }
    if (entry.btn_ok) {
      const rh::ObjectRef panel = entry.panel;
      entry.btn_ok->addClickListener([self, panel] {
        if (self) self->BtnOkClick(panel);
      });
    }
  }
}

bool GenericPopup::ShowPopup(std::string_view name, std::string_view heading,
                             std::string_view description, bool DisablePopup) {
  Popup* entry = nullptr;
  for (Popup& p : popups) {
    if (p.popupName == name) {
      entry = &p;
      break;
    }
  }
  if (!entry || entry->popupName == "null") {
    rh::Log::error("popup " + std::string(name) + " not available.");
    return false;
  }

  // Not cancelled by a later call: an earlier timed close still fires on schedule.
  if (DisablePopup) startSequence(hideAfter(entry->panel, kAutoCloseSeconds));

  if (entry->heading) entry->heading->text = heading;
  if (entry->description) entry->description->text = description;
  if (entry->panel) entry->panel->setActive(true);

  // The popup treats a missing sound setting as off, unlike the rest of the game.
  if (engine().store().getInt("Sound", 0) == 1 && entry->audio) {
    if (startAudioSource) {
      startAudioSource->playOneShot(entry->audio);
    } else {
      rh::Log::warning("GenericPopup: no startAudioSource to play the popup sound");
    }
  }
  return true;
}

void GenericPopup::BtnOkClick(rh::ObjectRef ObjectToDisable) {
  if (ObjectToDisable) ObjectToDisable->setActive(false);
}

rh::Sequence GenericPopup::hideAfter(rh::ObjectRef panel, double seconds) {
  co_await rh::wait(seconds);
  if (panel) panel->setActive(false);
}

}  // namespace game
