#pragma once
// A subsystem plugged into the engine's frame (physics, input, audio, ...). The engine core
// knows nothing of what the systems do; it only calls them at fixed points of the frame, in the
// order each declares (system_order.h).

#include "platform/engine/system_order.h"

namespace rh {

class Engine;

class EngineSystem {
 public:
  explicit EngineSystem(SystemOrder order = SystemOrder::Unordered) : order_(order) {}
  virtual ~EngineSystem() = default;
  EngineSystem(const EngineSystem&) = delete;
  EngineSystem& operator=(const EngineSystem&) = delete;

  SystemOrder order() const { return order_; }

  // Before anything else of the frame (input sampling).
  virtual void onFrameBegin(Engine&) {}
  // One fixed step, after the components' physics-step callbacks; contacts are reported here.
  virtual void onPhysicsStep(Engine&, double /*step*/) {}
  // After per-frame callbacks, sequences and delayed calls (audio, animation bookkeeping).
  virtual void onFrameLate(Engine&) {}
  // After pending destroys and scene loads have been applied.
  virtual void onFrameEnd(Engine&) {}

 private:
  SystemOrder order_;
};

}  // namespace rh
