/*
 * Covers the slider, the toggle, the fill of an image and the listener list that reports changes.
 * Values are set in code, by simulated pointer input or from scene text, and the tests compare
 * both the resulting state and the exact list of notifications heard. Controls clamp or round a
 * value first and notify only if the result differs from the old one; the WithoutNotify setters
 * change the state silently. Linked parts, such as a slider's fill or a toggle's graphic, follow
 * the value in either case.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/listener_list.h"
#include "platform/log/log.h"
#include "platform/ui/image.h"
#include "platform/ui/slider.h"
#include "platform/ui/toggle.h"
#include "platform/ui/ui_pointer.h"
#include "platform/ui/ui_test_scene.h"

namespace rh {
namespace {

class SliderTest : public ::testing::Test {
 protected:
  // The members are built in this order and each initialiser uses the ones above it, so they can't
  // be reordered freely. The slider spans x from 100 to 500 and y from 100 to 120, which the
  // pointer positions below rely on.
  Engine engine;
  SceneObject& canvas = test::addCanvas(engine);
  SceneObject& object = test::addPanel(engine, canvas, "Slider", {100, 100}, {400, 20});
  Slider* slider = object.addComponent<Slider>();
  std::vector<float> heard;

  void SetUp() override {
    slider->addValueChangedListener([this](float v) { heard.push_back(v); });
  }
};

TEST_F(SliderTest, ValueIsClampedAndOnlyRealChangesNotify) {
  slider->setValue(5.0f);
  EXPECT_FLOAT_EQ(slider->value(), 1.0f);
  slider->setValue(1.0f);  // no change
  slider->setValue(-2.0f);
  EXPECT_FLOAT_EQ(slider->value(), 0.0f);
  slider->setValueWithoutNotify(0.25f);
  EXPECT_FLOAT_EQ(slider->value(), 0.25f);
  {
    ScopedLogCapture log;
    // NaN is unequal to everything, itself included, so it would pass a plain test for change. It
    // has to be turned away before that, leaving 0.25 in place.
    slider->setValue(std::nanf(""));
    EXPECT_TRUE(log->containsSubstring("NaN"));
  }
  EXPECT_FLOAT_EQ(slider->value(), 0.25f);
  // The repeated 1, the silent 0.25 and the NaN are all absent.
  EXPECT_EQ(heard, (std::vector<float>{1.0f, 0.0f}));
}

TEST_F(SliderTest, WholeNumbersRoundAndRangeChangesReclamp) {
  slider->setMaxValue(10.0f);
  slider->setWholeNumbers(true);
  slider->setValue(3.6f);
  EXPECT_FLOAT_EQ(slider->value(), 4.0f);
  EXPECT_FLOAT_EQ(slider->normalizedValue(), 0.4f);
  slider->setValue(4.2f);     // rounds to the same value: no notification
  slider->setMaxValue(2.5f);  // the value must fall to the largest whole number in range
  EXPECT_FLOAT_EQ(slider->value(), 2.0f);
  // The bounds are now 5 and 2.5, so the value must lie from 2.5 to 5. The old value 2 is below
  // that and rises to 3, the smallest whole number inside.
  slider->setMinValue(5.0f);  // reversed range: still clamped between the two
  EXPECT_FLOAT_EQ(slider->value(), 3.0f);
  EXPECT_EQ(heard, (std::vector<float>{4.0f, 2.0f, 3.0f}));
}

TEST_F(SliderTest, PressAndDragSetTheValueAlongTheRect) {
  slider->setMaxValue(100.0f);
  UiPointer& pointer = UiPointer::of(engine);
  // (200 - 100) / 400 is 0.25, which makes 25 on a range up to 100. The move to 400 gives 0.75 in
  // the same way, and 900 would give 2 and is clamped to 1.
  pointer.pointerDown({200, 110});  // a quarter of the way along
  EXPECT_FLOAT_EQ(slider->value(), 25.0f);
  pointer.pointerMove({400, 110});  // past the drag threshold: drags
  EXPECT_FLOAT_EQ(slider->value(), 75.0f);
  pointer.pointerMove({900, 110});  // beyond the end
  EXPECT_FLOAT_EQ(slider->value(), 100.0f);
  pointer.pointerUp({900, 110});
  slider->direction = SliderDirection::RightToLeft;
  // From right to left the same point counts as 1 - 0.25, hence 75.
  pointer.clickAt({200, 110});
  EXPECT_FLOAT_EQ(slider->value(), 75.0f);
  slider->interactable = false;
  // If the slider still took input, this click would set 12.5.
  pointer.clickAt({450, 110});
  EXPECT_FLOAT_EQ(slider->value(), 75.0f);
}

TEST_F(SliderTest, FillAndHandleFollowTheValue) {
  UiRect* fill = test::addPanel(engine, object, "Fill", {0, 0}, {0, 0}).getComponent<UiRect>();
  UiRect* handle =
      test::addPanel(engine, object, "Handle", {0, 0}, {10, 10}).getComponent<UiRect>();
  slider->fillRect = fill;
  slider->handleRect = handle;
  // The fill has no size of its own, so its width comes from its anchors: 0.3 of 400 is 120. Both
  // handle anchors move to 0.3, which places the handle without stretching it.
  slider->setValue(0.3f);
  EXPECT_FLOAT_EQ(fill->anchorMin.x, 0.0f);
  EXPECT_FLOAT_EQ(fill->anchorMax.x, 0.3f);
  EXPECT_FLOAT_EQ(handle->anchorMin.x, 0.3f);
  EXPECT_FLOAT_EQ(handle->anchorMax.x, 0.3f);
  EXPECT_FLOAT_EQ(fill->screenRect().width, 120.0f);
}

TEST(UiSliderScene, FieldsGiveTheSameValueWhateverOrderTheyLoadIn) {
  struct Case {
    const char* fields;
    float expected;
  };
  // Clamping has to wait until the fields are all in. In the first case the 7 comes before its
  // maxValue, and clamping at once against the default maximum of 1 would lose it.
  const Case cases[] = {
      {R"({"value": 7, "maxValue": 10, "minValue": 2})", 7.0f},
      {R"({"value": 7.4, "wholeNumbers": true, "maxValue": 10})", 7.0f},
      {R"({"value": 1, "minValue": 2, "maxValue": 10})", 2.0f},
      {R"({"maxValue": 10, "value": 12})", 10.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fields);
    Engine engine;
    const std::string scene = std::string(R"({"objects": [{"name": "S", "components": [)") +
                              R"({"type": "Slider", "fields": )" + c.fields + "}]}]}";
    ASSERT_TRUE(engine.loadSceneFromText("SliderScene", scene));
    EXPECT_FLOAT_EQ(engine.find("S")->getComponent<Slider>()->value(), c.expected);
  }
}

TEST(UiToggle, ClickFlipsItAndTheGraphicFollows) {
  Engine engine;
  SceneObject& canvas = test::addCanvas(engine);
  SceneObject& o = test::addPanel(engine, canvas, "Toggle", {0, 0}, {50, 50});
  auto* toggle = o.addComponent<Toggle>();
  auto* check = test::addPanel(engine, o, "Check", {10, 10}, {30, 30}).getComponent<Image>();
  // The check mark covers (10, 10) to (40, 40) and would be hit by the clicks at (25, 25); with
  // this off they land on the toggle's own panel.
  check->raycastTarget = false;
  toggle->graphic = check;
  std::vector<bool> heard;
  toggle->addValueChangedListener([&](bool on) { heard.push_back(on); });

  // The toggle starts switched on, so the first click turns it off.
  EXPECT_TRUE(UiPointer::of(engine).clickAt({25, 25}));
  EXPECT_FALSE(toggle->isOn());
  EXPECT_FALSE(check->enabled());
  EXPECT_TRUE(UiPointer::of(engine).clickAt({25, 25}));
  EXPECT_TRUE(toggle->isOn());
  EXPECT_TRUE(check->enabled());
  // The graphic still follows, but the list heard gets no third entry.
  toggle->setIsOnWithoutNotify(false);
  EXPECT_FALSE(check->enabled());
  EXPECT_EQ(heard, (std::vector<bool>{false, true}));
}

TEST(UiListeners, ListenersMayRemoveThemselvesAndAddOthersWhileRunning) {
  ListenerList<int> list;
  std::vector<int> calls;
  int selfId = 0;
  // The id is known only once add returns, so the lambda captures the variable by reference. Its
  // body goes on using its captures after removing itself, so the list must keep the function
  // alive until the call returns.
  selfId = list.add([&](int v) {
    calls.push_back(v);
    list.remove(selfId);
    list.add([&](int w) { calls.push_back(100 + w); });
  });
  list.add([&](int v) { calls.push_back(10 + v); });
  list.notify(1);  // the new listener waits for the next notification
  EXPECT_EQ(calls, (std::vector<int>{1, 11}));
  // The first listener is gone, so the second adds 12 and the one added during the first round
  // adds 102.
  list.notify(2);
  EXPECT_EQ(calls, (std::vector<int>{1, 11, 12, 102}));
  EXPECT_EQ(list.size(), 2u);
  list.clear();
  list.notify(3);
  EXPECT_EQ(list.size(), 0u);
  EXPECT_EQ(calls.size(), 4u);
}

TEST(UiImage, FillAmountIsClampedAndShapesTheFilledRect) {
  Engine engine;
  auto* image = engine.createObject("Bar").addComponent<Image>();
  image->setFillAmount(1.5f);
  EXPECT_FLOAT_EQ(image->fillAmount(), 1.0f);
  image->setFillAmount(-0.5f);
  EXPECT_FLOAT_EQ(image->fillAmount(), 0.0f);
  // With a quarter filled, the 200 x 40 rect becomes 50 wide when cut horizontally, or 10 high
  // when cut vertically with its width kept.
  image->setFillAmount(0.25f);
  const ScreenRect r{10, 20, 200, 40};
  EXPECT_FLOAT_EQ(image->filledRect(r).width, 200.0f) << "simple images are not cut";
  image->imageType = ImageType::Filled;
  EXPECT_FLOAT_EQ(image->filledRect(r).width, 50.0f);
  image->fillMethod = FillMethod::Vertical;
  EXPECT_FLOAT_EQ(image->filledRect(r).height, 10.0f);
  EXPECT_FLOAT_EQ(image->filledRect(r).width, 200.0f);
}

}  // namespace
}  // namespace rh
