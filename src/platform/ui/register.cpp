/*
 * Ties the UI component classes to the names they are registered under, all in one call.
 */
#include "platform/ui/register.h"

#include "platform/engine/component_type.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/event_system.h"
#include "platform/ui/image.h"
#include "platform/ui/raw_image.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "platform/ui/toggle.h"
#include "platform/ui/ui_rect.h"
#include "platform/ui/vertical_layout.h"

namespace rh {

// Each name is a string of its own, so renaming a class leaves its registered name unchanged.
// UiGraphic has no entry, being a base that Image and RawImage build on.
void registerUiComponents() {
  ComponentRegistry::add<Canvas>("Canvas");
  ComponentRegistry::add<UiRect>("UiRect");
  ComponentRegistry::add<CanvasGroup>("CanvasGroup");
  ComponentRegistry::add<Image>("Image");
  ComponentRegistry::add<RawImage>("RawImage");
  ComponentRegistry::add<Text>("Text");
  ComponentRegistry::add<Button>("Button");
  ComponentRegistry::add<Slider>("Slider");
  ComponentRegistry::add<Toggle>("Toggle");
  ComponentRegistry::add<EventSystem>("EventSystem");
  ComponentRegistry::add<VerticalLayout>("VerticalLayout");
}

}  // namespace rh
