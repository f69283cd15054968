#pragma once
// Calls wired up in scene files: "when this button is clicked, run operation X on object Y".
//
//   "onClick": [{"target": {"ref": "GameController"}, "operation": "StartGame"},
//               {"target": {"ref": "Audio"}, "operation": "PlayClip", "argument": "click"}]
//
// The operation is delivered like a message: every component of the target object that
// defines it runs it. A call without an argument passes the event's own value instead (the new
// value of a slider or toggle), or nothing for a click.

#include <string>
#include <vector>

#include "platform/engine/fields.h"
#include "platform/engine/handle.h"
#include "platform/engine/message.h"

namespace rh {

// The optional argument: a number (integers stay integers), a string, or absent.
struct CallArgument {
  MessageArg value;
};

template <>
struct FieldCodec<CallArgument> {
  static void load(CallArgument& v, FieldValue j, LoadContext&);
  static FieldData save(const CallArgument& v);
  static void copy(CallArgument& d, const CallArgument& s, const CloneContext&) { d = s; }
};

struct TargetCall {
  ObjectRef target;
  std::string operation;
  CallArgument argument;

  static void describe(FieldTable<TargetCall>& f) {
    f.field("target", &TargetCall::target);
    f.field("operation", &TargetCall::operation);
    f.field("argument", &TargetCall::argument);
  }
};

// Runs every call in order; `eventValue` stands in for missing arguments. `owner` names the
// element in warnings (a call whose target is gone, or which names no operation).
void runTargetCalls(const std::vector<TargetCall>& calls, const MessageArg& eventValue,
                    const SceneObject& owner);

}  // namespace rh
