// The control layout editor: opening pauses, drags move a copy (lock, grid, screen edge), the
// sliders size and fade the selected copy, save stores every key and applies the layout at the
// next creation, reset restores the scene's layout, exit keeps the controls where they were,
// and only entries 0 to 5 are tinted.

#include <gtest/gtest.h>

#include <string>

#include "frontend/drag_window.h"
#include "frontend/frontend_test_support.h"
#include "frontend/ui_customization.h"
#include "platform/engine/transform.h"
#include "platform/input/touch_control.h"
#include "platform/store/key_value_store.h"
#include "platform/ui/image.h"
#include "platform/ui/slider.h"
#include "platform/ui/ui_pointer.h"
#include "platform/ui/ui_rect.h"

namespace game::frontend_test {
namespace {

constexpr int kEntries = 7;  // entry 0 a joystick, 1-6 buttons; 6 is past the tinted ones

// Control n sits at x = 200 + 120 * n, y = 200, measured from the bottom left corner; control 3 is
// at 560. At 100 units wide, neighbours stay 20 apart and do not overlap. The expected positions
// in the tests are worked out from this formula.
std::string control(int n) {
  const std::string name = "Control" + std::to_string(n);
  const std::string pos = "[" + std::to_string(200 + 120 * n) + ", 200]";
  // Entry 0 alone names a knob, by its full path in editorScene, so renaming Hud or Controls there
  // means changing this path too. The alpha of 0.4 is the untouched value that later tests compare
  // with.
  std::string touch =
      n == 0
          ? R"({"type": "TouchControl", "fields": {"kind": "Joystick",
                                    "knob": {"ref": "Hud/Controls/Control0/Knob"}, "colour": [1, 1, 1, 0.4]}})"
          : R"({"type": "TouchControl", "fields": {"kind": "Button", "colour": [1, 1, 1, 0.4]}})";
  return R"({"name": ")" + name + R"(", "components": [
      {"type": "UiRect", "fields": {"anchorMin": [0, 0], "anchorMax": [0, 0],
         "anchoredPosition": )" +
         pos + R"(, "sizeDelta": [100, 100]}},
      {"type": "Image", "fields": {"colour": [1, 1, 1, 0.4]}}, )" +
         touch + R"(],
    "children": [{"name": "Knob", "components": [{"type": "UiRect"},
       {"type": "Image", "fields": {"colour": [1, 1, 1, 0.4]}}]}]})";
}

// A copy starts exactly where its control does. The order of its children matters, because tests
// fetch them by position: 0 is Highlight, 1 is Look. LockIndexValue is the height that a drag
// downwards stops at.
std::string copy(int n) {
  const std::string name = "Copy" + std::to_string(n);
  const std::string pos = "[" + std::to_string(200 + 120 * n) + ", 200]";
  return R"({"name": ")" + name + R"(", "components": [
      {"type": "UiRect", "fields": {"anchorMin": [0, 0], "anchorMax": [0, 0],
         "anchoredPosition": )" +
         pos + R"(, "sizeDelta": [100, 100]}},
      {"type": "DragWindow", "fields": {"dragRect": {"ref": "Hud/Editor/)" +
         name + R"("},
         "index": )" +
         std::to_string(n) + R"(, "LockIndexValue": 120, "isLockAcnhorPosition": true}}],
    "children": [
      {"name": "Highlight", "active": false, "components": [{"type": "UiRect"}, {"type": "Image"}]},
      {"name": "Look", "components": [{"type": "UiRect", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}},
         {"type": "Image", "fields": {"colour": [1, 1, 1, 0.4]}}]},
      {"name": "Mark", "components": [{"type": "UiRect"}, {"type": "Image", "fields": {"raycastTarget": false}}]}]})";
}

