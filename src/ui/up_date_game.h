#pragma once
// The update prompt: on its first frame (its object then survives scene loads) it shows the
// update dialog when the version the remote table announced ("Version" in the key-value store,
// read with the game's own version as default) is not empty and differs from the game's own.
// The test is plain inequality of the two texts, not an order of versions: an older announced
// version asks for an update too. With restrictUpdate the dialog cannot be dismissed.

#include <string>
#include <string_view>

#include "platform/engine/component.h"
#include "platform/engine/fields.h"
#include "platform/engine/handle.h"

namespace game {

class UpDateGame : public rh::Component {
 public:
  static constexpr std::string_view kVersionKey = "Version";
  static constexpr std::string_view kDetailsPagePath = "/store/apps/details?id=";

  rh::ObjectRef upgradePopUp;   // the update dialog
  bool restrictUpdate = false;  // cancel does nothing
  std::string gameVersion = RAZEHOLD_VERSION;
  // Where the game's details page lives (configuration): host + path + application id.
  std::string appStoreHost = "https://apps.example.com";
  std::string applicationId = "com.kestrane.razehold";

  UpDateGame();
  static void describe(rh::FieldTable<UpDateGame>& f);

  void onFirstFrame() override;

  bool isUpdateRequired() const;
  // The dialog's buttons: the store page (the dialog stays open), and cancel.
  void btnUpdate();
  void btnCancel();

  std::string storeDetailsAddress() const;
};

}  // namespace game
