/*
 * Attaches the component to the engine's pointer service while it is enabled, and finds the
 * current one through that service.
 */
#include "platform/ui/event_system.h"

#include "platform/ui/ui_pointer.h"

namespace rh {

EventSystem* EventSystem::of(Engine& engine) {
  return UiPointer::of(engine).eventSystem();
}

UiPointer& EventSystem::pointer() const {
  return UiPointer::of(engine());
}

void EventSystem::onEnabled() {
  pointer().attach(*this);
}
void EventSystem::onDisabled() {
  pointer().detach(*this);
}

}  // namespace rh