// Builds the lists of controls, copies and entries in one loop, so that entry n ties Control n to
// Copy n and repeats their place in vectorPosition.
std::string editorScene() {
  std::string controls, copies, entries;
  for (int n = 0; n < kEntries; ++n) {
    // No separator before the first element, so that the JSON lists have no leading comma.
    const std::string sep = n ? ", " : "";
    controls += sep + control(n);
    copies += sep + copy(n);
    entries += sep + R"({"controllButton": {"ref": "Hud/Controls/Control)" + std::to_string(n) +
               R"("}, "dragableButton": {"ref": "Hud/Editor/Copy)" + std::to_string(n) +
               R"("}, "vectorPosition": [)" + std::to_string(200 + 120 * n) + ", 200, 0]}";
  }
  // The editor starts hidden and the controls visible. The tint has a different value in each
  // colour channel, and none of the three is the white of the images, so a tinted image can be
  // told from an untouched one. The sizes and transparencies the tests set lie within the ranges
  // of the two sliders.
  return R"({"objects": [{"name": "Hud", "components": [{"type": "Canvas"},
      {"type": "UICustomization", "fields": {"uiButtons": [)" +
         entries + R"(],
         "drageableUICanvas": {"ref": "Hud/Editor"}, "playerControllCanvas": {"ref": "Hud/Controls"},
         "buttonSize": {"ref": "Hud/Size"}, "transparency": {"ref": "Hud/Alpha"},
         "color": [0.2, 0.4, 0.6, 1], "gridSize": 20, "safeAreaMargin": 16}}],
    "children": [
      {"name": "Controls", "components": [{"type": "UiRect", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}}],
       "children": [)" +
         controls + R"(]},
      {"name": "Editor", "active": false, "components": [{"type": "UiRect", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}}],
       "children": [)" +
         copies + R"(]},
      {"name": "Size", "components": [{"type": "UiRect"}, {"type": "Slider", "fields": {"minValue": 0.5, "maxValue": 1.5}}]},
      {"name": "Alpha", "components": [{"type": "UiRect"}, {"type": "Slider", "fields": {"minValue": 0.1, "maxValue": 1}}]}]}]})";
}

// Each test starts one frame into a freshly loaded level. Loading the level again keeps the same
// engine and so the same store, which is how the tests check what a save carries over.
class LayoutEditorTest : public FrontEndTest {
 protected:
  // The base fixture does not clear this Instance, and enterLevel reads it, so it is emptied
  // before the scene is loaded. The editor scene then takes the place of the Gameplay marker
  // scene.
  void SetUp() override {
    UICustomization::Instance = nullptr;
    assets.writeScene("Gameplay", editorScene());
    enterLevel();
  }
  void TearDown() override { UICustomization::Instance = nullptr; }
  // Loads the level anew and takes the new editor from Instance. References obtained earlier from
  // rect, touch or copyLook belong to the previous scene and must be fetched again. A failed
  // ASSERT here returns from this helper, not from the test that called it.
  void enterLevel() {
    ASSERT_TRUE(engine.loadSceneNow("Gameplay"));
    editor = UICustomization::Instance.get();
    ASSERT_NE(editor, nullptr);
    advance(1);
  }
  // The named object must have a UiRect, since the component is dereferenced unchecked.
  rh::UiRect& rect(const std::string& name) {
    return *object(name.c_str()).getComponent<rh::UiRect>();
  }
  rh::UiRect& copyRect(int n) { return rect("Copy" + std::to_string(n)); }
  rh::UiRect& controlRect(int n) { return rect("Control" + std::to_string(n)); }
  rh::TouchControl& touch(int n) {
    return *controlRect(n).object().getComponent<rh::TouchControl>();
  }
  // Child 1 is Look in the text built by copy; a child inserted before it there would break this.
  rh::Image& copyLook(int n) {
    return *copyRect(n).object().transform().child(1).object().getComponent<rh::Image>();
  }
  // Keys are the entry number followed by the name, such as "3positionX". The fallback lies far
  // from the values the tests expect, so a missing key fails the comparison.
  float stored(int n, const char* key) {
    return engine.store().getFloat(std::to_string(n) + key, -999.0f);
  }
  // A drag of copy n by `by` screen pixels with the pointer, in small steps.
  void drag(int n, glm::vec2 by) {
    rh::UiPointer& pointer = rh::UiPointer::of(engine);
    // The start is read once, before the press, because the rect moves during the drag. Each step
    // is then measured from that start and not from the last position, so the eighth lands exactly
    // on from + by.
    const glm::vec2 from = copyRect(n).screenRect().centre();
    pointer.pointerDown(from, 3);
    for (int step = 1; step <= 8; ++step) pointer.pointerMove(from + by * (step / 8.0f), 3);
    pointer.pointerUp(from + by, 3);
  }

