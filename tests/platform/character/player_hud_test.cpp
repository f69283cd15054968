// The player's combat read-out: weapon, ammunition, reload, health and grenades; hit markers
// (head shots apart); the crosshair's spread; the damage flash, indicator and low-health warning.

#include "platform/character/player_hud.h"

#include <string>

#include "character_test_scene.h"
#include "platform/log/log.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_rect.h"
#include "platform/ui/ui_test_scene.h"

namespace rh::character_test {
namespace {

// Checks that the HUD turns the state of the player and its weapons into text, bars, markers and a
// moving crosshair. The fixture builds each widget and hands it to the HUD, which then reads the
// player and writes to the widgets. A test changes hit points, ammunition or input, or fires a
// shot, runs at least one frame and looks at the result. Effects that fade or settle are followed
// by running more frames, so the waiting times are counted in steps of kDt, a sixtieth of a
// second.
class PlayerHudTest : public CharacterScene {
 protected:
  void SetUp() override {
    addFloor();
    wall = &addBox("Wall", {0, 1.5f, 12}, {20, 3, 0.5f});
    rig = addPlayer();
    // Fixed amounts, so that the tests can expect exact text such as "30 / 90" for the rifle and
    // "3" for the grenades.
    rig.rifle->reserveAmmo = 90;
    rig.list->grenades = 3;
    SceneObject& canvas = test::addCanvas(engine);
    hud = canvas.addComponent<PlayerHud>();
    hud->weaponText = text(canvas, "Weapon");
    hud->ammoText = text(canvas, "Ammo");
    hud->healthText = text(canvas, "Health");
    hud->grenadeText = text(canvas, "Grenades");
    hud->healthBar = image(canvas, "HealthBar");
    hud->reloadBar = image(canvas, "ReloadBar");
    // The markers are handed over as objects because they are just switched on and off; the bars
    // are images because their fill changes as well.
    hud->hitMarker = &image(canvas, "Hit")->object();
    hud->headShotMarker = &image(canvas, "Head")->object();
    hud->damageFlash = image(canvas, "Flash");
    hud->lowHealthWarning = image(canvas, "Low");
    // Top and Right are children of Cross. The gap is read from their anchored positions, while
    // aiming switches Cross itself off.
    SceneObject& cross = test::addPanel(engine, canvas, "Cross", {640, 360}, {0, 0});
    hud->crosshair = cross;
    hud->crossTop = test::addPanel(engine, cross, "Top", {0, 0}, {4, 12}).getComponent<UiRect>();
    hud->crossRight =
        test::addPanel(engine, cross, "Right", {0, 0}, {12, 4}).getComponent<UiRect>();
    hud->damageIndicator = image(canvas, "Indicator")->object().getComponent<UiRect>();
    // Turns on the log lines that the first test looks for.
    hud->report = true;
    engine.frame(kDt);
  }
  Text* text(SceneObject& canvas, const std::string& name) {
    SceneObject& o = engine.createObject(name, &canvas);
    o.addComponent<UiRect>();
    return o.addComponent<Text>();
  }
  // The panel helper gives its object both an Image and a UiRect, which is why the damage
  // indicator can be made here and then fetched as a UiRect.
  Image* image(SceneObject& canvas, const std::string& name) {
    return test::addPanel(engine, canvas, name, {0, 0}, {10, 10}).getComponent<Image>();
  }
  bool shown(const Ref<Image>& i) const { return i->object().activeSelf(); }
  // Aims, fires and runs one frame so that the HUD can react. fire() must succeed, so leave enough
  // frames between shots. A failed ASSERT leaves only this helper; the calling test goes on.
  void fireAt(Weapon* w, glm::vec3 point) {
    aimAt(rig, point);
    ASSERT_TRUE(w->fire());
    engine.frame(kDt);
  }

