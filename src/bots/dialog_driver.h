#pragma once
// How both bots work the game's dialogs: the way a finger does. A button is found by the
// operation its click is wired to (so the bots follow the scene's layout, not particular
// objects), and tapped in its middle through the UI pointer, at most once per click interval.
// A tap never goes through a dialog that covers the button: the bot sees what covers it and
// answers that first.
//
// Some dialogs can come up over any screen; a player answers them before anything under them:
//   - a full-screen advert: waited out; when the network leaves it to the person at the screen
//     (viewer=player), closed once it has played (plan adverts=watch) or as soon as its close
//     button shows (adverts=close);
//   - the store review's rating panel, when it is left to the person at the screen: the plan's
//     stars and submit (rate=N), or "not now";
//   - the rating prompt: LATER (rate=later, the default) or RATE (rate=N);
//   - the shared popup (reward notes, advert errors): its OK button.
// answerOverlays() answers the front-most of them that can be tapped.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bots/autoplay_plan.h"
#include "platform/engine/handle.h"

namespace rh {
class Button;
class Engine;
class SceneObject;
}  // namespace rh

namespace game {

class DialogDriver {
 public:
  static constexpr double kClickInterval = 0.25;  // real seconds between two taps

  explicit DialogDriver(rh::Engine& engine);
  void setPlan(const AutoplayPlan& plan) { plan_ = plan; }
  // A new scene: the next tap may come at once.
  void resetForScene() { nextClickAt_ = 0; }

  // The first shown, usable button under `root` wired to `operation` (with `argument`, when
  // one is given); null when there is none.
  rh::Button* findButton(rh::SceneObject& root, std::string_view operation,
                         std::optional<int> argument = std::nullopt);
  // The same, anywhere in the scene.
  rh::Button* findShownButton(std::string_view operation);
  // `root`'s first usable button, whatever it is wired to.
  rh::Button* firstButton(rh::SceneObject& root);

  enum class Tap {
    Landed,   // the click was made
    TooSoon,  // within the click interval of the last tap
    Covered,  // something else lies over the button's middle (see coveredBy)
    Refused,  // the button did not take the click
  };
  Tap tap(rh::Button& button);
  // What lies over the middle of the button, so that a tap there would not reach it; null when
  // nothing does.
  const rh::SceneObject* coverOf(const rh::Button& button);
  // What covered the button of the last Covered tap.
  const std::string& coveredBy() const { return coveredBy_; }

  // One of the dialogs that may sit over any screen.
  struct Overlay {
    enum class Kind { None, Advert, RatingPanel, RatingPrompt, Popup };
    Kind kind = Kind::None;
    const rh::SceneObject* subject = nullptr;  // the dialog
    rh::Button* button = nullptr;              // the button pressed to answer it, if any
    bool acted = false;                        // answered without a button (text says how)
    std::string_view text;                     // a popup's message; what the bot does otherwise
    bool busy() const { return kind != Kind::None; }
  };
  // Answers the front-most such dialog; Kind::None when none is shown.
  Overlay answerOverlays();

  int taps() const { return taps_; }  // taps that landed
  // Landed taps on another button than the one tapped before: tapping one button again and
  // again gets the game nowhere.
  int freshTaps() const { return freshTaps_; }
  // Real time of the frame an advert was last seen on screen.
  double lastAdvertAt() const { return lastAdvertAt_; }

 private:
  bool answerAdvert(Overlay& overlay);
  bool answerRatingPanel(Overlay& overlay);
  bool answerRatingPrompt(Overlay& overlay);
  bool answerPopup(Overlay& overlay);
  // Taps `button`; false when something covers it (another dialog is on top).
  bool tryOverlayButton(rh::Button* button, Overlay::Kind kind, Overlay& overlay);

  rh::Engine& engine_;
  AutoplayPlan plan_;
  double nextClickAt_ = 0;
  double lastAdvertAt_ = -1e9;
  int taps_ = 0;
  int freshTaps_ = 0;
  rh::ObjectRef lastTapped_;
  std::string coveredBy_;
  std::vector<rh::Button*> buttons_;  // reused
};

}  // namespace game
