/*
 * Lets the player rearrange touch controls by editing copies of them, then carries position, scale
 * and transparency over to the real controls and the key-value store. A stored layout is applied
 * on creation; CustomizeControll then swaps the controls for the editing canvas and stops time,
 * and SaveData or Exit swaps them back. The size and transparency sliders act on the copy chosen
 * by the shared index, while placeDraggedCopy works out where a drag may put a copy.
 */
#include "frontend/ui_customization.h"

#include <cmath>
#include <string>

#include "platform/engine/engine.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/transform.h"
#include "platform/input/touch_control.h"
#include "platform/log/log.h"
#include "platform/math/text.h"
#include "platform/store/key_value_store.h"
#include "platform/ui/image.h"
#include "platform/ui/screen.h"
#include "platform/ui/slider.h"
#include "platform/ui/ui_rect.h"

namespace game {
namespace {

// The number comes first: entry 3 with "scaleX" gives "3scaleX". It is the entry's place in
// uiButtons, so reordering that list would hand saved layouts to other controls.
std::string key(int n, const char* name) {
  return std::to_string(n) + name;
}

// The image on child `i` of `object`, or null.
rh::Image* childImage(const rh::SceneObject& object, size_t i) {
  const rh::Transform& t = object.transform();
  return i < t.childCount() ? t.child(i).object().getComponent<rh::Image>() : nullptr;
}

void setScale(rh::UiRect& rect, const glm::vec3& scale) {
  rect.transform().setLocalScale(scale);
}

// Moves one edge pair of a copy back inside [margin, extent - margin] (screen pixels); the
// change in layout units.
float keepInside(float low, float size, float extent, float margin, float unit) {
  // Every result below is divided by the unit, so an axis scaled to nothing is left alone.
  if (unit == 0.0f) return 0.0f;
  // A copy too large for the band cannot satisfy both edges, so it is centred, and this test must
  // come first. With extent 1000, margin 16, size 980 and low 100, the centre moves from 590 to
  // 500: -90 pixels, or -45 layout units at unit 2.
  if (size + 2.0f * margin > extent) return (extent * 0.5f - (low + size * 0.5f)) / unit;
  if (low < margin) return (margin - low) / unit;
  // With extent 1000, margin 16, low 950 and size 100, the far edge lies at 1050 and the limit is
  // 984. That is -66 pixels, or -33 layout units at unit 2.
  if (low + size > extent - margin) return (extent - margin - (low + size)) / unit;
  return 0.0f;
}

}  // namespace

void UIButtons::describe(rh::FieldTable<UIButtons>& f) {
  f.field("controllButton", &UIButtons::controllButton);
  f.field("dragableButton", &UIButtons::dragableButton);
  f.field("vectorPosition", &UIButtons::vectorPosition);
}

UICustomization::UICustomization() {
  defineOperation("CustomizeControll", &UICustomization::CustomizeControll);
  defineOperation("ButtonSize", &UICustomization::ButtonSize);
  defineOperation("ButtonTranparency", &UICustomization::ButtonTranparency);
  defineOperation("SaveData", &UICustomization::SaveData);
  defineOperation("ResetData", &UICustomization::ResetData);
  defineOperation("Exit", &UICustomization::Exit);
  defineOperation("LoadDataFromPrefs", &UICustomization::LoadDataFromPrefs);
  defineOperation("SnapToGrid", &UICustomization::SnapToGrid);
}

void UICustomization::describe(rh::FieldTable<UICustomization>& f) {
  f.field("uiButtons", &UICustomization::uiButtons);
  f.field("drageableUICanvas", &UICustomization::drageableUICanvas);
  f.field("playerControllCanvas", &UICustomization::playerControllCanvas);
  f.field("buttonSize", &UICustomization::buttonSize);
  f.field("transparency", &UICustomization::transparency);
  f.field("color", &UICustomization::color);
  f.field("snapToGrid", &UICustomization::snapToGrid);
  f.field("gridSize", &UICustomization::gridSize);
  f.field("safeAreaMargin", &UICustomization::safeAreaMargin);
}

void UICustomization::onCreated() {
  Instance = this;
  // Until a layout has been saved the marker reads 0 and the scene's own placement stands.
  if (engine().store().getInt(kChangedKey, 0) == 1) LoadDataFromPrefs();
}

void UICustomization::onDestroyed() {
  if (Instance.get() == this) Instance = nullptr;
}

// Gives null for an index out of range and for an entry that lacks its control or its copy. A
// caller with a non-null result may therefore use both references without further checks.
UIButtons* UICustomization::entry(int n) {
  if (n < 0 || n >= static_cast<int>(uiButtons.size())) return nullptr;
  UIButtons& e = uiButtons[static_cast<size_t>(n)];
  return e.controllButton.get() && e.dragableButton.get() ? &e : nullptr;
}

bool UICustomization::isOpen() const {
  const rh::SceneObject* canvas = drageableUICanvas.get();
  return canvas && canvas->activeInHierarchy();
}

// Exactly one of the two canvases is meant to be active. Leaving the editor sets the time scale to
// 1, not to the value it had before.
void UICustomization::setEditing(bool editing) {
  if (rh::SceneObject* o = drageableUICanvas.get()) o->setActive(editing);
  if (rh::SceneObject* o = playerControllCanvas.get()) o->setActive(!editing);
  engine().setTimeScale(editing ? 0.0f : 1.0f);
}

void UICustomization::tintControl(int n, const glm::vec4& colour) const {
  if (n > kLastTintedEntry) return;
  // The index is not checked against the list here; callers pass an n for which entry() has just
  // succeeded.
  const rh::UiRect* control = uiButtons[static_cast<size_t>(n)].controllButton.get();
  rh::TouchControl* touch = control ? control->object().getComponent<rh::TouchControl>() : nullptr;
  if (!touch) return;
  touch->setColour(colour);
  // A joystick's knob is its second sprite.
  if (touch->kind == rh::TouchControlKind::Joystick) {
    if (rh::UiRect* knob = touch->knob.get()) {
      if (rh::Image* image = knob->object().getComponent<rh::Image>()) image->colour = colour;
    }
  }
}

void UICustomization::tintCopy(rh::UiRect& copy, const glm::vec4& colour) {
  const rh::Transform& t = copy.object().transform();
  // Counting starts at 1 to leave the highlight frame, child 0, in its own colour.
  for (size_t i = 1; i < t.childCount(); ++i) {
    if (rh::Image* image = childImage(copy.object(), i)) image->colour = colour;
  }
}

// A copy without an image at child 1 counts as fully opaque.
float UICustomization::copyTransparency(const rh::UiRect& copy) {
  const rh::Image* image = childImage(copy.object(), 1);
  return image ? image->colour.a : 1.0f;
}

void UICustomization::LoadDataFromPrefs() {
  const rh::KeyValueStore& store = engine().store();
  for (int n = 0; n < static_cast<int>(uiButtons.size()); ++n) {
    UIButtons* e = entry(n);
    if (!e) continue;
    // An entry this layout was saved without keeps the scene's own placement: its missing keys
    // would read as scale 0 and lose the control.
    if (!store.has(key(n, "scaleX"))) continue;
    rh::UiRect& copy = *e->dragableButton.get();
    rh::UiRect& control = *e->controllButton.get();
    const glm::vec2 position{store.getFloat(key(n, "positionX"), 0.0f),
                             store.getFloat(key(n, "positionY"), 0.0f)};
    // Copy and control take the same values, so the editor opens showing the layout that is in
    // play.
    copy.anchoredPosition = position;
    control.anchoredPosition = position;
    const glm::vec3 scale{store.getFloat(key(n, "scaleX"), 0.0f),
                          store.getFloat(key(n, "scaleY"), 0.0f),
                          store.getFloat(key(n, "scaleZ"), 0.0f)};
    setScale(copy, scale);
    setScale(control, scale);
    // Only the alpha is stored; red, green and blue come from the color field and are shared by
    // all entries.
    color.a = store.getFloat(key(n, "Transparency"), 0.0f);
    // The copy shows the stored transparency too, so the next save keeps it.
    tintCopy(copy, color);
    tintControl(n, color);
    rh::Log::info("Control layout: entry " + std::to_string(n) + " at " +
                  rh::formatGeneral(position.x) + " " + rh::formatGeneral(position.y) + ", size " +
                  rh::formatGeneral(scale.x) + ", transparency " + rh::formatGeneral(color.a));
  }
}

void UICustomization::CustomizeControll() {
  setEditing(true);
}

void UICustomization::ButtonSize(float value) {
  // One slider value scales all three axes: 1.25 gives (1.25, 1.25, 1.25). The real control keeps
  // its size until SaveData.
  if (UIButtons* e = entry(index)) setScale(*e->dragableButton.get(), glm::vec3(value));
}

void UICustomization::ButtonTranparency(float value) {
  color.a = value;
  if (UIButtons* e = entry(index)) tintCopy(*e->dragableButton.get(), color);
}

void UICustomization::SaveData() {
  rh::KeyValueStore& store = engine().store();
  {
    // SaveDataToPrefs saves after every entry; those calls fall inside this transaction. The block
    // closes it before play resumes.
    rh::StoreTransaction whole(store);  // the layout reaches the file whole or not at all
    store.setInt(kChangedKey, 1);
    for (int n = 0; n < static_cast<int>(uiButtons.size()); ++n) {
      UIButtons* e = entry(n);
      if (!e) continue;
      rh::UiRect& copy = *e->dragableButton.get();
      rh::UiRect& control = *e->controllButton.get();
      control.anchoredPosition = copy.anchoredPosition;
      setScale(control, copy.transform().localScale());
      // The tint is read from each copy, since color holds just the latest slider value while
      // entries may differ.
      if (const rh::Image* image = childImage(copy.object(), 1)) tintControl(n, image->colour);
      SaveDataToPrefs(copy, n);
    }
    store.save();
  }
  setEditing(false);
}

void UICustomization::SaveDataToPrefs(rh::UiRect& rect, int arrIndex) {
  rh::KeyValueStore& store = engine().store();
  const glm::vec3& scale = rect.transform().localScale();
  store.setFloat(key(arrIndex, "positionX"), rect.anchoredPosition.x);
  store.setFloat(key(arrIndex, "positionY"), rect.anchoredPosition.y);
  store.setFloat(key(arrIndex, "scaleX"), scale.x);
  store.setFloat(key(arrIndex, "scaleY"), scale.y);
  store.setFloat(key(arrIndex, "scaleZ"), scale.z);
  store.setFloat(key(arrIndex, "Transparency"), copyTransparency(rect));
  store.save();
}

// Puts every complete entry back to its default position, scale 1 and full opacity. Controls and
// store change at once, so a later Exit does not undo it, and the editor stays open.
void UICustomization::ResetData() {
  color.a = 1.0f;
  rh::KeyValueStore& store = engine().store();
  rh::StoreTransaction whole(store);
  for (int n = 0; n < static_cast<int>(uiButtons.size()); ++n) {
    UIButtons* e = entry(n);
    if (!e) continue;
    rh::UiRect& copy = *e->dragableButton.get();
    rh::UiRect& control = *e->controllButton.get();
    const glm::vec2 position{e->vectorPosition.x, e->vectorPosition.y};
    copy.anchoredPosition = position;
    control.anchoredPosition = position;
    setScale(copy, glm::vec3(1.0f));
    setScale(control, glm::vec3(1.0f));
    tintCopy(copy, color);
    tintControl(n, color);
    SaveDataToPrefs(copy, n);
  }
}

void UICustomization::Exit() {
  for (int n = 0; n < static_cast<int>(uiButtons.size()); ++n) {
    if (UIButtons* e = entry(n)) {
      // The real controls take a dragged position only in SaveData, so copying theirs back
      // discards drags made since.
      e->dragableButton.get()->anchoredPosition = e->controllButton.get()->anchoredPosition;
    }
  }
  setEditing(false);
}

void UICustomization::SnapToGrid(bool on) {
  snapToGrid = on;
}

glm::vec2 UICustomization::placeDraggedCopy(const rh::UiRect& rect, glm::vec2 wanted) const {
  glm::vec2 position = wanted;
  // With a grid of 20, a wanted 47 becomes 40. Snapping comes before the edge correction, so near
  // an edge the result may lie off the grid but still inside the margin. The size check also
  // prevents a division by zero.
  if (snapToGrid && gridSize > 0.0f) position = glm::round(position / gridSize) * gridSize;
  // Where the copy would lie on the screen at `position`.
  const glm::vec2 unit = rect.parentUnitScale();
  const rh::ScreenRect now = rect.screenRect();
  // The rectangle is known only for the present position, so it is moved by the difference in
  // pixels: 10 layout units at unit 2 shift it by 20.
  const glm::vec2 shift = (position - rect.anchoredPosition) * unit;
  const glm::vec2 screen = rh::Screen::of(engine()).size();
  // The margin must stay positive even on a mirrored axis. keepInside still gets the signed unit,
  // so that its correction points the right way in layout units.
  const glm::vec2 margin = safeAreaMargin * glm::abs(unit);
  position.x += keepInside(now.x + shift.x, now.width, screen.x, margin.x, unit.x);
  position.y += keepInside(now.y + shift.y, now.height, screen.y, margin.y, unit.y);
  return position;
}

}  // namespace game
