#pragma once
// The scene's settings for pointer handling, and the place game code asks about the pointer.
// One per engine: a second live EventSystem is ignored with a warning.

#include "platform/engine/component.h"
#include "platform/engine/fields.h"

namespace rh {

class Engine;
class UiPointer;

class EventSystem : public Component {
 public:
  float dragThreshold = 10.0f;  // pixels a pressed pointer moves before a drag begins

  static void describe(FieldTable<EventSystem>& f) {
    f.field("dragThreshold", &EventSystem::dragThreshold);
  }

  // The live EventSystem of the engine's scenes, or null.
  static EventSystem* of(Engine& engine);
  // The pointer service it configures (pointer states, hits).
  UiPointer& pointer() const;

  void onEnabled() override;
  void onDisabled() override;
};

}  // namespace rh
