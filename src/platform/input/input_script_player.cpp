/*
 * Carries out scripted input events by turning each due one into calls on VirtualInput, its
 * gamepad or the UI. The install step makes the player an engine service and also registers it as
 * a VirtualInput source, which is how feedInput comes to be called. Each feed scans the events
 * still pending, and apply dispatches the due ones by action. One flag per event records what has
 * been applied, so events on different clocks can come due out of file order without being
 * replayed.
 */
#include "platform/input/input_script_player.h"

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/log/log.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_pointer.h"
#include "platform/ui/ui_scripting.h"

namespace rh {
namespace {

// Accumulated frame times drift by a few ulps; an event due "now" must not slip a frame.
constexpr double kTimeEpsilon = 1e-6;

// The two time clocks lean early by the epsilon: an event at 1.5 is already due when the clock
// reads 1.4999995. Frame counts are integers and compare exactly.
bool isDue(const InputScriptEvent& e, const TimeInfo& t) {
  switch (e.clock) {
    case InputScriptEvent::Clock::RealTime:
      return t.realTime + kTimeEpsilon >= e.time;
    case InputScriptEvent::Clock::GameTime:
      return t.gameTime + kTimeEpsilon >= e.time;
    case InputScriptEvent::Clock::Frame:
      return t.frameCount >= e.frame;
  }
  return false;
}

// Every live text under `object`, as players see it.
void logShownTexts(const SceneObject& object) {
  std::vector<Text*> texts;
  object.getComponentsInChildren(texts);
  for (const Text* text : texts) {
    if (!text->isActiveAndEnabled()) continue;
    Log::info("Shown text " + text->object().path() + ": " + text->shownText());
  }
}

}  // namespace

InputScriptPlayer& InputScriptPlayer::install(Engine& engine, InputScript script) {
  // An engine plays one script at a time. A second install drops the new script and returns the
  // player already running, so the result may not be playing the caller's script.
  if (InputScriptPlayer* playing = engine.findService<InputScriptPlayer>()) {
    Log::error("Input script \"" + script.label() + "\" not installed: \"" +
               playing->script_.label() + "\" is playing already");
    return *playing;
  }
  InputScriptPlayer& ref = engine.install<InputScriptPlayer>(std::move(script));
  // The source list keeps a pointer, so it must get the engine's instance, not a temporary.
  VirtualInput::of(engine).addSource(ref);
  return ref;
}

// script_ is declared before applied_, so it is already initialised when its event count sizes the
// flags.
InputScriptPlayer::InputScriptPlayer(InputScript script)
    : script_(std::move(script)), applied_(script_.events().size(), 0) {}

void InputScriptPlayer::feedInput(Engine& engine, VirtualInput& input) {
  const auto& events = script_.events();
  const TimeInfo& t = engine.time();
  // Events that are not due are passed over, not waited for. With frame 90 on the first line and
  // frame 10 on the second, the second applies at frame 10 while firstPending_ stays at 0 until
  // frame 90.
  for (size_t i = firstPending_; i < events.size(); ++i) {
    if (applied_[i] || !isDue(events[i], t)) continue;
    // Marked before applying, so a click whose target is not found is spent with one warning and
    // not retried.
    applied_[i] = 1;
    ++appliedCount_;
    apply(engine, input, events[i]);
  }
  while (firstPending_ < events.size() && applied_[firstPending_]) ++firstPending_;
  // An empty script counts as finished on the first feed, since 0 of 0 events are applied.
  if (finished() && !reportedFinished_) {
    reportedFinished_ = true;
    Log::info("Input script \"" + script_.label() + "\" finished at frame " +
              std::to_string(t.frameCount));
  }
}

void InputScriptPlayer::apply(Engine& engine, VirtualInput& input, const InputScriptEvent& e) {
  using Action = InputScriptEvent::Action;
  using Phase = InputScriptEvent::Phase;
  switch (e.action) {
    case Action::Button:
      if (e.phase == Phase::Down) {
        input.press(e.name);
      } else {
        input.release(e.name);
      }
      break;
    case Action::Axis:
      input.setAxis(e.name, e.value);
      break;
    case Action::Key:
      input.noteDevice(InputDevice::KeyboardMouse);
      if (e.phase == Phase::Down) {
        input.pressKey(e.key);
      } else {
        input.releaseKey(e.key);
      }
      break;
    case Action::Click:
      // The path is looked up when the event is due, so it may name an object created after the
      // script was loaded.
      if (SceneObject* target = findUiByPath(engine, e.name)) {
        clickObject(*target);
      } else {
        Log::warning("Input script \"" + script_.label() + "\" line " + std::to_string(e.line) +
                     ": no active object \"" + e.name + "\" to click");
      }
      break;
    case Action::Read:
      if (SceneObject* target = findUiByPath(engine, e.name)) {
        logShownTexts(*target);
      } else {
        Log::warning("Input script \"" + script_.label() + "\" line " + std::to_string(e.line) +
                     ": no active object \"" + e.name + "\" to read");
      }
      break;
    case Action::Pad: {
      Gamepad& pad = input.gamepad();
      // The fixed words are tried first, then buttons, then axes; a name that matches none does
      // nothing.
      if (e.pad == "connect") {
        pad.connect(e.name);
      } else if (e.pad == "disconnect") {
        pad.disconnect();
      } else if (const auto b = Gamepad::buttonFromName(e.pad)) {
        pad.setButton(*b, e.phase == Phase::Down);
      } else if (const auto a = Gamepad::axisFromName(e.pad)) {
        pad.setAxis(*a, e.value);
      }
      break;
    }
    case Action::Pointer: {
      // Scripted pointers stand for fingers.
      input.noteDevice(InputDevice::Touch);
      UiPointer& pointer = UiPointer::of(engine);
      if (e.phase == Phase::Down) pointer.pointerDown(e.position, e.pointerId);
      if (e.phase == Phase::Move) pointer.pointerMove(e.position, e.pointerId);
      if (e.phase == Phase::Up) pointer.pointerUp(e.position, e.pointerId);
      break;
    }
  }
}

}  // namespace rh
