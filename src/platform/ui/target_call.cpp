/*
 * Converts the arguments of scene-file calls and delivers the calls as messages. An entry without
 * an operation or a live target is skipped with a warning, so it does not stop the ones after it.
 * A boolean argument is loaded as 1 or 0 and therefore saved as an integer.
 */
#include "platform/ui/target_call.h"

#include <limits>

#include "platform/engine/scene_object.h"
#include "platform/log/log.h"

namespace rh {

void FieldCodec<CallArgument>::load(CallArgument& v, FieldValue j, LoadContext&) {
  if (j.isNull()) {
    v.value = std::monostate{};
  } else if (j.isBool()) {
    v.value = j.asBool() ? 1 : 0;
  } else if (j.isInteger()) {
    constexpr long long kMin = std::numeric_limits<int>::min();
    constexpr long long kMax = std::numeric_limits<int>::max();
    // Compared as unsigned first, since a value above the long long range has no signed form to
    // check.
    const bool tooBig = j.isUnsigned() && j.asUnsigned() > static_cast<unsigned long long>(kMax);
    const long long x = tooBig ? 0 : j.asInteger();
    if (tooBig || x < kMin || x > kMax) {
      throw FieldError("integer argument " + j.text() + " out of range");
    }
    v.value = static_cast<int>(x);
  } else if (j.isNumber()) {
    v.value = static_cast<float>(j.asNumber());
  } else if (j.isString()) {
    v.value = j.asString();
  } else {
    throw FieldError("expected a number, string or null argument, found " + j.typeName());
  }
}

FieldData FieldCodec<CallArgument>::save(const CallArgument& v) {
  if (const auto* f = std::get_if<float>(&v.value)) return *f;
  if (const auto* i = std::get_if<int>(&v.value)) return *i;
  if (const auto* s = std::get_if<std::string>(&v.value)) return *s;
  // Null is what load reads back as an absent argument.
  return nullptr;
}

void runTargetCalls(const std::vector<TargetCall>& calls, const MessageArg& eventValue,
                    const SceneObject& owner) {
  // Indexed, with the size read again each round, because an operation may grow or shrink this
  // list and would invalidate an iterator.
  for (size_t i = 0; i < calls.size(); ++i) {
    const TargetCall& call = calls[i];
    if (call.operation.empty()) {
      Log::warning("UI call " + std::to_string(i) + " of \"" + owner.name() +
                   "\" names no operation");
      continue;
    }
    // Looked up at each call's turn, so a target destroyed by an earlier call is noticed.
    SceneObject* target = call.target.get();
    if (!target) {
      Log::warning("UI call \"" + call.operation + "\" of \"" + owner.name() +
                   "\" has no target object (never set, or destroyed)");
      continue;
    }
    // Copies: an operation may edit the list it was called from.
    const Name operation(call.operation);
    const MessageArg arg = hasArg(call.argument.value) ? call.argument.value : eventValue;
    target->sendMessage(operation, arg, Receiver::Required);
  }
}

}  // namespace rh
