/*
 * Drives simulated pointers through the UI and checks which object is hit, which handler gets the
 * events and in what order. A press looks for the topmost raycast target at the point, then climbs
 * from it to the nearest object that handles pointers; that handler keeps the pointer until its
 * release or a cancel. Disabled controls, canvas groups, sibling order and canvas sort order all
 * bear on the outcome. Moving past the drag threshold turns the press into a drag, which ends
 * without a click. The threshold comes from the EventSystem in charge, or a default if there is
 * none.
 */
#include "platform/ui/ui_pointer.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/log/log.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/event_system.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_test_scene.h"

namespace rh {
namespace {

// A button at (100, 100)-(300, 200) on a panel, and a full-screen cover drawn after it that is
// switched off unless a case turns it on.
struct ClickScene {
  // Members are built in this order, and the order is part of the scene: the cover is created
  // after the panel, which makes it the later sibling and so the one on top.
  Engine engine;
  SceneObject& canvas = test::addCanvas(engine);
  SceneObject& panel = test::addPanel(engine, canvas, "Panel", {0, 0}, {1280, 720});
  SceneObject& buttonObject = test::addPanel(engine, panel, "Button", {100, 100}, {200, 100});
  Button* button = buttonObject.addComponent<Button>();
  SceneObject& cover = test::addPanel(engine, canvas, "Cover", {0, 0}, {1280, 720});
  int clicks = 0;

