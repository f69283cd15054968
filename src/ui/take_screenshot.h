#pragma once
// The screenshot key: Return saves the frame as "screenshot" + n + ".png" in the screenshots
// folder, n counting up from 1 and skipping names already taken (nothing is overwritten).

#include <string>

#include "platform/engine/component.h"
#include "platform/engine/fields.h"

namespace game {

class TakeScreenshot : public rh::Component {
 public:
  int screenshotCount = 0;  // the last number tried

  static void describe(rh::FieldTable<TakeScreenshot>& f);

  void onFrame() override;
  // The name the next screenshot gets (and counts up to it); also what Return does.
  std::string takeScreenshot();
};

}  // namespace game