  PlayerRig rig;
  SceneObject* wall = nullptr;
  PlayerHud* hud = nullptr;
};

TEST_F(PlayerHudTest, ShowsTheWeaponItsAmmunitionHealthAndGrenades) {
  ScopedLogCapture log;
  engine.frame(kDt);
  EXPECT_EQ(hud->weaponText->text, "Rifle");
  EXPECT_EQ(hud->ammoText->text, "30 / 90");
  EXPECT_EQ(hud->healthText->text, "100");
  EXPECT_EQ(hud->grenadeText->text, "3");
  EXPECT_FLOAT_EQ(hud->healthBar->fillAmount(), 1.0f);
  fireAt(rig.rifle, {0, 1.5f, 12});
  EXPECT_EQ(hud->ammoText->text, "29 / 90");
  rig.player->applyDamage(30.5f);
  engine.frame(kDt);
  EXPECT_EQ(hud->healthText->text, "70") << "hit points are rounded up";
  // 100 - 30.5 leaves 69.5: the text rounds that up to 70, while the bar shows the exact share,
  // 0.695.
  EXPECT_NEAR(hud->healthBar->fillAmount(), 0.695f, 1e-3f);
  rig.list->selectWeapon(1);
  engine.frame(kDt);
  EXPECT_EQ(hud->weaponText->text, "Pistol");
  EXPECT_EQ(hud->ammoText->text, "7 / 100");
  // A blade shows no ammunition.
  rig.pistol->magazineSize = rig.pistol->ammoInMagazine = Weapon::kBladeMagazine;
  engine.frame(kDt);
  EXPECT_EQ(hud->ammoText->text, "");
  // One report line per change, none while nothing changes.
  EXPECT_TRUE(log->containsSubstring("HUD: Rifle 29/90, health 100, grenades 3"));
  EXPECT_TRUE(log->containsSubstring("HUD: Rifle 29/90, health 70, grenades 3"));
  // The report marks a blade with a dash where the ammunition text on screen is empty.
  EXPECT_TRUE(log->containsSubstring("HUD: Pistol -, health 70, grenades 3"));
  const size_t lines = log->entries().size();
  engine.runFrames(5, kDt);
  EXPECT_EQ(log->entries().size(), lines);
}

// The reload lasts 1 s. Thirty frames after the press the bar is about half full, and after 40
// more the reload is over and the bar hidden. Filling 10 up to 30 takes 20 rounds from the
// reserve, so 90 becomes 70.
TEST_F(PlayerHudTest, TheReloadBarFillsWhileReloading) {
  rig.rifle->ammoInMagazine = 10;
  rig.rifle->reloadTime = 1.0f;
  engine.frame(kDt);
  EXPECT_FALSE(shown(hud->reloadBar));
  input.press("Reload");
  engine.frame(kDt);
  input.release("Reload");
  engine.runFrames(30, kDt);
  EXPECT_TRUE(shown(hud->reloadBar));
  EXPECT_NEAR(hud->reloadBar->fillAmount(), 0.5f, 0.05f);
  engine.runFrames(40, kDt);
  EXPECT_FALSE(shown(hud->reloadBar));
  EXPECT_EQ(hud->ammoText->text, "30 / 70");
}

// The two markers exclude each other: a head shot lights only its own, not the ordinary one as
// well. The wall is hit but is neither a character nor on a marker layer, so it shows nothing,
// just like the shot into the sky.
TEST_F(PlayerHudTest, HitMarkersShowForCharactersAndBreakablesAndHeadShotsHaveTheirOwn) {
  const NpcRig npc = addNpc({0, 0, 6});
  SceneObject& vase = addBox("Vase", {3, 1.0f, 6}, {0.4f, 0.4f, 0.4f});
  vase.setLayer(13);
  // A bit mask with one bit per layer: bit 13 makes the vase count as a breakable.
  hud->markerLayers = 1u << 13;
  engine.frame(kDt);
  struct Case {
    const char* what;
    glm::vec3 at;
    bool marker, head;
  };
  const Case cases[] = {
      {"body", {0, 0.8f, 6}, true, false},    {"head", {0, 1.6f, 6}, false, true},
      {"wall", {-6, 1.5f, 12}, false, false}, {"breakable", {3, 1.0f, 6}, true, false},
      {"nothing", {0, 40, 0}, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    npc.health->hitPoints = 1000;  // stays alive
    engine.runFrames(40, kDt);     // the last marker is gone, the rifle ready
    // Both markers must be off before the shot, or one left from the previous row could pass for a
    // new one.
    EXPECT_FALSE(hud->markerShown());
    EXPECT_FALSE(hud->headShotMarkerShown());
    fireAt(rig.rifle, c.at);
    EXPECT_EQ(hud->markerShown(), c.marker);
    EXPECT_EQ(hud->headShotMarkerShown(), c.head);
  }
}

TEST_F(PlayerHudTest, TheCrosshairOpensWhileWalkingAndAfterShotsAndHidesWhileAiming) {
  engine.runFrames(3, kDt);
  const float still = hud->crossGapNow();
  EXPECT_FLOAT_EQ(still, hud->crossGap);
  EXPECT_FLOAT_EQ(hud->crossTop->anchoredPosition.y, still);
  input.setAxis("Vertical", 1.0f);
  engine.runFrames(3, kDt);
  // The gap grows in proportion to speed: at 3 m/s it is the resting gap plus three times
  // crossGapPerSpeed.
  EXPECT_NEAR(hud->crossGapNow(), still + rig.walker->walkSpeed * hud->crossGapPerSpeed, 0.1f);
  EXPECT_FLOAT_EQ(hud->crossRight->anchoredPosition.x, hud->crossGapNow());
  input.setAxis("Vertical", 0.0f);
  // Lets the walking share of the gap go before the shot, so that the next check measures the shot
  // alone.
  engine.runFrames(3, kDt);
  fireAt(rig.rifle, {0, 1.5f, 12});
  // fireAt has already run a frame, in which the gap may have begun to close, so 80% of the full
  // step is enough.
  EXPECT_GT(hud->crossGapNow(), still + hud->crossGapPerShot * 0.8f);
  engine.runFrames(60, kDt);
  EXPECT_NEAR(hud->crossGapNow(), still, 0.1f) << "it settles back";
  input.press("Aim");
  engine.runFrames(2, kDt);
  EXPECT_FALSE(hud->crosshair->activeSelf());
  input.release("Aim");
  engine.runFrames(2, kDt);
  EXPECT_TRUE(hud->crosshair->activeSelf());
}

// The indicator sits on a circle of indicatorRadius around the centre, turned to match the
// attacker's direction from the player: right gives (radius, 0), behind gives (0, -radius). Two
// hits of 10 leave 80, which is not yet low.
TEST_F(PlayerHudTest, AHitFlashesPointsAtTheAttackerAndLowHealthWarns) {
  EXPECT_FALSE(shown(hud->damageFlash));
  // The player faces +Z; an attacker at +X is to the right.
  rig.player->applyDamage(10, glm::vec3(5, 1, 0));
  engine.frame(kDt);
  EXPECT_TRUE(shown(hud->damageFlash));
  const float alpha = hud->damageFlash->colour.a;
  EXPECT_GT(alpha, 0.3f);
  ASSERT_TRUE(hud->damageIndicator->object().activeSelf());
  EXPECT_NEAR(hud->damageIndicator->anchoredPosition.x, hud->indicatorRadius, 0.5f);
  EXPECT_NEAR(hud->damageIndicator->anchoredPosition.y, 0.0f, 0.5f);
  engine.runFrames(10, kDt);
  EXPECT_LT(hud->damageFlash->colour.a, alpha) << "it fades";
  rig.player->applyDamage(10, glm::vec3(0, 1, -5));  // behind
  engine.frame(kDt);
  EXPECT_NEAR(hud->damageIndicator->anchoredPosition.y, -hud->indicatorRadius, 0.5f);
  // Two seconds are long enough for both the flash and the indicator to switch off, not just to
  // become faint.
  engine.runFrames(120, kDt);
  EXPECT_FALSE(shown(hud->damageFlash));
  EXPECT_FALSE(hud->damageIndicator->object().activeSelf());

  EXPECT_FALSE(shown(hud->lowHealthWarning)) << "80 of 100";
  // 80 - 50 leaves 30, which is low enough for the warning.
  rig.player->applyDamage(50);  // no source: a flash but no indicator
  engine.frame(kDt);
  EXPECT_TRUE(shown(hud->lowHealthWarning));
  EXPECT_TRUE(shown(hud->damageFlash));
  EXPECT_FALSE(hud->damageIndicator->object().activeSelf());
}

}  // namespace
}  // namespace rh::character_test
