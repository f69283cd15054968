#pragma once
// The in-level auto-shoot toggle: shows and flips the "AutoShoot" setting (1 = on, the default)
// and, in a few special scenes, forces it on or off when it is created.

#include <memory>

#include "platform/assets/texture.h"
#include "platform/engine/component.h"
#include "platform/engine/fields.h"
#include "platform/engine/handle.h"
#include "platform/ui/image.h"

namespace rh {
class Engine;
}

namespace game {

class ToggleAutoshoot : public rh::Component {
 public:
  rh::Ref<rh::Image> btnAutoshoot;
  std::shared_ptr<rh::Sprite> On;
  std::shared_ptr<rh::Sprite> off;

  // The toggle created last.
  static rh::Ref<ToggleAutoshoot> _autoshootButton;

  // The setting: true exactly when "AutoShoot" holds 1 (absent reads as 1). Writing stores 1 or
  // 0 (saved at once) and refreshes the last toggle's picture.
  static bool AutoShoot(rh::Engine& engine);
  static void setAutoShoot(rh::Engine& engine, bool on);

  ToggleAutoshoot();
  static void describe(rh::FieldTable<ToggleAutoshoot>& f);

  void onCreated() override;
  void _ToggleButton();
  // The toggle button's handler.
  void ToggleAutoShoot();
};

}  // namespace game
