#pragma once
// Every button press of the engine, told to whoever reacts to presses in general (one shared
// click sound for the whole interface instead of a sound wired to each button). A press counts
// once the button's own listeners and scene calls have run; a button that is not interactable
// is not pressed. Scene changes and destruction wait for the end of the frame, so the button is
// still there when the listeners hear of it.

#include <functional>

#include "platform/engine/listener_list.h"

namespace rh {

class Button;
class Engine;

class ButtonClicks {
 public:
  using Listener = std::function<void(Button&)>;

  // The engine's list, installed on first use.
  static ButtonClicks& of(Engine& engine);

  int add(Listener listener) { return listeners_.add(std::move(listener)); }
  void remove(int id) { listeners_.remove(id); }
  void notify(Button& button) { listeners_.notify(button); }

 private:
  ListenerList<Button&> listeners_;
};

}  // namespace rh
