#pragma once
// Three small confirmation dialogs of the main menu, each a component on the dialog's own
// object: the privacy policy, more games and the social page. Their no buttons close the
// dialog. The privacy policy's yes closes it while the ad service runs (the ad service shows
// the advert privacy policy itself); the yes buttons of more games and of the social page only
// look for the ad service and open nothing, as no address belongs to them.

#include <string_view>

#include "platform/engine/component.h"
#include "platform/engine/fields.h"

namespace game {

// Whether a package of that name is installed on the device. The desktop game has no package
// manager to ask, so it is never installed here; nothing calls it.
bool isPackageInstalled(std::string_view packageName);

class PrivacyPolicy : public rh::Component {
 public:
  PrivacyPolicy();
  static void describe(rh::FieldTable<PrivacyPolicy>&) {}
  void btnYes();
  void btnNo();
};

class _MoreGames : public rh::Component {  // NOLINT: the scene files' type name
 public:
  _MoreGames();
  static void describe(rh::FieldTable<_MoreGames>&) {}
  void btnYes();
  void btnNo();
};

class facebook : public rh::Component {  // NOLINT: the scene files' type name
 public:
  facebook();
  static void describe(rh::FieldTable<facebook>&) {}
  void btnYes();
  void btnNo();
};

}  // namespace game
