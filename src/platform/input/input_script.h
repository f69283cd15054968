#pragma once
// Timed input from a file: one JSON object per line, each one event.
//
//   {"frame": 10, "click": "Canvas/StartDialog/StartButton"}
//   {"at": 1.5, "button": "Fire1", "state": "down"}
//   {"gameTime": 4, "axis": "Horizontal", "value": 1}
//   {"at": 2.0, "key": "Return", "state": "up"}
//   {"at": 3, "pointer": [640, 360], "state": "down", "id": 0}
//   {"frame": 90, "read": "HUD/ItemsList"}
//
// When: exactly one of "at" (real seconds since start), "gameTime" (engine game time, which
// stands still at time scale 0) or "frame" (frame count; the first frame is frame 1, and 0 also
// means the first frame). An event applies at the beginning of the first frame at or after its
// time. Events are timed independently of each other; events due in the same frame apply in
// file order.
//
// What: exactly one of "button" (+ "state": "down" | "up"), "axis" (+ "value"), "key" (a key
// name, + "state"), "click" (the path of a UI object, pressed in its centre), "pointer"
// ([x, y] screen pixels from the bottom-left, + "state": "down" | "move" | "up", optional "id"),
// "read" (the path of a UI object: every live text under it is logged as players see it,
// one "Shown text <path>: <text>" line each, in hierarchy order) or "pad", the game controller:
// "connect" (optional "name") or "disconnect"; a button ("a", "b", "x", "y", "back", "start",
// "leftStick", "rightStick", "leftShoulder", "rightShoulder", "dpadUp", "dpadDown", "dpadLeft",
// "dpadRight", + "state"); or an axis ("leftX", "leftY", "rightX", "rightY" in -1..1, up positive;
// "leftTrigger", "rightTrigger" in 0..1, + "value").
//
//   {"frame": 2, "pad": "connect", "name": "Test pad"}
//   {"frame": 30, "pad": "rightTrigger", "value": 1}
//
// Blank lines and lines starting with '#' are skipped. Anything else that is wrong (bad JSON,
// unknown fields, missing or mistyped values, unknown keys) fails the whole load with one
// message line per bad line, naming its line number.

#include <cstdint>
#include <glm/glm.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/input/key_code.h"

namespace rh {

class Engine;

struct InputScriptEvent {
  enum class Clock { RealTime, GameTime, Frame };
  enum class Action { Button, Axis, Key, Click, Pointer, Read, Pad };
  enum class Phase { Down, Move, Up };

  int line = 0;
  Clock clock = Clock::Frame;
  double time = 0.0;   // RealTime and GameTime
  uint64_t frame = 0;  // Frame
  Action action = Action::Button;
  std::string name;  // button, axis, or path to click or read
  KeyCode key = KeyCode::None;
  Phase phase = Phase::Down;
  float value = 0.0f;
  glm::vec2 position{0.0f};
  int pointerId = 0;
  // Pad: the control's name ("connect", "disconnect", a button or an axis); `name` holds a
  // connected pad's name.
  std::string pad;
};

class InputScript {
 public:
  // `label` names the script in messages (usually its path). Null with `error` set on bad input.
  static std::optional<InputScript> parse(std::string_view text, const std::string& label,
                                          std::string& error);
  static std::optional<InputScript> load(const std::string& path, std::string& error);
  // Loads the file and starts playing it in `engine` (see InputScriptPlayer). False, with
  // `error` set and nothing installed, when the file is missing or has bad lines.
  static bool install(Engine& engine, const std::string& path, std::string& error);

  const std::string& label() const { return label_; }
  const std::vector<InputScriptEvent>& events() const { return events_; }

 private:
  std::string label_;
  std::vector<InputScriptEvent> events_;
};

}  // namespace rh
