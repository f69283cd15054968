#include "platform/ui/vertical_layout.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/scene_object.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_rect.h"
#include "platform/ui/ui_test_scene.h"

namespace rh {
namespace {

// A 400 x 300 list at (100, 200) on a canvas at scale 1, so its top edge is at y = 500; rows are
// added below it with their own (deliberately wrong) anchors, as a row template might have them.
class VerticalLayoutTest : public ::testing::Test {
 protected:
  Engine engine;
  SceneObject& canvas = test::addCanvas(engine);
  SceneObject& list = test::addPanel(engine, canvas, "List", {100, 200}, {400, 300});
  VerticalLayout* layout = list.addComponent<VerticalLayout>();

  SceneObject& addRow(float height, float width = 150) {
    SceneObject& row = test::addPanel(engine, list, "Row" + std::to_string(rows.size()), {30, 40},
                                      {width, height});
    rows.push_back(&row);
    return row;
  }
  ScreenRect rectOf(size_t i) const { return rows[i]->getComponent<UiRect>()->screenRect(); }

  std::vector<SceneObject*> rows;
};

TEST_F(VerticalLayoutTest, StacksRowsTopToBottomWithSpacingAndPadding) {
  layout->spacing = 5;
  layout->paddingTop = 10;
  layout->paddingBottom = 7;
  layout->paddingLeft = 20;
  layout->paddingRight = 30;
  for (float h : {40.0f, 60.0f, 20.0f}) addRow(h);
  engine.frame(1.0 / 60);

  struct Expected {
    float top, height;
  };
  const Expected expected[] = {{490, 40}, {445, 60}, {380, 20}};
  for (size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE("row " + std::to_string(i));
    const ScreenRect r = rectOf(i);
    EXPECT_FLOAT_EQ(r.y + r.height, expected[i].top);
    EXPECT_FLOAT_EQ(r.height, expected[i].height);
    EXPECT_FLOAT_EQ(r.x, 120);      // inside the left padding...
    EXPECT_FLOAT_EQ(r.width, 350);  // ...and the right one
  }
  EXPECT_FLOAT_EQ(layout->contentHeight(), 10 + 40 + 5 + 60 + 5 + 20 + 7);
  EXPECT_FLOAT_EQ(layout->shrinkFactor(), 1.0f);
}

TEST_F(VerticalLayoutTest, SwitchedOffChildrenAndChildrenWithoutARectTakeNoRoom) {
  addRow(40);
  SceneObject& hidden = addRow(100);
  engine.createObject("Marker", &list);  // no UiRect: skipped, not a gap
  addRow(30);
  hidden.setActive(false);
  engine.frame(1.0 / 60);
  EXPECT_FLOAT_EQ(rectOf(2).y + rectOf(2).height, 460);

  // Switched back on, it takes its place again on the next frame.
  hidden.setActive(true);
  engine.frame(1.0 / 60);
  EXPECT_FLOAT_EQ(rectOf(1).y + rectOf(1).height, 460);
  EXPECT_FLOAT_EQ(rectOf(2).y + rectOf(2).height, 360);
}

// Rows created while the list is showing (props registering one by one) and rows whose height
// changes are placed without overlapping on the next frame.
TEST_F(VerticalLayoutTest, FollowsRowsAddedAndResizedLater) {
  addRow(50);
  engine.frame(1.0 / 60);
  addRow(50);
  rows[0]->getComponent<UiRect>()->sizeDelta.y = 80;
  engine.frame(1.0 / 60);
  EXPECT_FLOAT_EQ(rectOf(0).y, 420);
  EXPECT_FLOAT_EQ(rectOf(1).y + rectOf(1).height, 420);
}

TEST_F(VerticalLayoutTest, KeepsHorizontalLayoutWithoutStretchAndCountsScale) {
  layout->stretchWidth = false;
  addRow(40, 150);
  SceneObject& scaled = addRow(40, 150);
  scaled.transform().setLocalScale({1.0f, 0.5f, 1.0f});
  addRow(40, 150);
  engine.frame(1.0 / 60);
  EXPECT_FLOAT_EQ(rectOf(0).x, 130);  // the row's own left edge, 30 in
  EXPECT_FLOAT_EQ(rectOf(0).width, 150);
  EXPECT_FLOAT_EQ(rectOf(1).height, 20);
  EXPECT_FLOAT_EQ(rectOf(2).y + rectOf(2).height, 440);
}

// A list switched on lays its rows out at once, before any frame could draw them stacked.
TEST_F(VerticalLayoutTest, LaysOutWhenSwitchedOn) {
  list.setActive(false);
  addRow(40);
  addRow(40);
  list.setActive(true);
  EXPECT_FLOAT_EQ(rectOf(1).y + rectOf(1).height, 460);
}

TEST_F(VerticalLayoutTest, ShrinkToFitScalesAnOverlongStackIntoTheRect) {
  layout->shrinkToFit = true;
  layout->spacing = 10;
  layout->paddingTop = 20;
  layout->paddingBottom = 30;
  layout->paddingLeft = 10;
  layout->paddingRight = 10;
  // 500 + 4 x 10 = 540 units of stack for 250 of room.
  for (int i = 0; i < 5; ++i) addRow(100);
  SceneObject& label = engine.createObject("Label", rows[4]);
  label.addComponent<UiRect>()->anchorMax = glm::vec2(1.0f);
  label.getComponent<UiRect>()->anchorMin = glm::vec2(0.0f);
  label.getComponent<UiRect>()->sizeDelta = glm::vec2(0.0f);
  engine.frame(1.0 / 60);

  const float k = 250.0f / 540.0f;
  EXPECT_NEAR(layout->shrinkFactor(), k, 1e-5f);
  for (size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE("row " + std::to_string(i));
    const ScreenRect r = rectOf(i);
    EXPECT_NEAR(r.y + r.height, 480 - i * 110 * k, 1e-3f);
    EXPECT_NEAR(r.height, 100 * k, 1e-3f);
    EXPECT_NEAR(r.x, 110, 1e-3f);  // still spanning the padded width
    EXPECT_NEAR(r.width, 380, 1e-3f);
  }
  EXPECT_NEAR(rectOf(4).y, 230, 1e-3f) << "the last row ends at the bottom padding";
  // What is inside a row shrinks with it (a text's size follows its unit scale).
  EXPECT_NEAR(uiFrameOf(label).unitScale.y, k, 1e-5f);

  // Once the rows fit again they are back at full size.
  for (int i = 2; i < 5; ++i) rows[i]->setActive(false);
  engine.frame(1.0 / 60);
  EXPECT_FLOAT_EQ(layout->shrinkFactor(), 1.0f);
  EXPECT_FLOAT_EQ(rectOf(0).height, 100);
  EXPECT_EQ(rows[0]->transform().localScale(), glm::vec3(1.0f));
  EXPECT_FLOAT_EQ(rectOf(1).y + rectOf(1).height, 370);
}

TEST_F(VerticalLayoutTest, AnEmptyListOrAListWithNoRoomDoesNotBreak) {
  engine.frame(1.0 / 60);
  EXPECT_FLOAT_EQ(layout->contentHeight(), 0.0f);

  layout->shrinkToFit = true;
  layout->paddingTop = 200;
  layout->paddingBottom = 200;  // more padding than the list is tall
  addRow(40);
  engine.frame(1.0 / 60);
  EXPECT_FLOAT_EQ(layout->shrinkFactor(), 0.0f);
  EXPECT_FLOAT_EQ(rectOf(0).height, 0.0f);
}

}  // namespace
}  // namespace rh
