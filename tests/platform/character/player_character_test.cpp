// The player: damage, invulnerability, the last-three-hit-points rule, death, the pick-up
// button and the zoom view.

#include <string>

#include "character_test_scene.h"
#include "platform/character/usable.h"
#include "platform/log/log.h"
#include "platform/ui/image.h"

namespace rh::character_test {
namespace {

// Runs a player inside a test engine and checks how it loses hit points, dies, shows the pick-up
// button and zooms the view. One fixture builds a floor and a player, a second adds a button to
// that scene, and a third builds its own scene with a scope overlay. Tests set public fields, call
// the player or press virtual input, then run frames so that the button and the zoom can catch up.
// The game's side is played by callbacks fetched with CharacterHooks::of, which belong to the
// engine and stay installed until replaced.
class PlayerTest : public CharacterScene {
 protected:
  void SetUp() override {
    addFloor();
    rig = addPlayer();
    engine.runFrames(2, kDt);
  }
  PlayerRig rig;
};

// The last hit shows that the flag alone stopped the others: the same 50 that did nothing before
// takes 100 down to 50 once the flag is cleared, and the blocked damage is not applied late.
TEST_F(PlayerTest, AnInvulnerablePlayerTakesNoDamage) {
  rig.player->invulnerable = true;
  rig.player->applyDamage(50);
  rig.player->applyDamage(500);
  EXPECT_FLOAT_EQ(rig.player->hitPoints, 100.0f);
  EXPECT_FALSE(rig.player->isDead());
  rig.player->invulnerable = false;
  rig.player->applyDamage(50);
  EXPECT_FLOAT_EQ(rig.player->hitPoints, 50.0f);
}

// One hit and its expected outcome. 10 - 7 lands on exactly 3 and is an ordinary hit; 10 - 8 would
// leave 2, so the handler is asked.
struct BelowThreeCase {
  const char* name;
  float start;
  float damage;
  bool hook;
  float expectedHitPoints;
  // Counts calls of the below-three handler, not deaths, so the row without a handler expects 0
  // although the player dies.
  int expectedHookCalls;
  bool expectedDead;
};

// The threshold is not used up by the first hit: a player already at 3 who takes 1 more would have
// 2, so the handler is asked again. Without a handler the player dies, still with 3 hit points on
// record.
TEST_F(PlayerTest, AHitBelowThreeHitPointsStopsAtThreeAndAsksTheGame) {
  const BelowThreeCase cases[] = {
      {"an ordinary hit", 100, 20, true, 80, 0, false},
      {"down to exactly three", 10, 7, true, 3, 0, false},
      {"below three, with a handler", 10, 8, true, 3, 1, false},
      {"far below zero, with a handler", 10, 500, true, 3, 1, false},
      {"already at three, hit again", 3, 1, true, 3, 1, false},
      {"below three, no handler: dead", 10, 8, false, 3, 0, true},
  };
  for (const BelowThreeCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Each row needs a new player, because one that died in an earlier row cannot be hurt or die
    // again.
    PlayerRig p = addPlayer({5, 1, 0});
    engine.frame(kDt);
    p.player->hitPoints = c.start;
    int calls = 0, deaths = 0;
    CharacterHooks& hooks = CharacterHooks::of(engine);
    // The hooks outlive the row. Without this reset the last row would still call the lambda of
    // the row before, which refers to variables that are gone.
    hooks.onPlayerBelowThree = nullptr;
    if (c.hook) {
      hooks.onPlayerBelowThree = [&](PlayerCharacter& who) {
        EXPECT_EQ(&who, p.player);
        EXPECT_FLOAT_EQ(who.hitPoints, 3.0f) << "already set to 3 when the handler runs";
        ++calls;
      };
    }
    hooks.onPlayerDied = [&](PlayerCharacter&) { ++deaths; };
    p.player->applyDamage(c.damage);
    EXPECT_FLOAT_EQ(p.player->hitPoints, c.expectedHitPoints);
    EXPECT_EQ(calls, c.expectedHookCalls);
    EXPECT_EQ(p.player->isDead(), c.expectedDead);
    EXPECT_EQ(deaths, c.expectedDead ? 1 : 0);
    engine.destroy(*p.root);
    engine.frame(kDt);
  }
}

// 100 - 99 leaves 1, so the handler runs in the middle of applyDamage and calls die() from there.
// That nested death must count, and must be reported once, not a second time when applyDamage
// carries on.
TEST_F(PlayerTest, TheBelowThreeHandlerMayLetThePlayerDie) {
  int deaths = 0;
  CharacterHooks::of(engine).onPlayerBelowThree = [](PlayerCharacter& p) { p.die(); };
  CharacterHooks::of(engine).onPlayerDied = [&](PlayerCharacter&) { ++deaths; };
  rig.player->applyDamage(99);
  EXPECT_TRUE(rig.player->isDead());
  EXPECT_EQ(deaths, 1);
}

TEST_F(PlayerTest, ThePlayerDiesOnceAndStopsWalking) {
  int deaths = 0;
  CharacterHooks::of(engine).onPlayerDied = [&](PlayerCharacter& p) {
    EXPECT_EQ(&p, rig.player);
    ++deaths;
  };
  rig.player->die();
  rig.player->die();
  // No below-three handler is set here, so this hit would kill a living player; on a dead one it
  // must not report another death.
  rig.player->applyDamage(200);
  EXPECT_EQ(deaths, 1);
  EXPECT_FALSE(rig.walker->inputEnabled);
  EXPECT_EQ(rig.player->walker(), rig.walker);

  const glm::vec3 before = rig.root->transform().position();
  // The axis is held fully forward for half a second. Death has cleared the walker's inputEnabled,
  // so the body must stay where it was.
  input.setAxis("Vertical", 1.0f);
  engine.runFrames(30, kDt);
  EXPECT_NEAR(glm::distance(rig.root->transform().position(), before), 0.0f, 0.01f);
}

// NaN compares false with every number, so a plain "below three" test would not catch it and the
// hit points would become NaN too. A negative amount would raise 100 to 120 if it were simply
// subtracted.
TEST_F(PlayerTest, NonsenseDamageIsRefusedWithAnError) {
  ScopedLogCapture log;
  rig.player->applyDamage(std::numeric_limits<float>::quiet_NaN());
  EXPECT_FLOAT_EQ(rig.player->hitPoints, 100.0f);
  EXPECT_TRUE(log->containsSubstring("damage must be a finite number"));
  rig.player->applyDamage(-20);
  EXPECT_FLOAT_EQ(rig.player->hitPoints, 100.0f) << "negative damage does not heal";
}

// ---- Pick-up button ----

class PickButtonTest : public PlayerTest {
 protected:
  // The base set-up must come first, as it creates the rig used here. The button starts switched
  // off, so a test that finds it on knows that the player did it.
  void SetUp() override {
    PlayerTest::SetUp();
    button = &engine.createObject("PickButton");
    button->setActive(false);
    rig.player->pickButton = button;
  }
  SceneObject* button = nullptr;
};

// The crate is half a unit deep, so its near face is at z = 1.75, within reach. Moved to z = 4 the
// face is at 3.75: still under the reticle, but too far away.
TEST_F(PickButtonTest, TheButtonShowsWhileTheReticleRestsOnAUsableObject) {
  SceneObject& crate = addBox("Crate", {0, kEyeHeight, 2}, {0.5f, 0.5f, 0.5f});
  crate.addComponent<Usable>()->prompt = "Pick up";
  engine.frame(kDt);
  EXPECT_TRUE(button->activeSelf());

  aimAt(rig, {5, kEyeHeight, 0});  // look away
  engine.frame(kDt);
  EXPECT_FALSE(button->activeSelf());

  aimAt(rig, {0, kEyeHeight, 10});
  engine.frame(kDt);
  EXPECT_TRUE(button->activeSelf());
  crate.transform().setPosition({0, kEyeHeight, 4});  // beyond the use distance of 2.5
  engine.runFrames(2, kDt);
  EXPECT_FALSE(button->activeSelf());
}

// The reticle strikes the book, but Usable is only ever added to the shelf, so the button can come
// on only if the search goes up from the struck object to its parent.
TEST_F(PickButtonTest, AUsableParentCountsAndOtherObjectsDoNot) {
  SceneObject& shelf = engine.createObject("Shelf");
  SceneObject& book = addBox("Book", {0, kEyeHeight, 2}, {0.5f, 0.5f, 0.5f}, &shelf);
  engine.frame(kDt);
  EXPECT_FALSE(button->activeSelf()) << "nothing usable";
  shelf.addComponent<Usable>();
  engine.frame(kDt);
  EXPECT_TRUE(button->activeSelf()) << "the struck object's parent is usable";
  // Something plain in front of the usable one hides it.
  addBox("Pane", {0, kEyeHeight, 1.2f}, {1, 1, 0.05f});
  engine.frame(kDt);
  EXPECT_FALSE(button->activeSelf());
  (void)book;
}

TEST_F(PickButtonTest, ADeadPlayerHasNoPickButton) {
  addBox("Crate", {0, kEyeHeight, 2}, {0.5f, 0.5f, 0.5f}).addComponent<Usable>();
  engine.frame(kDt);
  // Asserted first, because a button that had never come on would pass the last check for the
  // wrong reason.
  ASSERT_TRUE(button->activeSelf());
  rig.player->die();
  engine.frame(kDt);
  EXPECT_FALSE(button->activeSelf());
}

// ---- Zoom ----

class ZoomTest : public CharacterScene {
 protected:
  // The normal angle of 60 is set before any zoom starts, since that is the value the view must
  // return to. An overlay is active when created; the frame at the end lets the player hide it.
  void SetUp() override {
    addFloor();
    rig = addPlayer();
    overlay = addOverlay(*rig.list, "Scope");
    rig.lens->fieldOfView = 60;
    rig.player->zoomFieldOfView = 25;
    engine.frame(kDt);
  }
  Image* addOverlay(WeaponList& list, const std::string& name) {
    Image* image = engine.createObject(name).addComponent<Image>();
    list.zoomOverlay = image;
    return image;
  }
  // Changes the button and runs one frame, in which the player notices it. Aim then stays held
  // through later frames until aim(false).
  void aim(bool held) {
    if (held) {
      input.press("Aim");
    } else {
      input.release("Aim");
    }
    engine.frame(kDt);
  }
  PlayerRig rig;
  Image* overlay = nullptr;
};

TEST_F(ZoomTest, AimingShowsTheScopeAndNarrowsTheView) {
  EXPECT_FALSE(overlay->object().activeSelf()) << "hidden until the player aims";
  aim(true);
  EXPECT_TRUE(overlay->object().activeSelf());
  EXPECT_FLOAT_EQ(rig.lens->fieldOfView, 25.0f);
  EXPECT_TRUE(rig.player->isZoomed());
  // Holding the button must neither narrow the view further nor make 25 the angle that is restored
  // on release.
  engine.runFrames(10, kDt);
  EXPECT_FLOAT_EQ(rig.lens->fieldOfView, 25.0f);
  aim(false);
  EXPECT_FALSE(overlay->object().activeSelf());
  EXPECT_FLOAT_EQ(rig.lens->fieldOfView, 60.0f);
}

TEST_F(ZoomTest, TheGameCanPointTheZoomAtAnotherWeaponList) {
  WeaponList* levelList = engine.createObject("LevelPlayer").addComponent<WeaponList>();
  Image* levelScope = addOverlay(*levelList, "LevelScope");
  CharacterHooks::of(engine).zoomWeaponList = [&] { return levelList; };
  aim(true);
  EXPECT_TRUE(levelScope->object().activeSelf());
  EXPECT_FALSE(overlay->object().activeSelf());
  aim(false);
  EXPECT_FALSE(levelScope->object().activeSelf());
}

// The hook changes the list in mid-zoom. The player therefore has to remember which overlay it
// showed; asking the hook again on release would hide the wrong one and leave the scope on screen.
TEST_F(ZoomTest, ZoomingOutHidesTheOverlayThatWasShown) {
  WeaponList* levelList = engine.createObject("LevelPlayer").addComponent<WeaponList>();
  Image* levelScope = addOverlay(*levelList, "LevelScope");
  aim(true);  // the player's own list
  CharacterHooks::of(engine).zoomWeaponList = [&] { return levelList; };
  aim(false);
  EXPECT_FALSE(overlay->object().activeSelf());
  EXPECT_TRUE(levelScope->object().activeSelf()) << "never shown by the zoom, left alone";
}

// The first checks follow die() with no frame between, so death itself has to undo the zoom. The
// later frames show that the held button does not start it again.
TEST_F(ZoomTest, DyingEndsTheZoom) {
  aim(true);
  rig.player->die();
  EXPECT_FALSE(overlay->object().activeSelf());
  EXPECT_FLOAT_EQ(rig.lens->fieldOfView, 60.0f);
  engine.runFrames(5, kDt);
  EXPECT_FALSE(overlay->object().activeSelf()) << "Aim is still held, but the player is dead";
}

// The overlay is optional: a list without one changes the field of view and shows nothing.
TEST_F(ZoomTest, WithoutAnOverlayTheViewStillNarrows) {
  rig.list->zoomOverlay = nullptr;
  aim(true);
  EXPECT_FLOAT_EQ(rig.lens->fieldOfView, 25.0f);
  aim(false);
  EXPECT_FLOAT_EQ(rig.lens->fieldOfView, 60.0f);
}

}  // namespace
}  // namespace rh::character_test
