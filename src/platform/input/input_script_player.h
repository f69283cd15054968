#pragma once
// Plays an input script into the engine: at the start of each frame, before input is latched,
// the events that are due are applied in file order. Owned by the engine as a system; fed from
// VirtualInput's frame begin, so its events always land before latching whatever order the
// systems were added in. Logs one line when the last event has been applied.

#include <cstdint>
#include <vector>

#include "platform/engine/engine_system.h"
#include "platform/input/input_script.h"
#include "platform/input/virtual_input.h"

namespace rh {

class InputScriptPlayer : public EngineSystem, public InputSource {
 public:
  static InputScriptPlayer& install(Engine& engine, InputScript script);
  explicit InputScriptPlayer(InputScript script);

  bool finished() const { return appliedCount_ == script_.events().size(); }
  size_t appliedCount() const { return appliedCount_; }
  const InputScript& script() const { return script_; }

  void feedInput(Engine& engine, VirtualInput& input) override;

 private:
  void apply(Engine& engine, VirtualInput& input, const InputScriptEvent& e);

  InputScript script_;
  std::vector<uint8_t> applied_;
  size_t firstPending_ = 0;
  size_t appliedCount_ = 0;
  bool reportedFinished_ = false;
};

}  // namespace rh