  UICustomization* editor = nullptr;
};

TEST_F(LayoutEditorTest, OpeningPausesAndSwapsTheCanvasesAndExitResumes) {
  editor->CustomizeControll();
  EXPECT_TRUE(shown("Editor"));
  EXPECT_FALSE(shown("Controls"));
  // A time scale of 0 is the pause; Exit has to bring it back to 1.
  EXPECT_EQ(engine.timeScale(), 0.0f);
  editor->Exit();
  EXPECT_FALSE(shown("Editor"));
  EXPECT_TRUE(shown("Controls"));
  EXPECT_EQ(engine.timeScale(), 1.0f);
}

TEST_F(LayoutEditorTest, ADragMovesTheCopySelectsItAndShowsTheHighlightOnlyWhileDragging) {
  editor->CustomizeControll();
  rh::UiPointer& pointer = rh::UiPointer::of(engine);
  const glm::vec2 from = copyRect(3).screenRect().centre();
  pointer.pointerDown(from, 3);
  // The press alone selects the copy, before any movement.
  EXPECT_EQ(editor->index, 3);
  pointer.pointerMove(from + glm::vec2(30, 40), 3);
  pointer.pointerMove(from + glm::vec2(60, 80), 3);
  // Child 0 is the Highlight; its own flag is checked while the pointer is still down.
  EXPECT_TRUE(object("Copy3").transform().child(0).object().activeSelf());
  pointer.pointerUp(from + glm::vec2(60, 80), 3);
  EXPECT_FALSE(object("Copy3").transform().child(0).object().activeSelf());
  // Copy 3 starts at 200 + 3 * 120 = 560. The moves are totals from the start, so the drag adds 60
  // and 80, not the sum of both moves.
  EXPECT_FLOAT_EQ(copyRect(3).anchoredPosition.x, 560.0f + 60.0f);
  EXPECT_FLOAT_EQ(copyRect(3).anchoredPosition.y, 280.0f);
  EXPECT_FLOAT_EQ(controlRect(3).anchoredPosition.x, 560.0f);  // not before a save
  // The pressed copy is drawn over the others.
  const rh::Transform& editorRoot = object("Editor").transform();
  EXPECT_EQ(&editorRoot.child(editorRoot.childCount() - 1).object(), &copyRect(3).object());
}

