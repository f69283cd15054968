#include "platform/ui/target_call.h"

#include <limits>

#include "platform/engine/scene_object.h"
#include "platform/log/log.h"

namespace rh {

void FieldCodec<CallArgument>::load(CallArgument& v, const Json& j, LoadContext&) {
  if (j.is_null()) {
    v.value = std::monostate{};
  } else if (j.is_boolean()) {
    v.value = j.get<bool>() ? 1 : 0;
  } else if (j.is_number_integer()) {
    constexpr long long kMin = std::numeric_limits<int>::min();
    constexpr long long kMax = std::numeric_limits<int>::max();
    const bool tooBig = j.is_number_unsigned() &&
                        j.get<unsigned long long>() > static_cast<unsigned long long>(kMax);
    const long long x = tooBig ? 0 : j.get<long long>();
    if (tooBig || x < kMin || x > kMax) {
      throw FieldError("integer argument " + j.dump() + " out of range");
    }
    v.value = static_cast<int>(x);
  } else if (j.is_number()) {
    v.value = j.get<float>();
  } else if (j.is_string()) {
    v.value = j.get<std::string>();
  } else {
    throw FieldError("expected a number, string or null argument, found " + jsonTypeName(j));
  }
}

Json FieldCodec<CallArgument>::save(const CallArgument& v) {
  if (const auto* f = std::get_if<float>(&v.value)) return *f;
  if (const auto* i = std::get_if<int>(&v.value)) return *i;
  if (const auto* s = std::get_if<std::string>(&v.value)) return *s;
  return nullptr;
}

void runTargetCalls(const std::vector<TargetCall>& calls, const MessageArg& eventValue,
                    const SceneObject& owner) {
  for (size_t i = 0; i < calls.size(); ++i) {
    const TargetCall& call = calls[i];
    if (call.operation.empty()) {
      Log::warning("UI call " + std::to_string(i) + " of \"" + owner.name() +
                   "\" names no operation");
      continue;
    }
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
