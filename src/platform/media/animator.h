#pragma once
// A state-machine animator model: named states, typed parameters, transitions guarded by one
// parameter condition each, and layer weights. It keeps the logical state only; a renderer poses
// skinned meshes from currentState() and stateTime().
//
// Transitions are checked once per frame (game time), in list order; the first one that applies
// fires, and a trigger it reads is consumed. Parameters, states and layers that do not exist
// log a warning (once per name) and read as 0 / false.

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/fields.h"

namespace rh {

enum class AnimatorParameterType { Float, Int, Bool, Trigger };

template <>
struct EnumNames<AnimatorParameterType> {
  static constexpr std::array names{"Float", "Int", "Bool", "Trigger"};
};

struct AnimatorParameter {
  std::string name;
  AnimatorParameterType type = AnimatorParameterType::Float;
  // The current value (the start value in scene files), in the member of the type.
  float floatValue = 0.0f;
  int intValue = 0;
  bool boolValue = false;     // bools and triggers
  float dampVelocity = 0.0f;  // state of damped setFloat; not saved

  static void describe(FieldTable<AnimatorParameter>& f) {
    f.field("name", &AnimatorParameter::name);
    f.field("type", &AnimatorParameter::type);
    f.field("floatValue", &AnimatorParameter::floatValue);
    f.field("intValue", &AnimatorParameter::intValue);
    f.field("boolValue", &AnimatorParameter::boolValue);
  }
};

enum class AnimatorCondition { If, IfNot, Greater, Less, Equals, NotEqual };

template <>
struct EnumNames<AnimatorCondition> {
  static constexpr std::array names{"If", "IfNot", "Greater", "Less", "Equals", "NotEqual"};
};

struct AnimatorTransition {
  std::string from;  // "" for any state (never into the state it is already in)
  std::string to;
  std::string parameter;                                // "" for a transition without condition
  AnimatorCondition condition = AnimatorCondition::If;  // If / IfNot for bools and triggers
  float threshold = 0.0f;

  static void describe(FieldTable<AnimatorTransition>& f) {
    f.field("from", &AnimatorTransition::from);
    f.field("to", &AnimatorTransition::to);
    f.field("parameter", &AnimatorTransition::parameter);
    f.field("condition", &AnimatorTransition::condition);
    f.field("threshold", &AnimatorTransition::threshold);
  }
};

class Animator : public Component {
 public:
  std::vector<std::string> states;
  std::string defaultState;  // "" for the first state
  std::vector<AnimatorParameter> parameters;
  std::vector<AnimatorTransition> transitions;
  std::vector<float> layerWeights{1.0f};  // one per layer; the base layer is layer 0
  float speed = 1.0f;                     // scales stateTime()

  bool getBool(std::string_view name) const;  // bools and triggers
  void setBool(std::string_view name, bool value);
  int getInteger(std::string_view name) const;
  void setInteger(std::string_view name, int value);
  float getFloat(std::string_view name) const;
  void setFloat(std::string_view name, float value);
  // Moves the parameter towards `target` with a critically damped spring that gets there in
  // about dampTime seconds; call once per frame with that frame's delta.
  void setFloat(std::string_view name, float target, float dampTime, float deltaTime);
  void setTrigger(std::string_view name);
  void resetTrigger(std::string_view name);
  bool hasParameter(std::string_view name) const;

  int layerCount() const { return static_cast<int>(layerWeights.size()); }
  float getLayerWeight(int layer) const;
  void setLayerWeight(int layer, float weight);  // clamped to [0, 1]

  // Jumps to a state at once. False (with a warning) for an unknown state.
  bool play(std::string_view state);
  const std::string& currentState() const { return current_; }
  bool isInState(std::string_view state) const { return current_ == state; }
  float stateTime() const;  // game seconds in the current state, times speed

  void onCreated() override;
  void onFrame() override;

  static void describe(FieldTable<Animator>& f);

 private:
  AnimatorParameter* find(std::string_view name, AnimatorParameterType wanted, const char* what);
  const AnimatorParameter* find(std::string_view name, AnimatorParameterType wanted,
                                const char* what) const;
  bool conditionHolds(const AnimatorTransition& t);
  void enter(const std::string& state);
  void warnOnce(std::string_view key, const std::string& message) const;

  std::string current_;
  double stateTime_ = 0.0;
  mutable std::vector<std::string> warned_;
};

}  // namespace rh