// Where a drag ends: the lock, the grid (an addition) and the screen edge (an addition).
TEST_F(LayoutEditorTest, TheLockTheGridAndTheScreenEdgeBoundADrag) {
  struct Case {
    const char* name;
    bool grid;
    glm::vec2 by;
    glm::vec2 at;  // the copy's anchored position afterwards
  };
  // All cases drag copy 0 from (200, 200). On the grid of 20, (237, 253) goes to the nearest
  // multiples, (240, 260). At the edges the margin of 16 plus half the copy's width of 100 gives
  // 66, and the same distance is taken off the screen height of 720. Downwards, 200 - 150 = 50
  // would pass the lock at 120.
  const Case cases[] = {
      {"free", false, {37, 53}, {237, 253}},
      {"below the lock stops at it", false, {0, -150}, {200, 120}},
      {"on the grid", true, {37, 53}, {240, 260}},
      {"off the left edge stops at the margin", false, {-400, 0}, {66, 200}},
      {"off the top stops at the margin", false, {0, 900}, {200, 720 - 66}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Nothing is saved in this loop, so loading the level again puts the copy back at its starting
    // place for the next case.
    enterLevel();
    editor->CustomizeControll();
    editor->SnapToGrid(c.grid);
    drag(0, c.by);
    EXPECT_NEAR(copyRect(0).anchoredPosition.x, c.at.x, 0.01f);
    EXPECT_NEAR(copyRect(0).anchoredPosition.y, c.at.y, 0.01f);
  }
}

TEST_F(LayoutEditorTest, TheSlidersShowTheSelectedCopyAndSizeAndFadeIt) {
  editor->CustomizeControll();
  // The selection is set directly here; the slider handlers act on the copy that index names.
  editor->index = 2;
  editor->ButtonSize(1.3f);
  editor->ButtonTranparency(0.7f);
  EXPECT_FLOAT_EQ(copyRect(2).transform().localScale().x, 1.3f);
  EXPECT_FLOAT_EQ(copyLook(2).colour.a, 0.7f);
  EXPECT_FLOAT_EQ(copyLook(2).colour.r, 0.2f);  // the tint's colour comes from the scene
  EXPECT_FLOAT_EQ(copyLook(1).colour.a, 0.4f);  // only the selected copy

  rh::UiPointer& pointer = rh::UiPointer::of(engine);
  // Selecting a copy loads its own size and alpha into the sliders. Going to copy 1 and back shows
  // that moving the sliders this way does not write one copy's values into another.
  pointer.clickAt(copyRect(1).screenRect().centre());  // another copy
  EXPECT_EQ(editor->index, 1);
  EXPECT_FLOAT_EQ(editor->buttonSize.get()->value(), 1.0f);
  EXPECT_FLOAT_EQ(editor->transparency.get()->value(), 0.4f);
  pointer.clickAt(copyRect(2).screenRect().centre());
  EXPECT_FLOAT_EQ(editor->buttonSize.get()->value(), 1.3f);
  EXPECT_FLOAT_EQ(editor->transparency.get()->value(), 0.7f);
}

// Checks a save in three places: the store, the live controls, and the level loaded afterwards.
TEST_F(LayoutEditorTest, SaveStoresEveryKeyOfEveryEntryAndTheNextLevelStartsWithIt) {
  editor->CustomizeControll();
  drag(1, {40, 60});
  editor->index = 1;
  editor->ButtonSize(1.2f);
  editor->ButtonTranparency(0.6f);
  editor->SaveData();
  // SaveData also closes the editor, so time runs again without a call to Exit.
  EXPECT_EQ(engine.timeScale(), 1.0f);
  EXPECT_TRUE(shown("Controls"));
  EXPECT_EQ(engine.store().getInt("IsPositionChanged", 0), 1);
  // Entries that were not touched are stored as well, including entry 6, which is not tinted.
  for (int n = 0; n < kEntries; ++n) {
    for (const char* key :
         {"positionX", "positionY", "scaleX", "scaleY", "scaleZ", "Transparency"}) {
      EXPECT_TRUE(engine.store().has(std::to_string(n) + key)) << n << key;
    }
  }
  // Copy 1 starts at (320, 200), and the drag adds (40, 60).
  EXPECT_FLOAT_EQ(stored(1, "positionX"), 360.0f);
  EXPECT_FLOAT_EQ(stored(1, "positionY"), 260.0f);
  EXPECT_FLOAT_EQ(stored(1, "scaleY"), 1.2f);
  EXPECT_FLOAT_EQ(stored(1, "Transparency"), 0.6f);
  EXPECT_FLOAT_EQ(touch(1).alpha(), 0.6f);  // the control takes the copy's look

  enterLevel();  // the next level
  // The scene text still places this control at 320, so 360 can only come from the store.
  EXPECT_FLOAT_EQ(controlRect(1).anchoredPosition.x, 360.0f);
  EXPECT_FLOAT_EQ(controlRect(1).anchoredPosition.y, 260.0f);
  EXPECT_FLOAT_EQ(controlRect(1).transform().localScale().x, 1.2f);
  EXPECT_FLOAT_EQ(copyRect(1).anchoredPosition.x, 360.0f);
  EXPECT_FLOAT_EQ(touch(1).alpha(), 0.6f);
  EXPECT_FLOAT_EQ(controlRect(2).anchoredPosition.x, 440.0f);  // the others as saved
}

// The stored transparency reaches the copies too, so saving again without touching the slider
// keeps it (the controls alone would leave the copies at the scene's value).
TEST_F(LayoutEditorTest, SavingAgainKeepsTheStoredTransparency) {
  editor->CustomizeControll();
  editor->index = 4;
  // Differs from the scene's 0.4, so a second save that took the scene's value would show.
  editor->ButtonTranparency(0.25f);
  editor->SaveData();
  // The reload makes new copies, which must get their transparency from the store before the next
  // save reads them.
  enterLevel();
  editor->CustomizeControll();
  editor->SaveData();
  EXPECT_FLOAT_EQ(stored(4, "Transparency"), 0.25f);
}

TEST_F(LayoutEditorTest, WithoutASavedLayoutNothingIsReadAndAMissingEntryKeepsItsPlace) {
  // No layout has been stored yet, so this is the scene's place: 200 + 2 * 120.
  EXPECT_FLOAT_EQ(controlRect(2).anchoredPosition.x, 440.0f);
  EXPECT_FLOAT_EQ(controlRect(2).transform().localScale().x, 1.0f);
  // A layout saved by a HUD without entry 5: that control keeps the scene's placement.
  editor->SaveData();
  // Every key of entry 5 goes, but IsPositionChanged stays set, so the next level still takes the
  // path that reads a saved layout.
  for (const char* key : {"positionX", "positionY", "scaleX", "scaleY", "scaleZ", "Transparency"}) {
    engine.store().deleteKey(std::string("5") + key);
  }
  enterLevel();
  // 200 + 5 * 120, the place given in the scene.
  EXPECT_FLOAT_EQ(controlRect(5).anchoredPosition.x, 800.0f);
  EXPECT_FLOAT_EQ(controlRect(5).transform().localScale().x, 1.0f);
}

// Exit treats the two changes differently: the dragged position is dropped, while the new size
// stays on the copy for the next opening. Neither reaches the store.
TEST_F(LayoutEditorTest, ExitPutsTheCopiesBackOnTheControlsAndKeepsTheirSizes) {
  editor->CustomizeControll();
  drag(2, {50, 50});
  editor->index = 2;
  editor->ButtonSize(0.8f);
  editor->Exit();
  EXPECT_FLOAT_EQ(controlRect(2).anchoredPosition.x, 440.0f);
  editor->CustomizeControll();
  EXPECT_FLOAT_EQ(copyRect(2).anchoredPosition.x, 440.0f);
  EXPECT_FLOAT_EQ(copyRect(2).transform().localScale().x, 0.8f);
  EXPECT_FALSE(engine.store().has("IsPositionChanged"));
}

// A changed layout is saved first, with entry 3 at x = 640 and scale 1.4, so that the reset has
// stored values to replace and Exit could bring the wrong ones back.
TEST_F(LayoutEditorTest, AResetThenExitKeepsTheDefaultLayoutOnScreenAndInTheStore) {
  editor->CustomizeControll();
  drag(3, {80, 40});
  editor->index = 3;
  editor->ButtonSize(1.4f);
  editor->SaveData();
  editor->CustomizeControll();
  editor->ResetData();
  EXPECT_TRUE(shown("Editor"));  // the editor stays open
  editor->Exit();
  EXPECT_FLOAT_EQ(controlRect(3).anchoredPosition.x, 560.0f);
  EXPECT_FLOAT_EQ(controlRect(3).transform().localScale().x, 1.0f);
  EXPECT_FLOAT_EQ(stored(3, "positionX"), 560.0f);
  EXPECT_FLOAT_EQ(stored(3, "scaleX"), 1.0f);
  // A reset stores full opacity, not the 0.4 the scene's images start with.
  EXPECT_FLOAT_EQ(stored(3, "Transparency"), 1.0f);
  // The flag stays set after a reset: the next level reads the store as before and finds the
  // default values there.
  EXPECT_EQ(engine.store().getInt("IsPositionChanged", 0), 1);
  enterLevel();
  EXPECT_FLOAT_EQ(controlRect(3).anchoredPosition.x, 560.0f);
}

// Entry 5 is the last one tinted and entry 6 the first one left alone, so the two together pin
// down the limit.
TEST_F(LayoutEditorTest, OnlyTheFirstSixEntriesAreTintedAndAJoystickWithItsKnob) {
  editor->CustomizeControll();
  editor->ResetData();  // tints with the scene's colour at full opacity
  EXPECT_FLOAT_EQ(touch(0).colour().r, 0.2f);
  const rh::Image& knob =
      *controlRect(0).object().transform().child(0).object().getComponent<rh::Image>();
  EXPECT_FLOAT_EQ(knob.colour.r, 0.2f);
  // Blue is checked here and red above, so the tint is seen to set more than one channel.
  EXPECT_FLOAT_EQ(touch(5).colour().b, 0.6f);
  EXPECT_FLOAT_EQ(touch(6).colour().r, 1.0f);  // moved and sized only
  EXPECT_FLOAT_EQ(touch(6).alpha(), 0.4f);
}

}  // namespace
}  // namespace game::frontend_test
