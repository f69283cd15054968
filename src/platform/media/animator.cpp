/*
 * Runs a small state machine whose parameters are set by game code and read by transitions.
 * Creation enters a starting state; after that each frame advances the state clock and fires at
 * most one transition, and play can jump to a state directly. Both routes end in enter, which
 * keeps the state name and its clock in step. Parameter accessors share one lookup that checks the
 * type and yields null on a mismatch, so bad names read as zero or false and writes to them are
 * dropped.
 */
#include "platform/media/animator.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/engine/engine.h"
#include "platform/log/log.h"
#include "platform/math/mathx.h"

namespace rh {
namespace {

const char* typeName(AnimatorParameterType t) {
  return EnumNames<AnimatorParameterType>::names[static_cast<size_t>(t)];
}

bool typeFits(AnimatorParameterType actual, AnimatorParameterType wanted) {
  // Reading a trigger as a bool is how game code asks whether it is set.
  return actual == wanted ||
         (wanted == AnimatorParameterType::Bool && actual == AnimatorParameterType::Trigger);
}

}  // namespace

void Animator::describe(FieldTable<Animator>& f) {
  f.field("states", &Animator::states);
  f.field("defaultState", &Animator::defaultState);
  f.field("parameters", &Animator::parameters);
  f.field("transitions", &Animator::transitions);
  f.field("layerWeights", &Animator::layerWeights);
  f.field("speed", &Animator::speed);
}

// The key alone decides whether to stay quiet, not the message. After getFloat warns about a
// missing "x", a later setTrigger("x") fails silently, because both use the name as key. Const
// getters warn too, which is why warned_ is mutable.
void Animator::warnOnce(std::string_view key, const std::string& message) const {
  if (std::find(warned_.begin(), warned_.end(), key) != warned_.end()) return;
  warned_.emplace_back(key);
  Log::warning("Animator \"" + object().name() + "\": " + message);
}

// The first parameter with the name settles the lookup: if its type does not fit, the result is
// null even when a later duplicate would fit.
const AnimatorParameter* Animator::find(std::string_view name, AnimatorParameterType wanted,
                                        const char* what) const {
  for (const AnimatorParameter& p : parameters) {
    if (p.name != name) continue;
    if (typeFits(p.type, wanted)) return &p;
    warnOnce(name, std::string(what) + ": parameter \"" + std::string(name) + "\" is a " +
                       typeName(p.type) + ", not a " + typeName(wanted));
    return nullptr;
  }
  warnOnce(name, std::string(what) + ": no parameter named \"" + std::string(name) + "\"");
  return nullptr;
}

AnimatorParameter* Animator::find(std::string_view name, AnimatorParameterType wanted,
                                  const char* what) {
  // as_const selects the const overload; without it this function would call itself forever.
  // Casting const away is valid because this object is not const here.
  return const_cast<AnimatorParameter*>(std::as_const(*this).find(name, wanted, what));
}

bool Animator::hasParameter(std::string_view name) const {
  return std::any_of(parameters.begin(), parameters.end(),
                     [&](const AnimatorParameter& p) { return p.name == name; });
}

bool Animator::getBool(std::string_view name) const {
  const AnimatorParameter* p = find(name, AnimatorParameterType::Bool, "getBool");
  return p && p->boolValue;
}

void Animator::setBool(std::string_view name, bool value) {
  AnimatorParameter* p = find(name, AnimatorParameterType::Bool, "setBool");
  // The lookup accepts a trigger where a bool is wanted, which suits getBool, so writes have to
  // turn triggers away here.
  if (p && p->type == AnimatorParameterType::Trigger) {
    warnOnce(name, "setBool: parameter \"" + std::string(name) +
                       "\" is a Trigger; use setTrigger / resetTrigger");
  } else if (p) {
    p->boolValue = value;
  }
}

int Animator::getInteger(std::string_view name) const {
  const AnimatorParameter* p = find(name, AnimatorParameterType::Int, "getInteger");
  return p ? p->intValue : 0;
}

void Animator::setInteger(std::string_view name, int value) {
  if (AnimatorParameter* p = find(name, AnimatorParameterType::Int, "setInteger")) {
    p->intValue = value;
  }
}

float Animator::getFloat(std::string_view name) const {
  const AnimatorParameter* p = find(name, AnimatorParameterType::Float, "getFloat");
  return p ? p->floatValue : 0.0f;
}

void Animator::setFloat(std::string_view name, float value) {
  if (AnimatorParameter* p = find(name, AnimatorParameterType::Float, "setFloat")) {
    p->floatValue = value;
    // A direct set drops the spring's leftover speed, so a later damped call starts from rest at
    // the new value.
    p->dampVelocity = 0.0f;
  }
}

void Animator::setFloat(std::string_view name, float target, float dampTime, float deltaTime) {
  AnimatorParameter* p = find(name, AnimatorParameterType::Float, "setFloat");
  if (!p) return;
  // Written as a negation so that a NaN dampTime also jumps straight to the target instead of
  // reaching the spring.
  if (!(dampTime > 0.0f)) {
    p->floatValue = target;
    p->dampVelocity = 0.0f;
    return;
  }
  p->floatValue =
      smoothDamp(p->floatValue, target, p->dampVelocity, dampTime, kNoSpeedLimit, deltaTime);
}

void Animator::setTrigger(std::string_view name) {
  if (AnimatorParameter* p = find(name, AnimatorParameterType::Trigger, "setTrigger")) {
    p->boolValue = true;
  }
}

void Animator::resetTrigger(std::string_view name) {
  if (AnimatorParameter* p = find(name, AnimatorParameterType::Trigger, "resetTrigger")) {
    p->boolValue = false;
  }
}

float Animator::getLayerWeight(int layer) const {
  if (layer < 0 || layer >= layerCount()) {
    warnOnce("layer " + std::to_string(layer), "getLayerWeight: no layer " + std::to_string(layer));
    return 0.0f;
  }
  return layerWeights[static_cast<size_t>(layer)];
}

void Animator::setLayerWeight(int layer, float weight) {
  if (layer < 0 || layer >= layerCount()) {
    warnOnce("layer " + std::to_string(layer), "setLayerWeight: no layer " + std::to_string(layer));
    return;
  }
  // clamp would let NaN through, so non-finite weights become 0 first; that includes positive
  // infinity, which does not become 1.
  layerWeights[static_cast<size_t>(layer)] =
      std::isfinite(weight) ? std::clamp(weight, 0.0f, 1.0f) : 0.0f;
}

// Playing the state that is already current restarts its clock.
bool Animator::play(std::string_view state) {
  for (const std::string& s : states) {
    if (s == state) {
      enter(s);
      return true;
    }
  }
  Log::warning("Animator \"" + object().name() + "\": play: no state named \"" +
               std::string(state) + "\"");
  return false;
}

float Animator::stateTime() const {
  return static_cast<float>(stateTime_);
}

void Animator::enter(const std::string& state) {
  current_ = state;
  stateTime_ = 0.0;
}

void Animator::onCreated() {
  if (states.empty()) return;
  if (defaultState.empty()) {
    enter(states.front());
  } else if (!play(defaultState)) {
    // play has already warned about the unknown default, so the first state is used as a fallback.
    enter(states.front());
  }
}

// Every parameter type is reduced to one float, so any condition works on any type: a set trigger
// reads as 1 and passes Greater with threshold 0.5. Ints beyond 2^24 lose precision here, so
// 16777217 compares equal to 16777216.
bool Animator::conditionHolds(const AnimatorTransition& t) {
  if (t.parameter.empty()) return true;
  for (AnimatorParameter& p : parameters) {
    if (p.name != t.parameter) continue;
    float value = 0.0f;
    switch (p.type) {
      case AnimatorParameterType::Float:
        value = p.floatValue;
        break;
      case AnimatorParameterType::Int:
        value = static_cast<float>(p.intValue);
        break;
      case AnimatorParameterType::Bool:
      case AnimatorParameterType::Trigger:
        value = p.boolValue ? 1.0f : 0.0f;
        break;
    }
    switch (t.condition) {
      case AnimatorCondition::If:
        return value != 0.0f;
      case AnimatorCondition::IfNot:
        return value == 0.0f;
      case AnimatorCondition::Greater:
        return value > t.threshold;
      case AnimatorCondition::Less:
        return value < t.threshold;
      case AnimatorCondition::Equals:
        return value == t.threshold;
      case AnimatorCondition::NotEqual:
        return value != t.threshold;
    }
    return false;
  }
  warnOnce(t.parameter,
           "transition to \"" + t.to + "\" reads unknown parameter \"" + t.parameter + "\"");
  return false;
}

void Animator::onFrame() {
  stateTime_ += engine().time().frameTime * speed;
  for (const AnimatorTransition& t : transitions) {
    // An empty from matches any state except the target, otherwise an unconditional one would
    // restart its state every frame. A named from may equal to, and firing it then restarts the
    // clock.
    if (t.from.empty() ? t.to == current_ : t.from != current_) continue;
    if (std::find(states.begin(), states.end(), t.to) == states.end()) {
      warnOnce(t.to, "transition to unknown state \"" + t.to + "\"");
      continue;
    }
    if (!conditionHolds(t)) continue;
    // Triggers are cleared only once the transition fires, so one that is set while nothing can
    // use it stays set for later frames.
    for (AnimatorParameter& p : parameters) {
      if (p.name == t.parameter && p.type == AnimatorParameterType::Trigger) p.boolValue = false;
    }
    enter(t.to);
    // One step per frame: with unconditional A to B and B to C, A reaches C on the second frame.
    break;
  }
}

}  // namespace rh
