#pragma once
// The main menu's exit question: each time it is shown it may pick one of its descriptions at
// random; yes quits the game, no hides the question.

#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/fields.h"
#include "platform/engine/handle.h"

namespace rh {
class Text;
}  // namespace rh

namespace game {

class popupExit : public rh::Component {
 public:
  std::vector<std::string> descritions;  // spelled so in the scene data
  bool showRandomDescriptions = false;
  rh::Ref<rh::Text> descriptionText;

  popupExit();
  static void describe(rh::FieldTable<popupExit>& f);

  void onEnabled() override;

  void btnYes();
  void btnNo();
};

}  // namespace game
