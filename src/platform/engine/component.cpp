/*
 * Passes a component's sequences, delayed calls and enable changes on to its engine, while the
 * named operations are kept and run here. The engine is reached through the owning object, so
 * apart from setEnabled() and the operation methods, these calls need a component that is already
 * attached to one.
 */
#include "platform/engine/component.h"

#include "platform/engine/engine.h"

namespace rh {

Transform& Component::transform() const {
  return object_->transform();
}
Engine& Component::engine() const {
  return object_->engine();
}

void Component::setEnabled(bool enabled) {
  // The engine hears only of real changes. Before the component has an object, the flag is just
  // stored.
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  if (object_) object_->engine().componentEnabledChanged(*this);
}

SequenceId Component::startSequence(Sequence sequence) {
  return engine().startSequence(*this, std::move(sequence));
}

void Component::stopSequence(SequenceId id) {
  engine().stopSequence(id);
}
void Component::stopAllSequences() {
  engine().stopSequences(*this);
}

void Component::defineOperation(Name name, Operation op) {
  // Redefining a name replaces its operation in place, so names stay unique and the first match in
  // a search is the only one.
  for (auto& o : operations_) {
    if (o->name == name) {
      o->op = std::move(op);
      return;
    }
  }
  operations_.push_back(std::make_unique<NamedOperation>(NamedOperation{name, std::move(op)}));
}

bool Component::hasOperation(Name name) const {
  for (const auto& o : operations_) {
    if (o->name == name) return true;
  }
  return false;
}

bool Component::runOperation(Name name, const MessageArg& arg) {
  // Entries are boxed so an operation that defines others while it runs stays where it is.
  for (size_t i = 0; i < operations_.size(); ++i) {
    NamedOperation* o = operations_[i].get();
    if (o->name == name) {
      // The argument is passed on unconverted; operations defined from a member function convert
      // it themselves.
      o->op(arg);
      return true;
    }
  }
  return false;
}

void Component::callLater(Name name, float seconds) {
  engine().scheduleCall(*this, name, seconds);
}
void Component::cancelCalls(Name name) {
  engine().cancelCalls(*this, name);
}
void Component::cancelAllCalls() {
  engine().cancelAllCalls(*this);
}
bool Component::isCallPending(Name name) const {
  return engine().isCallPending(*this, name);
}
bool Component::isAnyCallPending() const {
  return engine().isAnyCallPending(*this);
}

}  // namespace rh
