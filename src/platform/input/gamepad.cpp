/*
 * Turns the current state of a controller into named buttons, keys, axes and look movement, and
 * lets the d-pad work the on-screen buttons. The setters only store state; feed reads it and
 * passes on the changes, while held_ remembers what the pad has pressed so that exactly that can
 * be let go. The highlight is a handle to a button's object plus the colour its image had before.
 * It is moved by navigate and clicked by activateHighlight, and its tint is applied and undone in
 * setHighlight.
 */
#include "platform/input/gamepad.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/input/key_code.h"
#include "platform/input/virtual_input.h"
#include "platform/log/log.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/screen.h"
#include "platform/ui/ui_pointer.h"
#include "platform/ui/ui_rect.h"
#include "platform/ui/ui_scripting.h"

namespace rh {

// One row of the mapping table: a button, or a trigger compared with triggerThreshold, and up to
// two names and two keys driven together. An unused name is null and an unused key is
// KeyCode::None.
struct Gamepad::Control {
  bool fromTrigger = false;
  PadButton button = PadButton::A;
  PadAxis trigger = PadAxis::RightTrigger;
  const char* names[2] = {nullptr, nullptr};
  KeyCode keys[2] = {KeyCode::None, KeyCode::None};
};

namespace {

using Control = Gamepad::Control;

constexpr Control trigger(PadAxis a, const char* name) {
  Control c;
  c.fromTrigger = true;
  c.trigger = a;
  c.names[0] = name;
  return c;
}

constexpr Control button(PadButton b, const char* first, const char* second = nullptr,
                         KeyCode key1 = KeyCode::None, KeyCode key2 = KeyCode::None) {
  Control c;
  c.button = b;
  c.names[0] = first;
  c.names[1] = second;
  c.keys[0] = key1;
  c.keys[1] = key2;
  return c;
}

// The same names the keyboard and mouse drive, so everything that reads input works with a pad.
constexpr Control kControls[] = {
    trigger(PadAxis::RightTrigger, "Fire1"),
    trigger(PadAxis::LeftTrigger, "Aim"),
    button(PadButton::A, "Jump", "Submit"),
    button(PadButton::B, "Crouch", "Cancel"),
    button(PadButton::X, "Reload"),
    button(PadButton::Y, "NextWeapon"),
    button(PadButton::LeftShoulder, "ThrowGrenade"),
    button(PadButton::RightShoulder, "Melee"),
    button(PadButton::LeftStick, "Fire2"),
    button(PadButton::RightStick, "Use"),
    button(PadButton::Start, "Pause", nullptr, KeyCode::Escape, KeyCode::Back),
    button(PadButton::Back, nullptr, nullptr, KeyCode::Back),
};
// held_ is indexed by a control's place in this table, so a longer table needs a longer array in
// the class.
static_assert(std::size(kControls) <= 16, "held_ has room for 16 controls");

constexpr std::pair<std::string_view, PadButton> kButtonNames[] = {
    {"a", PadButton::A},
    {"b", PadButton::B},
    {"x", PadButton::X},
    {"y", PadButton::Y},
    {"back", PadButton::Back},
    {"start", PadButton::Start},
    {"leftStick", PadButton::LeftStick},
    {"rightStick", PadButton::RightStick},
    {"leftShoulder", PadButton::LeftShoulder},
    {"rightShoulder", PadButton::RightShoulder},
    {"dpadUp", PadButton::DpadUp},
    {"dpadDown", PadButton::DpadDown},
    {"dpadLeft", PadButton::DpadLeft},
    {"dpadRight", PadButton::DpadRight},
};
constexpr std::pair<std::string_view, PadAxis> kAxisNames[] = {
    {"leftX", PadAxis::LeftX},
    {"leftY", PadAxis::LeftY},
    {"rightX", PadAxis::RightX},
    {"rightY", PadAxis::RightY},
    {"leftTrigger", PadAxis::LeftTrigger},
    {"rightTrigger", PadAxis::RightTrigger},
};

constexpr PadButton kDpad[] = {PadButton::DpadUp, PadButton::DpadDown, PadButton::DpadLeft,
                               PadButton::DpadRight};
// Kept in the order of kDpad, because feed pairs the two arrays by index; up is +y.
constexpr glm::vec2 kDpadDirections[] = {{0, 1}, {0, -1}, {-1, 0}, {1, 0}};

// The highlight tint: the button's own colour pulled towards a warm yellow.
constexpr glm::vec4 kHighlight{1.0f, 0.85f, 0.25f, 1.0f};

// A button a press at its centre would reach now: live, interactable and on top there.
bool reachable(UiPointer& pointer, Button& b, glm::vec2& centre) {
  if (!b.isInteractable()) return false;
  const UiRect* rect = b.object().getComponent<UiRect>();
  if (!rect) return false;
  const ScreenRect r = rect->screenRect();
  if (r.width <= 0.0f || r.height <= 0.0f) return false;
  centre = r.centre();
  // The object on top may be a child of the button, such as its label, so the walk goes up through
  // the parents. If something else covers the centre, the walk does not meet the button.
  for (const SceneObject* o = pointer.objectAt(centre); o; o = o->parent()) {
    if (o == &b.object()) return true;
  }
  return false;
}

}  // namespace

std::optional<PadButton> Gamepad::buttonFromName(std::string_view name) {
  for (const auto& [n, b] : kButtonNames) {
    if (n == name) return b;
  }
  return std::nullopt;
}

std::optional<PadAxis> Gamepad::axisFromName(std::string_view name) {
  for (const auto& [n, a] : kAxisNames) {
    if (n == name) return a;
  }
  return std::nullopt;
}

glm::vec2 Gamepad::applyDeadZone(glm::vec2 stick, float deadZone) {
  const float length = glm::length(stick);
  // Holding the zone to 0.95 at most keeps the divisor below from reaching zero.
  const float zone = std::clamp(deadZone, 0.0f, 0.95f);
  // The negated test also sends a NaN length here, and a length of zero does not get as far as the
  // division.
  if (!(length > zone)) return glm::vec2(0.0f);
  // With a zone of 0.2 a length of 0.6 gives (0.6 - 0.2) / 0.8 = 0.5. A corner such as (1, 1) has
  // a length of about 1.41 and is held to 1.
  const float scaled = std::min((length - zone) / (1.0f - zone), 1.0f);
  return stick / length * scaled;
}

void Gamepad::connect(std::string name) {
  connected_ = true;
  name_ = std::move(name);
  Log::info("Gamepad connected: " + name_);
}

void Gamepad::disconnect() {
  if (!connected_) return;
  connected_ = false;
  // Clears only the pad's own state; what it still holds in the game is let go by the next feed.
  buttons_.fill(false);
  axes_.fill(0.0f);
  Log::info("Gamepad disconnected: " + name_);
}

void Gamepad::setButton(PadButton b, bool down) {
  // Count is the length of the array, so using it as an index would write past the end.
  if (b == PadButton::Count) return;
  buttons_[static_cast<size_t>(b)] = down;
}

void Gamepad::setAxis(PadAxis a, float value) {
  // NaN has to be turned away here, because std::clamp returns it unchanged.
  if (a == PadAxis::Count || std::isnan(value)) return;
  const bool isTrigger = a == PadAxis::LeftTrigger || a == PadAxis::RightTrigger;
  axes_[static_cast<size_t>(a)] = std::clamp(value, isTrigger ? 0.0f : -1.0f, 1.0f);
}

// Passes a control on only when its state changes. A held button is therefore pressed into the
// input once, and a control the pad has not pressed is not released, which leaves a key held on
// the keyboard alone.
void Gamepad::press(VirtualInput& input, size_t control, bool down) {
  if (held_[control] == down) return;
  held_[control] = down;
  const Control& c = kControls[control];
  for (const char* name : c.names) {
    if (name) down ? input.press(name) : input.release(name);
  }
  for (KeyCode key : c.keys) {
    if (key != KeyCode::None) down ? input.pressKey(key) : input.releaseKey(key);
  }
}

void Gamepad::releaseHeld(VirtualInput& input) {
  for (size_t i = 0; i < std::size(kControls); ++i) press(input, i, false);
  // The axes are zeroed only if the pad was the one moving them, so an absent pad does not stop
  // keyboard movement.
  if (moving_) {
    input.setAxis("Horizontal", 0.0f);
    input.setAxis("Vertical", 0.0f);
    moving_ = false;
  }
  dpadHeld_.fill(false);
  aHeld_ = false;
}

void Gamepad::feed(Engine& engine, VirtualInput& input) {
  if (!connected_) {
    // Runs on every feed without a pad; after the first one there is nothing left to release and
    // press returns at once.
    releaseHeld(input);
    setHighlight(nullptr);
    return;
  }
  bool active = false;
  for (size_t i = 0; i < std::size(kControls); ++i) {
    const Control& c = kControls[i];
    const bool down = c.fromTrigger ? axis(c.trigger) > triggerThreshold : button(c.button);
    active = active || down;
    press(input, i, down);
  }

  const glm::vec2 move = applyDeadZone({axis(PadAxis::LeftX), axis(PadAxis::LeftY)}, moveDeadZone);
  // moving_ allows one more write after the stick comes back to the centre. That write carries the
  // zeros that stop the movement; later feeds leave the axes alone.
  if (move != glm::vec2(0.0f) || moving_) {
    input.setAxis("Horizontal", move.x);
    input.setAxis("Vertical", move.y);
    moving_ = move != glm::vec2(0.0f);
  }
  const glm::vec2 look =
      applyDeadZone({axis(PadAxis::RightX), axis(PadAxis::RightY)}, lookDeadZone);
  if (look != glm::vec2(0.0f)) {
    // The tilt is a speed, so it is scaled by the frame's length: at 60 units a second, full tilt
    // during a frame of 0.02 s adds 1.2 units.
    input.addMouseDelta(look * lookSensitivity * static_cast<float>(engine.time().realFrameTime));
  }
  active = active || moving_ || look != glm::vec2(0.0f);

  for (size_t i = 0; i < std::size(kDpad); ++i) {
    const bool down = button(kDpad[i]);
    // Only the change from up to down moves the highlight, so holding a direction takes one step
    // and does not repeat.
    if (down && !dpadHeld_[i]) navigate(engine, kDpadDirections[i]);
    dpadHeld_[i] = down;
    active = active || down;
  }
  const bool a = button(PadButton::A);
  // The table above has already passed A on as "Jump" and "Submit"; a fresh press also clicks the
  // highlight. This follows the d-pad step, so if both go down in one feed, the newly highlighted
  // button is clicked.
  if (a && !aHeld_) activateHighlight(engine);
  aHeld_ = a;
  if (active) input.noteDevice(InputDevice::Gamepad);
  // A highlight whose button went away (its dialog closed) is dropped.
  if (SceneObject* o = highlighted_.get(); o && !o->activeInHierarchy()) setHighlight(nullptr);
}

void Gamepad::setHighlight(SceneObject* object) {
  SceneObject* old = highlighted_.get();
  if (old == object) return;
  // The old image gets its colour back before highlightedColour_ is overwritten, as there is room
  // for one saved colour. A colour given to the image while it was highlighted is lost here.
  if (old) {
    if (Image* image = old->getComponent<Image>()) image->colour = highlightedColour_;
  }
  highlighted_ = object;
  if (object) {
    if (Image* image = object->getComponent<Image>()) {
      highlightedColour_ = image->colour;
      // Takes 60 percent of the highlight: a red of 0.5 becomes 0.5 * 0.4 + 1.0 * 0.6 = 0.8. The
      // alpha is then raised to at least 0.9, so that a faint image shows the tint too.
      image->colour = glm::mix(image->colour, kHighlight, 0.6f);
      image->colour.a = std::max(highlightedColour_.a, 0.9f);
    }
  }
}

void Gamepad::navigate(Engine& engine, glm::vec2 direction) {
  UiPointer& pointer = UiPointer::of(engine);
  std::vector<Button*> buttons;
  engine.findComponents(buttons);
  glm::vec2 from(0.0f);
  bool haveFrom = false;
  if (SceneObject* current = highlighted_.get()) {
    // If the highlighted button can no longer be pressed, haveFrom stays false and the search
    // starts afresh.
    if (Button* b = current->getComponent<Button>()) haveFrom = reachable(pointer, *b, from);
  }
  const Screen& screen = Screen::of(engine);
  const glm::vec2 middle(static_cast<float>(screen.width()) * 0.5f,
                         static_cast<float>(screen.height()) * 0.5f);
  Button* best = nullptr;
  float bestScore = 0.0f;
  for (size_t order = 0; order < buttons.size(); ++order) {
    Button* b = buttons[order];
    glm::vec2 centre;
    if (!reachable(pointer, *b, centre) || &b->object() == highlighted_.get()) continue;
    float score = 0.0f;
    if (haveFrom) {
      const glm::vec2 d = centre - from;
      // along is the distance in the pressed direction and across the sideways offset from that
      // line.
      const float along = glm::dot(d, direction);
      const float across = std::abs(d.x * direction.y - d.y * direction.x);
      if (along <= 1.0f || across > along * 2.0f) continue;  // not that way
      // Sideways distance counts double. Pressing right, a button at (100, 0) scores 100 and one
      // at (60, 30) scores 60 + 60 = 120, so the straight one wins; one at (10, 50) was already
      // dropped, as 50 is more than 20.
      score = along + 2.0f * across;
    } else {
      // Nothing highlighted yet: start in what was drawn last, the topmost canvas's latest
      // dialog, at its button nearest the middle of the screen.
      const Canvas* canvas = b->object().getComponentInParent<Canvas>();
      const float layer = static_cast<float>(canvas ? canvas->sortOrder : 0);
      score = -layer * 1e7f - static_cast<float>(order) * 1e4f + glm::length(centre - middle);
    }
    if (!best || score < bestScore) {
      best = b;
      bestScore = score;
    }
  }
  // With no candidate in that direction the highlight stays where it is.
  if (best) setHighlight(&best->object());
}

bool Gamepad::activateHighlight(Engine& engine) {
  SceneObject* o = highlighted_.get();
  if (!o || !o->activeInHierarchy()) return false;
  Button* b = o->getComponent<Button>();
  glm::vec2 centre;
  // The button may have been covered or disabled since it was highlighted, so it is tested again
  // as a pointer press would be. If that fails, the highlight is dropped and nothing is clicked.
  if (!b || !reachable(UiPointer::of(engine), *b, centre)) {
    setHighlight(nullptr);
    return false;
  }
  return clickObject(*o);
}

}  // namespace rh