  ClickScene() {
    cover.setActive(false);
    // The listener holds the scene's address, so a ClickScene must stay where it was built; the
    // tests hand it on by reference.
    button->addClickListener([this] { ++clicks; });
  }
  // A second canvas holding a full-screen cover.
  SceneObject& coverCanvas(int sortOrder) {
    // The first canvas lies between the orders used here: 1 puts the overlay above it and -1
    // below.
    SceneObject& c = test::addCanvas(engine, "Overlay", sortOrder);
    test::addPanel(engine, c, "OverlayCover", {0, 0}, {1280, 720});
    return c;
  }
};

// The arrange function alters a newly built scene before the click. The flag stands for both the
// result of clickAt and the listener having run once.
struct ClickCase {
  const char* name;
  std::function<void(ClickScene&)> arrange;
  bool clicks;
};

TEST(UiPointer, ClickReachesOnlyInteractableUncoveredButtons) {
  const ClickCase cases[] = {
      {"plain button", [](ClickScene&) {}, true},
      {"not interactable", [](ClickScene& s) { s.button->interactable = false; }, false},
      {"button component off", [](ClickScene& s) { s.button->setEnabled(false); }, false},
      {"object inactive", [](ClickScene& s) { s.buttonObject.setActive(false); }, false},
      {"parent group not interactable",
       [](ClickScene& s) { s.panel.addComponent<CanvasGroup>()->interactable = false; }, false},
      {"parent group switched off does not count",
       [](ClickScene& s) {
         // The component exists and says no, but a disabled one is passed over, so the button
         // still works.
         auto* g = s.panel.addComponent<CanvasGroup>();
         g->interactable = false;
         g->setEnabled(false);
       },
       true},
      {"covered by a later sibling", [](ClickScene& s) { s.cover.setActive(true); }, false},
      {"cover is not a raycast target",
       [](ClickScene& s) {
         s.cover.setActive(true);
         s.cover.getComponent<Image>()->raycastTarget = false;
       },
       true},
      {"cover's group lets raycasts through",
       [](ClickScene& s) {
         s.cover.setActive(true);
         s.cover.addComponent<CanvasGroup>()->blocksRaycasts = false;
       },
       true},
      {"covered from a canvas sorted above", [](ClickScene& s) { s.coverCanvas(1); }, false},
      {"cover in a canvas sorted below", [](ClickScene& s) { s.coverCanvas(-1); }, true},
      {"canvas switched off",
       [](ClickScene& s) { s.canvas.getComponent<Canvas>()->setEnabled(false); }, false},
      {"label on the button bubbles up",
       [](ClickScene& s) {
         // The label fills the button and is hit first. Having no handler, it leaves the click to
         // its parent.
         SceneObject& label = test::addPanel(s.engine, s.buttonObject, "Label", {0, 0}, {200, 100});
         label.addComponent<Text>()->text = "Start";
       },
       true},
  };
  for (const ClickCase& c : cases) {
    SCOPED_TRACE(c.name);
    ClickScene s;
    c.arrange(s);
    // (150, 150) is inside the button and under either cover.
    const bool clicked = UiPointer::of(s.engine).clickAt({150, 150});
    EXPECT_EQ(clicked, c.clicks);
    EXPECT_EQ(s.clicks, c.clicks ? 1 : 0);
  }
}

TEST(UiPointer, ReleaseOffTheButtonIsNoClick) {
  ClickScene s;
  UiPointer& pointer = UiPointer::of(s.engine);
  pointer.pointerDown({150, 150});
  EXPECT_TRUE(s.button->isPressed());
  // (600, 600) is still on the panel but well outside the button, which ends at (300, 200).
  EXPECT_FALSE(pointer.pointerUp({600, 600}));
  EXPECT_FALSE(s.button->isPressed()) << "the press ends wherever the pointer is released";
  EXPECT_EQ(s.clicks, 0);
}

// Records every pointer event it gets.
struct PointerProbe : Component, PointerHandler {
  std::vector<std::string> events;
  // The mask tells the pointer code which kinds of event this handler wants. By default the probe
  // asks for both presses and drags.
  uint32_t kinds = pointer_events::kPress | pointer_events::kDrag;
  uint32_t handledPointerEvents() const override { return kinds; }
  void onPointerDown(const PointerEvent&) override { events.push_back("down"); }
  void onPointerMove(const PointerEvent&) override { events.push_back("move"); }
  void onPointerUp(const PointerEvent&) override { events.push_back("up"); }
  void onPointerClick(const PointerEvent&) override { events.push_back("click"); }
  void onDragBegin(const PointerEvent& e) override {
    events.push_back("dragBegin");
    // Kept so that a test can tell the point where the drag began from the point of the press.
    dragBeganAt = e.position;
  }
  void onDrag(const PointerEvent&) override { events.push_back("drag"); }
  void onDragEnd(const PointerEvent&) override { events.push_back("dragEnd"); }
  glm::vec2 dragBeganAt{0.0f};
};

// The events expected depend on how moveBy compares with the threshold in force.
struct DragCase {
  const char* name;
  float threshold;  // < 0: no EventSystem, the default of 10 px
  float moveBy;
  std::vector<std::string> expected;
};

TEST(UiPointer, DragThresholdSeparatesClickFromDrag) {
  // A move is reported even below the threshold, and the release still counts as a click.
  const std::vector<std::string> click{"down", "move", "up", "click"};
  // Once the drag has begun the click is dropped, and "up" comes before "dragEnd".
  const std::vector<std::string> drag{"down", "move", "dragBegin", "drag", "up", "dragEnd"};
  // The threshold itself already counts as a drag: with the default of 10, a move of 9 clicks and
  // a move of 10 drags.
  const DragCase cases[] = {
      {"short move under the default threshold", -1, 9, click},
      {"move past the default threshold", -1, 10, drag},
      {"scene raises the threshold", 30, 20, click},
      {"scene lowers the threshold", 2, 3, drag},
  };
  for (const DragCase& c : cases) {
    SCOPED_TRACE(c.name);
    Engine engine;
    SceneObject& canvas = test::addCanvas(engine);
    // A negative threshold creates no EventSystem, which puts the built-in default to the test.
    if (c.threshold >= 0)
      engine.createObject("Events").addComponent<EventSystem>()->dragThreshold = c.threshold;
    SceneObject& target = test::addPanel(engine, canvas, "Target", {0, 0}, {400, 400});
    auto* probe = target.addComponent<PointerProbe>();
    UiPointer& pointer = UiPointer::of(engine);
    pointer.pointerDown({100, 100});
    pointer.pointerMove({100 + c.moveBy, 100});
    pointer.pointerUp({100 + c.moveBy, 100});
    EXPECT_EQ(probe->events, c.expected);
  }
}

TEST(UiPointer, DragKeepsGoingOutsideTheElementAndAfterTheThreshold) {
  Engine engine;
  SceneObject& canvas = test::addCanvas(engine);
  auto* probe =
      test::addPanel(engine, canvas, "Target", {0, 0}, {100, 100}).addComponent<PointerProbe>();
  UiPointer& pointer = UiPointer::of(engine);
  // Pointer 3 is used throughout; its state exists from here until its release.
  pointer.pointerDown({50, 50}, 3);
  ASSERT_NE(pointer.pointer(3), nullptr);
  // Five pixels from the press is under the default of 10, so this is a plain move. The next one
  // is 20 pixels away and brings "move", "dragBegin" and "drag" in one call.
  pointer.pointerMove({55, 50}, 3);
  pointer.pointerMove({70, 50}, 3);
  pointer.pointerMove({500, 500}, 3);  // far outside: still the same drag
  // Has to be read before the release, after which pointer(3) gives null.
  EXPECT_TRUE(pointer.pointer(3)->dragging);
  pointer.pointerUp({500, 500}, 3);
  EXPECT_EQ(pointer.pointer(3), nullptr);
  const std::vector<std::string> expected{"down", "move", "move", "dragBegin", "drag",
                                          "move", "drag", "up",   "dragEnd"};
  EXPECT_EQ(probe->events, expected);
  // The drag begins where the pointer was when the threshold was passed, not at the press at (50,
  // 50).
  EXPECT_EQ(probe->dragBeganAt, glm::vec2(70, 50));
}

TEST(UiPointer, GroupsAndDisabledButtonsStopPlainHandlersToo) {
  Engine engine;
  SceneObject& canvas = test::addCanvas(engine);
  SceneObject& panel = test::addPanel(engine, canvas, "Panel", {0, 0}, {400, 400});
  auto* probe = panel.addComponent<PointerProbe>();
  SceneObject& inner = test::addPanel(engine, panel, "Inner", {0, 0}, {100, 100});
  Button* button = inner.addComponent<Button>();
  UiPointer& pointer = UiPointer::of(engine);

  // A press on the inner button is the button's, even when it is not interactable: it does not
  // fall through to the panel's handler.
  button->interactable = false;
  EXPECT_FALSE(pointer.clickAt({50, 50}));
  EXPECT_TRUE(probe->events.empty());
  // Outside the button the panel's handler gets it...
  EXPECT_TRUE(pointer.clickAt({300, 300}));
  EXPECT_EQ(probe->events, (std::vector<std::string>{"down", "up", "click"}));
  // ...unless a group above it is not interactable.
  probe->events.clear();
  // The group sits on the canvas, two levels above nothing but the panel's handler, and still
  // stops it: groups count from any ancestor tested here, and for plain handlers as well as
  // buttons.
  canvas.addComponent<CanvasGroup>()->interactable = false;
  EXPECT_FALSE(pointer.clickAt({300, 300}));
  EXPECT_TRUE(probe->events.empty());
}

TEST(UiPointer, LaterSiblingIsOnTopAndSiblingOrderCanChange) {
  Engine engine;
  SceneObject& canvas = test::addCanvas(engine);
  SceneObject& first = test::addPanel(engine, canvas, "First", {0, 0}, {200, 200});
  SceneObject& second = test::addPanel(engine, canvas, "Second", {100, 100}, {200, 200});
  UiPointer& pointer = UiPointer::of(engine);
  // The panels overlap from (100, 100) to (200, 200). The three points lie in the overlap, in the
  // first alone and in the second alone; the fourth hits no panel, and the canvas itself does not
  // count as a hit.
  EXPECT_EQ(pointer.objectAt({150, 150}), &second);
  EXPECT_EQ(pointer.objectAt({50, 50}), &first);
  EXPECT_EQ(pointer.objectAt({250, 250}), &second);
  EXPECT_EQ(pointer.objectAt({700, 700}), nullptr);

  // Index 0 moves the second panel to the back, so the first is now drawn last and wins the
  // overlap.
  second.transform().setSiblingIndex(0);
  EXPECT_EQ(pointer.objectAt({150, 150}), &first);

  // Children draw over their parent.
  SceneObject& child = test::addPanel(engine, first, "Child", {120, 120}, {50, 50});
  EXPECT_EQ(pointer.objectAt({150, 150}), &child);
}

TEST(UiPointer, HigherCanvasSortOrderIsOnTopWhateverTheCreationOrder) {
  Engine engine;
  SceneObject& high = test::addCanvas(engine, "High", 5);
  SceneObject& highPanel = test::addPanel(engine, high, "HighPanel", {0, 0}, {100, 100});
  SceneObject& low = test::addCanvas(engine, "Low", 0);
  test::addPanel(engine, low, "LowPanel", {0, 0}, {100, 100});
  EXPECT_EQ(UiPointer::of(engine).objectAt({50, 50}), &highPanel);
  // The new order counts at the very next query, with no frame run in between. At -1 this canvas
  // drops below the other one at 0.
  high.getComponent<Canvas>()->sortOrder = -1;
  EXPECT_EQ(UiPointer::of(engine).objectAt({50, 50})->name(), "LowPanel");
}

TEST(UiPointer, PointersAreTrackedSeparately) {
  Engine engine;
  SceneObject& canvas = test::addCanvas(engine);
  auto* left =
      test::addPanel(engine, canvas, "Left", {0, 0}, {100, 100}).addComponent<PointerProbe>();
  auto* right =
      test::addPanel(engine, canvas, "Right", {500, 0}, {100, 100}).addComponent<PointerProbe>();
  UiPointer& pointer = UiPointer::of(engine);
  pointer.pointerDown({50, 50}, 0);
  pointer.pointerDown({550, 50}, 1);
  // Pointer 1 is released first, out of order, to show that pointer 0 keeps its own press on the
  // left panel.
  EXPECT_TRUE(pointer.pointerUp({550, 50}, 1));
  EXPECT_EQ(pointer.pointer(0)->pressObject.get()->name(), "Left");
  EXPECT_TRUE(pointer.pointerUp({50, 50}, 0));
  EXPECT_FALSE(pointer.anyPointerDown());
  EXPECT_EQ(left->events, (std::vector<std::string>{"down", "up", "click"}));
  EXPECT_EQ(right->events, (std::vector<std::string>{"down", "up", "click"}));
}

TEST(UiPointer, CancelEndsPressesWithoutClicks) {
  Engine engine;
  SceneObject& canvas = test::addCanvas(engine);
  auto* probe =
      test::addPanel(engine, canvas, "Target", {0, 0}, {100, 100}).addComponent<PointerProbe>();
  UiPointer& pointer = UiPointer::of(engine);
  pointer.pointerDown({50, 50}, 0);
  pointer.cancelAll();
  EXPECT_FALSE(pointer.anyPointerDown());
  // The handler still gets its "up", so it can drop any pressed state, but no click follows.
  EXPECT_EQ(probe->events, (std::vector<std::string>{"down", "up"}));
}

TEST(UiPointer, OneEventSystemPerEngine) {
  Engine engine;
  EXPECT_EQ(EventSystem::of(engine), nullptr);
  auto* first = engine.createObject("Events").addComponent<EventSystem>();
  first->dragThreshold = 4;
  EXPECT_EQ(EventSystem::of(engine), first);
  ScopedLogCapture log;
  // The newcomer is created but stays idle with a log message, so its threshold of 40 has no
  // effect while the first is active.
  auto* second = engine.createObject("MoreEvents").addComponent<EventSystem>();
  second->dragThreshold = 40;
  EXPECT_TRUE(log->containsSubstring("is already in charge"));
  EXPECT_EQ(EventSystem::of(engine), first);
  EXPECT_FLOAT_EQ(UiPointer::of(engine).dragThreshold(), 4.0f);
  // When the first goes, the second takes over.
  first->object().setActive(false);
  EXPECT_EQ(EventSystem::of(engine), second);
  // Asked through the inactive first system, the pointer still answers with 40, the threshold of
  // the system now in charge.
  EXPECT_FLOAT_EQ(first->pointer().dragThreshold(), 40.0f);
}

}  // namespace
}  // namespace rh
