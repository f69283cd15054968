/*
 * Gathers input by name and key code and publishes it once per frame. Sources and the gamepad feed
 * buttons, keys and axes at frame begin, everything is then latched, and the getters answer from
 * the latched state. Writing to an unknown name creates it, while reading one warns once and gives
 * a neutral result. Delta axes sum what is fed and start again from 0 each frame; other axes hold
 * their last fed value.
 */
#include "platform/input/virtual_input.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <typeinfo>

#include "platform/engine/engine.h"
#include "platform/log/log.h"
#include "platform/ui/screen.h"
#include "platform/ui/ui_pointer.h"

namespace rh {
namespace {

constexpr std::string_view kDefaultButtons[] = {
    "Fire1", "Fire2",  "Fire3", "Jump",  "Crouch", "Reload", "Aim",       "ThrowGrenade",
    "Melee", "Sprint", "Use",   "Pause", "Submit", "Cancel", "NextWeapon"};
constexpr std::string_view kDefaultAxes[] = {"Horizontal", "Vertical"};
constexpr std::string_view kDeltaAxes[] = {"Mouse X", "Mouse Y", "Mouse ScrollWheel"};

}  // namespace

VirtualInput& VirtualInput::of(Engine& engine) {
  return engine.service<VirtualInput>();
}

VirtualInput::VirtualInput(Engine& engine) : EngineSystem(SystemOrder::Input), engine_(engine) {
  // The services touch controls and scripts reach for, installed now rather than on first use
  // in the middle of a frame.
  UiPointer::of(engine);
  buttons_.reserve(32);
  axes_.reserve(16);
  for (std::string_view b : kDefaultButtons) defineButton(b);
  for (std::string_view a : kDefaultAxes) defineAxis(a);
  for (std::string_view a : kDeltaAxes) {
    defineAxis(a);
    // Without this flag setAxis would clamp a mouse move of 40 to 1 and keep it into the next
    // frame.
    findAxis(a)->isDelta = true;
  }
}

// ---- Buttons ----

VirtualInput::NamedButton* VirtualInput::findButton(std::string_view name) {
  for (auto& b : buttons_) {
    // Points into the vector, so defining another button may invalidate it; callers use it at once
    // and do not store it.
    if (b.name == name) return &b;
  }
  return nullptr;
}

const VirtualInput::NamedButton* VirtualInput::findButton(std::string_view name) const {
  for (const auto& b : buttons_) {
    if (b.name == name) return &b;
  }
  return nullptr;
}

void VirtualInput::defineButton(std::string_view name) {
  // Defining an existing name leaves its latch alone, so a touch control that is enabled again
  // does not disturb a button held elsewhere.
  if (!findButton(name)) buttons_.push_back({std::string(name), {}});
}

void VirtualInput::press(std::string_view name) {
  defineButton(name);
  // The name was defined just above, so this lookup cannot return null.
  findButton(name)->latch.press();
}

void VirtualInput::release(std::string_view name) {
  defineButton(name);
  findButton(name)->latch.release();
}

void VirtualInput::warnUnknown(std::vector<std::string>& warned, std::string_view kind,
                               std::string_view name) const {
  // Getters may run every frame, so each name is reported only the first time.
  for (const auto& w : warned) {
    if (w == name) return;
  }
  warned.emplace_back(name);
  Log::warning("Input " + std::string(kind) + " \"" + std::string(name) +
               "\" is not defined; it reads as " + (kind == "axis" ? "0" : "not held"));
}

const ButtonLatch* VirtualInput::readButton(std::string_view name) const {
  if (const NamedButton* b = findButton(name)) return &b->latch;
  warnUnknown(warnedButtons_, "button", name);
  return nullptr;
}

bool VirtualInput::getButton(std::string_view name) const {
  const ButtonLatch* l = readButton(name);
  return l && l->held();
}
bool VirtualInput::getButtonDown(std::string_view name) const {
  const ButtonLatch* l = readButton(name);
  return l && l->down();
}
bool VirtualInput::getButtonUp(std::string_view name) const {
  const ButtonLatch* l = readButton(name);
  return l && l->up();
}
bool VirtualInput::hasButton(std::string_view name) const {
  return findButton(name) != nullptr;
}

// ---- Axes ----

VirtualInput::NamedAxis* VirtualInput::findAxis(std::string_view name) {
  for (auto& a : axes_) {
    if (a.name == name) return &a;
  }
  return nullptr;
}

const VirtualInput::NamedAxis* VirtualInput::findAxis(std::string_view name) const {
  for (const auto& a : axes_) {
    if (a.name == name) return &a;
  }
  return nullptr;
}

VirtualInput::NamedAxis& VirtualInput::axisFor(std::string_view name) {
  if (NamedAxis* a = findAxis(name)) return *a;
  axes_.push_back({std::string(name)});
  // The reference lasts only until another axis is added, since growing the vector can move its
  // elements.
  return axes_.back();
}

void VirtualInput::defineAxis(std::string_view name) {
  axisFor(name);
}

void VirtualInput::setAxis(std::string_view name, float value) {
  // Clamping would let NaN through, and in a delta sum it would swallow everything else fed that
  // frame.
  if (std::isnan(value)) {
    Log::warning("Input axis \"" + std::string(name) + "\": NaN value ignored");
    return;
  }
  NamedAxis& a = axisFor(name);
  // Delta feeds of 3 and 4 in one frame read as 7, so mouse and drag pad add up. On an ordinary
  // axis the last write wins, and 1.5 is stored as 1.
  if (a.isDelta) {
    a.fed += value;
  } else {
    a.fed = std::clamp(value, -1.0f, 1.0f);
  }
}

float VirtualInput::getAxis(std::string_view name) const {
  if (const NamedAxis* a = findAxis(name)) return a->value;
  warnUnknown(warnedAxes_, "axis", name);
  return 0.0f;
}

bool VirtualInput::hasAxis(std::string_view name) const {
  return findAxis(name) != nullptr;
}

void VirtualInput::addMouseDelta(glm::vec2 delta) {
  setAxis("Mouse X", delta.x);
  setAxis("Mouse Y", delta.y);
}

// ---- Keys ----

ButtonLatch* VirtualInput::keyLatch(KeyCode key) {
  const auto i = static_cast<size_t>(key);
  // None and codes past the array have no latch: pressing or releasing them does nothing, and the
  // getters return false.
  return i > 0 && i < keys_.size() ? &keys_[i] : nullptr;
}

const ButtonLatch* VirtualInput::keyLatch(KeyCode key) const {
  const auto i = static_cast<size_t>(key);
  return i > 0 && i < keys_.size() ? &keys_[i] : nullptr;
}

void VirtualInput::pressKey(KeyCode key) {
  if (ButtonLatch* l = keyLatch(key)) l->press();
}
void VirtualInput::releaseKey(KeyCode key) {
  if (ButtonLatch* l = keyLatch(key)) l->release();
}
bool VirtualInput::getKey(KeyCode key) const {
  const ButtonLatch* l = keyLatch(key);
  return l && l->held();
}
bool VirtualInput::getKeyDown(KeyCode key) const {
  const ButtonLatch* l = keyLatch(key);
  return l && l->down();
}
bool VirtualInput::getKeyUp(KeyCode key) const {
  const ButtonLatch* l = keyLatch(key);
  return l && l->up();
}

// ---- Frame ----

void VirtualInput::releaseAll() {
  for (auto& b : buttons_) b.latch.release();
  for (auto& k : keys_) k.release();
  // Only the fed side is cleared; getAxis keeps returning the old value until the next frame begin
  // copies the 0 over.
  for (auto& a : axes_) a.fed = 0.0f;
}

float VirtualInput::screenDpi() const {
  return Screen::of(engine_).dpi();
}

void VirtualInput::addSource(InputSource& source) {
  // A source listed twice would be fed twice a frame.
  if (std::find(sources_.begin(), sources_.end(), &source) == sources_.end()) {
    sources_.push_back(&source);
  }
}

void VirtualInput::onFrameBegin(Engine& engine) {
  FrameProfile* profile = engine.frameProfile();
  // Looping by index stays valid if a source adds another while being fed; the new one is then fed
  // in this same frame.
  for (size_t i = 0; i < sources_.size(); ++i) {
    InputSource& source = *sources_[i];
    const double start = profile ? FrameProfile::now() : 0.0;
    source.feedInput(engine, *this);
    if (profile) profile->chargeType(&source, typeid(source), FrameProfile::now() - start);
  }
  gamepad_.feed(engine, *this);
  // Latching must follow the sources and the gamepad so that their input counts this frame.
  // Anything fed later waits for the next one.
  for (auto& b : buttons_) b.latch.latch();
  for (auto& k : keys_) k.latch();
  for (auto& a : axes_) {
    a.value = a.fed;
    // An ordinary axis keeps its fed value, so a stick held still goes on reading the same without
    // new events.
    if (a.isDelta) a.fed = 0.0f;
  }
}

}  // namespace rh
