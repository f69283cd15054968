#pragma once
// The control layout editor of a level scene: an editing canvas with a draggable copy of every
// touch control over the paused game, a size and a transparency slider, save, reset and exit.
// Saving copies the edited layout onto the real controls and keeps it in the key-value store
// (n + "positionX" ... n + "Transparency" per entry n, "IsPositionChanged" once saved), and the
// editor of every later level applies it when it is created.
//
// Besides: a snap-to-grid switch (drags land on a grid of `gridSize` layout units) and a safe
// area: a copy cannot be dragged closer than `safeAreaMargin` to the edge of the screen, so no
// control is ever lost off screen.
//
// Scene buttons and sliders reach its operations by name (see the constructor).

#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/fields.h"
#include "platform/engine/handle.h"

namespace rh {
class Slider;
class UiRect;
}  // namespace rh

namespace game {

// One control and its draggable copy.
struct UIButtons {
  // The real control. Its TouchControl's colour is the tint; a joystick's knob is tinted too.
  rh::Ref<rh::UiRect> controllButton;
  // The copy on the editing canvas: child 0 the highlight frame shown while dragging, children
  // from 1 on the images that show it; the image of child 1 holds its transparency.
  rh::Ref<rh::UiRect> dragableButton;
  glm::vec3 vectorPosition{0.0f};  // the default anchored position (x, y)

  static void describe(rh::FieldTable<UIButtons>& f);
};

class UICustomization : public rh::Component {
 public:
  // Entries up to this index are tinted; later ones are only moved and resized.
  static constexpr int kLastTintedEntry = 5;
  static constexpr const char* kChangedKey = "IsPositionChanged";

  inline static rh::Ref<UICustomization> Instance;

  std::vector<UIButtons> uiButtons;
  rh::ObjectRef drageableUICanvas;
  rh::ObjectRef playerControllCanvas;
  rh::Ref<rh::Slider> buttonSize;
  rh::Ref<rh::Slider> transparency;
  int index = 0;
  glm::vec4 color{1.0f};
  // Additions to the layout editor: a grid the drags snap to, and the edge no copy may cross.
  bool snapToGrid = false;
  float gridSize = 20.0f;        // layout units
  float safeAreaMargin = 16.0f;  // layout units from each edge of the screen

  UICustomization();
  static void describe(rh::FieldTable<UICustomization>& f);

  void onCreated() override;
  void onDestroyed() override;

  void CustomizeControll();
  void ButtonSize(float value);
  void ButtonTranparency(float value);
  void SaveData();
  void ResetData();
  void Exit();
  void LoadDataFromPrefs();
  void SaveDataToPrefs(rh::UiRect& rect, int arrIndex);
  void SnapToGrid(bool on);

  bool isOpen() const;
  // The anchored position a drag asks for, after the grid and the safe area: `wanted` for the
  // copy `rect`, which must stay inside the screen by the margin.
  glm::vec2 placeDraggedCopy(const rh::UiRect& rect, glm::vec2 wanted) const;

 private:
  void setEditing(bool editing);
  void tintControl(int n, const glm::vec4& colour) const;
  static void tintCopy(rh::UiRect& copy, const glm::vec4& colour);
  static float copyTransparency(const rh::UiRect& copy);
  UIButtons* entry(int n);
};

}  // namespace game
