#pragma once
// A subsystem plugged into the engine's frame (physics, input, audio, ...). The engine core
// knows nothing of what the systems do; it only calls them at fixed points of the frame.

namespace rh {

class Engine;

class EngineSystem {
 public:
  virtual ~EngineSystem() = default;
  // Before anything else of the frame (input sampling).
  virtual void onFrameBegin(Engine&) {}
  // One fixed step, after the components' physics-step callbacks; contacts are reported here.
  virtual void onPhysicsStep(Engine&, double /*step*/) {}
  // After per-frame callbacks, sequences and delayed calls (audio, animation bookkeeping).
  virtual void onFrameLate(Engine&) {}
  // After pending destroys and scene loads have been applied.
  virtual void onFrameEnd(Engine&) {}
};

}  // namespace rh
