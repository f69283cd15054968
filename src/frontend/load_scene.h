#pragma once
// A loading screen for one fixed scene: as soon as its object is shown it loads `SceneName`,
// replacing the current scene. When the same object carries a `Loading` screen, the load runs
// through it in the background with its progress bar; otherwise it is a plain load.

#include <string>

#include "platform/engine/component.h"
#include "platform/engine/fields.h"
#include "platform/engine/sequence.h"

namespace game {

class loadscene : public rh::Component {
 public:
  std::string SceneName;  // set in the scene

  static void describe(rh::FieldTable<loadscene>& f);

  void onEnabled() override;

 private:
  rh::Sequence load();
};

}  // namespace game
