#pragma once
// The range bot: in the training range ("Range") it goes through every weapon of the player's
// rig the way a player would, feeding only the virtual input (number keys, look deltas, the
// stick and the buttons) at the start of each frame. For each weapon in turn it takes it out,
// turns to a target, aims (firearms), fires a magazine (or swings the shovel), and waits for the
// reload; then it throws a grenade, makes a melee strike, walks to the tower's ladder, climbs
// it, and steps off the platform. Each step is one "RangePilot: ..." line; the last is
// "RangePilot: range run done", after which the run ends.

#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "platform/engine/engine_system.h"
#include "platform/engine/handle.h"
#include "platform/input/virtual_input.h"

namespace rh {
class Engine;
class SceneObject;
class WeaponSelector;
}  // namespace rh

namespace game {

class playercontroller;

class RangePilot final : public rh::EngineSystem, public rh::InputSource {
 public:
  static constexpr const char* kSceneName = "Range";

  static RangePilot& install(rh::Engine& engine);
  explicit RangePilot(rh::Engine& engine) : engine_(engine) {}

  void feedInput(rh::Engine& engine, rh::VirtualInput& input) override;
  bool done() const { return step_ == Step::Done; }

 private:
  enum class Step {
    Start,
    TakeOut,
    Turn,
    Aim,
    Fire,
    Reload,
    NextWeapon,
    Grenade,
    Melee,
    WalkToLadder,
    Climb,
    StepOff,
    Done
  };

  void go(Step next, double now);
  void say(const std::string& line) const;
  // Eases the view towards a world point; true once it looks there (within `degrees`).
  bool lookAt(rh::VirtualInput& input, const glm::vec3& point, float degrees);
  bool walkTo(rh::VirtualInput& input, const glm::vec3& point);
  void releaseAll(rh::VirtualInput& input);
  glm::vec3 targetFor(int weapon) const;
  std::string ammoText() const;
  rh::SceneObject* weapon() const;

  rh::Engine& engine_;
  uint32_t sceneSerial_ = 0;
  Step step_ = Step::Start;
  double stepStarted_ = 0.0;
  int weaponIndex_ = 0;
  rh::Ref<rh::WeaponSelector> selector_;
  rh::Ref<playercontroller> player_;
  bool keyDown_ = false;
  rh::KeyCode key_ = rh::KeyCode::None;
  std::vector<std::string> held_;
  float startingHealth_ = 0.0f;
  int swingsBefore_ = 0;
  float grenadeTimeBefore_ = 0.0f;  // the selector's last throw time before ours
  double thrownAt_ = -1.0;          // scene time our throw began; -1 until then
};

}  // namespace game
