#pragma once
// A loading screen: after a short delay it loads a scene (by name or build index) in the
// background, shows the progress on a bar and as a percentage, and asks for an interstitial on
// the way. It destroys its own object once the load is done.

#include <memory>
#include <string>

#include "platform/engine/component.h"
#include "platform/engine/fields.h"
#include "platform/engine/handle.h"
#include "platform/engine/sequence.h"

namespace rh {
class Image;
class Text;
}  // namespace rh

namespace game {

class Loading : public rh::Component {
 public:
  // The delay the home, restart and scene-change dialogs load with.
  static constexpr float kDialogDelay = 0.8f;

  rh::Ref<rh::Image> loadingBar;          // optional; its fill amount is the progress
  rh::Ref<rh::Text> LoadingCounter;       // optional; the percentage
  std::shared_ptr<rh::AsyncOperation> a;  // the running load, empty until it starts

  Loading();
  static void describe(rh::FieldTable<Loading>& f);

  // Loads the scene named `level` after `delay` seconds of game time, then asks for an
  // interstitial.
  void LoadLevel(const std::string& level, float delay);
  // Asks for an interstitial after `delay` seconds, then loads the scene with build index `level`.
  void LoadLevel(int level, float delay);
  // Shows the screen and starts loading the scene named `level` at once, without an advert: for
  // callers that have already asked for their own (the level-end buttons, the menu's loading
  // screens). From a button or another layer: the "LoadNow" operation with the scene name.
  void LoadNow(const std::string& level);

  void onEnabled() override;
  void onFrame() override;

  // The percentage label for a progress of 0..1: progress x 100 in general format, cut to its
  // first 4 characters, then " %" (0.05 -> "5 %", 0.0123 -> "1.23 %", 0.123456 -> "12.3 %").
  static std::string percentText(float progress);

 private:
  rh::Sequence loadByName(std::string level, float delay);
  rh::Sequence loadByIndex(int level, float delay);
  void startLoad(std::shared_ptr<rh::AsyncOperation> load, const std::string& what);
  void showProgress(float progress);

  float shownProgress_ = -1.0f;  // what the bar and label show, to skip unchanged frames
};

}  // namespace game
