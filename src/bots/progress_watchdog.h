#pragma once
// Ends a bot's run that has stopped getting anywhere. The bots report each step that moves the
// game on (a tap that landed, a new scene, a prop broken, a head shot, a new wave, an unlock) and
// say where they are; when a minute of the run's own clock passes without such a step, the run
// ends with exit code 3 and one error line (standard error and the log) saying where they are
// stuck. The run's own clock is the engine's unscaled time (frames times the frame time in a
// headless run), since a dialog that freezes the game also stops game time. Only frames in which
// a bot reported where it is count: a scene no reporting bot plays (another bot's) is not judged.

#include <string>
#include <string_view>

#include "platform/engine/engine_system.h"

namespace rh {
class Engine;
}

namespace game {

class ProgressWatchdog final : public rh::EngineSystem {
 public:
  static constexpr double kPatienceSeconds = 60.0;
  static constexpr int kStuckExitCode = 3;

  // Adds the watchdog to the engine once; later calls return it.
  static ProgressWatchdog& install(rh::Engine& engine);
  explicit ProgressWatchdog(rh::Engine& engine);

  // A step that moved the game on.
  void progress();
  // Where the bot is and what it is doing, for the line if it gets stuck there; called every
  // frame by the bot playing the scene.
  void at(std::string_view where);

  bool gaveUp() const { return gaveUp_; }

  void onFrameEnd(rh::Engine& engine) override;

 private:
  rh::Engine& engine_;
  double lastProgressAt_ = 0;
  bool gaveUp_ = false;
  bool watched_ = false;  // a bot reported this frame
  std::string where_;
};

}  // namespace game
