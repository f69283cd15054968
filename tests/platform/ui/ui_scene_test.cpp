/*
 * Loads a small menu scene from JSON text into a fresh engine for each fixture test, then works it
 * as a player or script would: clicks by object path, a slider change and draw list builds. Calls
 * bound in the scene end up in a receiver component, whose ordered log the tests compare with the
 * exact list expected. The UTF-8 decoder is also fed raw byte strings directly, without a scene.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/component_type.h"
#include "platform/engine/engine.h"
#include "platform/log/log.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/graphic.h"
#include "platform/ui/image.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_draw_list.h"
#include "platform/ui/ui_pointer.h"
#include "platform/ui/ui_scripting.h"
#include "platform/ui/utf8.h"

namespace rh {
namespace {

// Stands in for game code that scene files bind buttons to.
struct UiTestReceiver : Component {
  // One entry per operation run, in order. Tests compare the whole vector, so a missing, extra or
  // misplaced call fails them.
  std::vector<std::string> calls;
  void onCreated() override {
    defineOperation("StartGame", [this](const MessageArg&) { calls.push_back("StartGame"); });
    defineOperation("SetLevel", [this](const MessageArg& a) {
      calls.push_back("SetLevel " + std::to_string(argInt(a)));
    });
    // to_string writes six decimals, so 0.5 becomes "0.500000" and its first four characters leave
    // "0.50".
    defineOperation("SetVolume", [this](const MessageArg& a) {
      calls.push_back("SetVolume " + std::to_string(argFloat(a)).substr(0, 4));
    });
  }
};

class UiSceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The scene names this type by string, so it has to be registered before the text is loaded.
    ComponentRegistry::add<UiTestReceiver>("UiTestReceiver");
    ASSERT_TRUE(engine.loadSceneFromText("Menu", kScene));
    // Points into the scene, so it must not be used once a test has destroyed Controller.
    receiver = engine.find("Controller")->getComponent<UiTestReceiver>();
    ASSERT_NE(receiver, nullptr);
  }

  // StartDialog stretches over the whole canvas, so its children's positions count from the screen
  // centre. The slider's call has no "argument", which is what makes it receive the slider's
  // value.
  static constexpr const char* kScene = R"({"objects": [
    {"name": "Controller", "components": [{"type": "UiTestReceiver"}]},
    {"name": "Canvas", "components": [{"type": "Canvas", "fields": {"sortOrder": 2}}],
     "children": [
      {"name": "StartDialog", "components": [
         {"type": "UiRect",
          "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}},
         {"type": "CanvasGroup", "fields": {"alpha": 0.5}}],
       "children": [
        {"name": "StartButton", "components": [
           {"type": "UiRect", "fields": {"anchoredPosition": [0, -100], "sizeDelta": [240, 80]}},
           {"type": "Image", "fields": {"colour": "#FF000080"}},
           {"type": "Button", "fields": {"onClick": [
              {"target": {"ref": "Controller"}, "operation": "StartGame"},
              {"target": {"ref": "Controller"}, "operation": "SetLevel", "argument": 3}]}}],
         "children": [
          {"name": "Label", "components": [
             {"type": "UiRect",
              "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}},
             {"type": "Text", "fields": {"text": "开始游戏", "fontSize": 32,
                                         "alignment": "MiddleCenter", "raycastTarget": false}}]}]},
        {"name": "Volume", "components": [
           {"type": "UiRect", "fields": {"anchoredPosition": [0, 100], "sizeDelta": [400, 20]}},
           {"type": "Image"},
           {"type": "Slider", "fields": {"onValueChanged": [
              {"target": {"ref": "Controller"}, "operation": "SetVolume"}]}}]}]}]}]})";

  Engine engine;
  UiTestReceiver* receiver = nullptr;
};

TEST_F(UiSceneTest, SceneCallsRunNamedOperationsWithTheirArguments) {
  SceneObject* start = findUiByPath(engine, "Canvas/StartDialog/StartButton");
  ASSERT_NE(start, nullptr);
  EXPECT_TRUE(clickObject(*start));
  EXPECT_EQ(receiver->calls, (std::vector<std::string>{"StartGame", "SetLevel 3"}));

  // Code listeners run too, before the scene's calls, and removing them leaves the scene's.
  auto* button = start->getComponent<Button>();
  button->addClickListener([this] { receiver->calls.push_back("listener"); });
  // Drops what the first click logged, so the next comparison sees one click.
  receiver->calls.clear();
  EXPECT_TRUE(button->click());
  EXPECT_EQ(receiver->calls, (std::vector<std::string>{"listener", "StartGame", "SetLevel 3"}));
  button->removeAllClickListeners();
  receiver->calls.clear();
  button->click();
  EXPECT_EQ(receiver->calls, (std::vector<std::string>{"StartGame", "SetLevel 3"}));
}

TEST_F(UiSceneTest, SliderCallsWithoutArgumentGetTheNewValue) {
  engine.find("Canvas/StartDialog/Volume")->getComponent<Slider>()->setValue(0.5f);
  EXPECT_EQ(receiver->calls, (std::vector<std::string>{"SetVolume 0.50"}));
}

TEST_F(UiSceneTest, ClickByPathReportsWhatWentWrong) {
  EXPECT_EQ(findUiByPath(engine, "Canvas/StartDialog/Missing"), nullptr);
  SceneObject* start = findUiByPath(engine, "Canvas/StartDialog/StartButton");
  // Capturing starts after the failed lookup, so the messages checked below come from the clicks.
  ScopedLogCapture log;
  start->getComponent<Button>()->interactable = false;
  EXPECT_FALSE(clickObject(*start));
  EXPECT_TRUE(log->containsSubstring("made no click"));
  // Otherwise the next click would be refused for the disabled button and the cover would go
  // untested.
  start->getComponent<Button>()->interactable = true;

  // Something drawn over the button takes the click instead.
  SceneObject& cover = engine.createObject("Popup", engine.find("Canvas"));
  // Larger than the 1280 x 720 screen. Popup also joins the canvas after StartDialog, so it is
  // drawn on top.
  cover.addComponent<UiRect>()->sizeDelta = {2000, 2000};
  cover.addComponent<Image>();
  EXPECT_FALSE(clickObject(*start));
  EXPECT_TRUE(log->containsSubstring("landed on \"Popup\""));
  EXPECT_TRUE(receiver->calls.empty());
}

TEST_F(UiSceneTest, TargetsThatAreGoneWarnInsteadOfCrashing) {
  engine.destroy(*engine.find("Controller"));
  engine.frame(0.016);
  ScopedLogCapture log;
  // The result says that the button took the click, not that a target was reached, so it is true
  // even here.
  EXPECT_TRUE(engine.find("Canvas/StartDialog/StartButton")->getComponent<Button>()->click());
  EXPECT_EQ(log->count("UI call \"StartGame\" of \"StartButton\" has no target object (never set, "
                       "or destroyed)"),
            1);
}

TEST_F(UiSceneTest, DrawListIsInHierarchyOrderWithGroupAlpha) {
  UiDrawList list;
  // The list is a snapshot: scene changes show only after another build, which replaces the old
  // items.
  list.build(engine);
  std::vector<std::string> names;
  for (const UiDrawItem& item : list.items()) names.push_back(item.graphic->object().name());
  // A parent comes before its child, and siblings keep scene order. Canvas and StartDialog have no
  // graphic and so no item.
  EXPECT_EQ(names, (std::vector<std::string>{"StartButton", "Label", "Volume"}));
  // Image colour #FF000080 under a group at half alpha.
  EXPECT_NEAR(list.items()[0].colour.a, (128.0f / 255.0f) * 0.5f, 1e-6f);
  EXPECT_EQ(list.items()[0].sortOrder, 2);
  // The start button: 240 x 80, 100 px below the centre of the 1280 x 720 screen.
  const ScreenRect r = list.items()[0].rect;
  // x is 640 - 240 / 2 = 520. y grows upwards, so the bottom edge is 360 - 100 - 80 / 2 = 220.
  EXPECT_FLOAT_EQ(r.x, 520.0f);
  EXPECT_FLOAT_EQ(r.y, 220.0f);
  EXPECT_FLOAT_EQ(r.width, 240.0f);

  // Nested groups multiply alpha and AND interactable.
  auto* inner = engine.find("Canvas/StartDialog/StartButton")->addComponent<CanvasGroup>();
  // Label sits under both groups and gets 0.5 x 0.5 = 0.25. Volume is outside the inner group and
  // stays interactable.
  inner->alpha = 0.5f;
  inner->interactable = false;
  list.build(engine);
  EXPECT_NEAR(list.items()[1].colour.a, 0.25f, 1e-6f);
  EXPECT_FALSE(list.items()[1].group.interactable);
  EXPECT_TRUE(list.items()[2].group.interactable);
  // Cuts the inner group off from StartDialog's, leaving Label with the inner alpha of 0.5 alone.
  inner->ignoreParentGroups = true;
  list.build(engine);
  EXPECT_NEAR(list.items()[1].colour.a, 0.5f, 1e-6f);
}

TEST_F(UiSceneTest, TextKeepsUtf8AndDecodesToCodePoints) {
  const Text* label = engine.find("Canvas/StartDialog/StartButton/Label")->getComponent<Text>();
  EXPECT_EQ(label->text, "开始游戏");
  EXPECT_EQ(label->fontSize, 32);
  EXPECT_EQ(label->alignment, TextAlignment::MiddleCenter);
  std::vector<char32_t> cps;
  // Each of these characters takes three bytes, so twelve bytes must give four code points.
  label->codePoints(cps);
  EXPECT_EQ(cps, (std::vector<char32_t>{0x5F00, 0x59CB, 0x6E38, 0x620F}));
}

TEST(UiUtf8, BrokenSequencesBecomeReplacementCharacters) {
  constexpr char32_t R = kReplacementCharacter;
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<char32_t> expected;
  };
  // A broken sequence yields one replacement however many bytes it spans, and the ASCII byte that
  // cuts one short is kept. Literals are split before "A" because a hex escape swallows every hex
  // digit after it.
  const Case cases[] = {
      {"ascii", "Ab", {U'A', U'b'}},
      {"two bytes", "\xC3\xA9", {0xE9}},
      {"four bytes", "\xF0\x9F\x98\x80", {0x1F600}},
      {"truncated at the end", "a\xE5\xBC", {U'a', R}},
      {"broken by an ascii byte",
       "\xE5\xBC"
       "A",
       {R, U'A'}},
      {"stray continuation byte",
       "\x80"
       "A",
       {R, U'A'}},
      {"overlong slash", "\xC0\xAF", {R}},
      {"surrogate", "\xED\xA0\x80", {R}},
      {"beyond U+10FFFF", "\xF4\x90\x80\x80", {R}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<char32_t> out;
    decodeUtf8(c.bytes, out);
    EXPECT_EQ(out, c.expected);
  }
}

}  // namespace
}  // namespace rh
