/*
 * Reads the player and the current weapon each frame and carries the differences over to the UI.
 * Values last shown are kept in members and compared, so most updates touch a part only on a
 * change. The order within a frame matters: the read-out notices a weapon switch and takes over
 * the new weapon's shot count before the markers look for new shots, and the markers add the shot
 * spread before the crosshair uses it. Markers, flash and indicator are timed by game time, and
 * the crosshair settles by frame time.
 */
#include "platform/character/player_hud.h"

#include <algorithm>
#include <cmath>

#include "platform/character/player_character.h"
#include "platform/character/walker.h"
#include "platform/character/weapon.h"
#include "platform/character/weapon_list.h"
#include "platform/engine/engine.h"
#include "platform/log/log.h"
#include "platform/math/text.h"
#include "platform/media/audio_source.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_rect.h"

namespace rh {
namespace {

void setShown(SceneObject* o, bool shown) {
  // Takes null, so callers can pass unset parts straight in, and leaves an object alone that is
  // already in the wanted state.
  if (o && o->activeSelf() != shown) o->setActive(shown);
}

void setText(Text* t, const std::string& text) {
  if (t && t->text != text) t->text = text;
}

}  // namespace

void PlayerHud::describe(FieldTable<PlayerHud>& f) {
  f.field("weaponText", &PlayerHud::weaponText);
  f.field("ammoText", &PlayerHud::ammoText);
  f.field("reloadBar", &PlayerHud::reloadBar);
  f.field("healthText", &PlayerHud::healthText);
  f.field("healthBar", &PlayerHud::healthBar);
  f.field("grenadeText", &PlayerHud::grenadeText);
  f.field("hitMarker", &PlayerHud::hitMarker);
  f.field("headShotMarker", &PlayerHud::headShotMarker);
  f.field("markerSeconds", &PlayerHud::markerSeconds);
  f.field("markerLayers", &PlayerHud::markerLayers);
  f.field("markerTag", &PlayerHud::markerTag);
  f.field("hitSound", &PlayerHud::hitSound);
  f.field("crosshair", &PlayerHud::crosshair);
  f.field("crossTop", &PlayerHud::crossTop);
  f.field("crossBottom", &PlayerHud::crossBottom);
  f.field("crossLeft", &PlayerHud::crossLeft);
  f.field("crossRight", &PlayerHud::crossRight);
  f.field("crossGap", &PlayerHud::crossGap);
  f.field("crossGapPerSpeed", &PlayerHud::crossGapPerSpeed);
  f.field("crossGapPerShot", &PlayerHud::crossGapPerShot);
  f.field("damageFlash", &PlayerHud::damageFlash);
  f.field("flashAlpha", &PlayerHud::flashAlpha);
  f.field("flashSeconds", &PlayerHud::flashSeconds);
  f.field("damageIndicator", &PlayerHud::damageIndicator);
  f.field("indicatorRadius", &PlayerHud::indicatorRadius);
  f.field("indicatorSeconds", &PlayerHud::indicatorSeconds);
  f.field("lowHealthWarning", &PlayerHud::lowHealthWarning);
  f.field("lowHealthFraction", &PlayerHud::lowHealthFraction);
  f.field("lowHealthSound", &PlayerHud::lowHealthSound);
  f.field("report", &PlayerHud::report);
}

PlayerCharacter* PlayerHud::player() {
  if (PlayerCharacter* p = player_.get()) return p;
  PlayerCharacter* found = nullptr;
  if (const SceneObject* o = engine().findWithTag("Player")) {
    found = o->getComponent<PlayerCharacter>();
  }
  // Falls back to any player in the scene when the tag finds no object or one without the
  // component. The result is kept until it goes away; while there is none, the search repeats on
  // each call.
  if (!found) found = engine().findComponent<PlayerCharacter>();
  player_ = found;
  return found;
}

bool PlayerHud::markerShown() const {
  const SceneObject* o = hitMarker.get();
  return o && o->activeSelf();
}

bool PlayerHud::headShotMarkerShown() const {
  const SceneObject* o = headShotMarker.get();
  return o && o->activeSelf();
}

void PlayerHud::onFirstFrame() {
  setShown(hitMarker.get(), false);
  setShown(headShotMarker.get(), false);
  if (Image* flash = damageFlash.get()) setShown(&flash->object(), false);
  if (UiRect* indicator = damageIndicator.get()) setShown(&indicator->object(), false);
  if (Image* warning = lowHealthWarning.get()) setShown(&warning->object(), false);
  // Hits taken before the HUD started count as seen, so they do not move the indicator.
  if (PlayerCharacter* p = player()) damageSeen_ = p->damageCount();
}

void PlayerHud::onFrame() {
  PlayerCharacter* p = player();
  if (!p) return;
  const WeaponList* list = p->weapons.get();
  const Weapon* w = list ? list->current() : nullptr;
  const double now = engine().time().gameTime;
  updateReadout(*p, w);
  updateMarkers(w, now);
  updateCrosshair(*p, static_cast<float>(engine().time().frameTime));
  updateDamage(*p, now);
  if (report) reportPlace(*p, now);
}

void PlayerHud::reportPlace(PlayerCharacter& p, double now) {
  if (now < nextPlaceReport_) return;
  // Moved on before the change test, so a player standing still is also checked just twice a
  // second.
  nextPlaceReport_ = now + 0.5;
  const glm::vec3 at = p.transform().position();
  const glm::vec3 f = p.transform().forward();
  const float yaw = glm::degrees(std::atan2(f.x, f.z));
  const Walker* walker = p.walker();
  const float pitch = walker ? walker->pitch() : 0.0f;
  // Compared with the last reported place, not the last checked one, so slow drift adds up until
  // it is reported. The huge starting values make the first check report.
  if (glm::length(at - reportedAt_) < 0.05f && std::abs(yaw - reportedYaw_) < 0.5f &&
      std::abs(pitch - reportedPitch_) < 0.5f) {
    return;
  }
  reportedAt_ = at;
  reportedYaw_ = yaw;
  reportedPitch_ = pitch;
  // Centimetres and tenths of a degree are plenty to follow the player.
  const auto round = [](float v, float step) { return formatGeneral(std::round(v / step) * step); };
  Log::info("Player: at " + round(at.x, 0.01f) + " " + round(at.y, 0.01f) + " " +
            round(at.z, 0.01f) + ", facing " + round(yaw, 0.1f) + ", pitch " + round(pitch, 0.1f));
}

void PlayerHud::updateReadout(PlayerCharacter& p, const Weapon* w) {
  const WeaponList* list = p.weapons.get();
  const bool firearm = w && w->isFirearm();
  // -1 stands for no ammunition. Changing from a firearm at 8 / 64 to a blade thus counts as a
  // change and empties the text.
  const int magazine = firearm ? w->ammoInMagazine : -1;
  const int reserve = firearm ? w->reserveAmmo : -1;
  // Rounded up, so that 0.4 hit points show as 1 and 0 appears only when nothing is left.
  const int health = static_cast<int>(std::ceil(std::max(p.hitPoints, 0.0f)));
  const int grenades = list ? list->grenades : 0;
  const bool weaponChanged = weapon_.get() != w;
  const bool changed = weaponChanged || magazine != magazine_ || reserve != reserve_ ||
                       health != health_ || grenades != grenades_;
  if (weaponChanged) {
    weapon_ = const_cast<Weapon*>(w);
    // Takes over the new weapon's count, so that shots it fired earlier do not set off a marker
    // when it is drawn.
    shots_ = w ? w->shotsFired() : -1;
    setText(weaponText.get(), w ? w->displayName : std::string());
  }
  if (magazine != magazine_ || reserve != reserve_) {
    setText(ammoText.get(), firearm ? formatInt(magazine) + " / " + formatInt(reserve) : "");
  }
  if (health != health_) {
    setText(healthText.get(), formatInt(health));
    // The bar is refreshed together with the whole number shown, not on each fraction of a hit
    // point.
    if (Image* bar = healthBar.get()) {
      bar->setFillAmount(p.maxHitPoints > 0.0f ? std::max(p.hitPoints, 0.0f) / p.maxHitPoints
                                               : 0.0f);
    }
  }
  if (grenades != grenades_) setText(grenadeText.get(), formatInt(grenades));
  magazine_ = magazine;
  reserve_ = reserve;
  health_ = health;
  grenades_ = grenades;
  if (changed && report) {
    Log::info("HUD: " + (w ? w->displayName : std::string("no weapon")) + " " +
              (firearm ? formatInt(magazine) + "/" + formatInt(reserve) : std::string("-")) +
              ", health " + formatInt(health) + ", grenades " + formatInt(grenades));
  }

  if (Image* bar = reloadBar.get()) {
    const bool reloading = w && w->isReloading();
    // The flag starts as true, so the first frame without a reload hides a bar left visible in the
    // scene.
    if (reloading != reloadShown_) {
      setShown(&bar->object(), reloading);
      reloadShown_ = reloading;
    }
    if (reloading) bar->setFillAmount(w->reloadProgress());
  }
}

bool PlayerHud::countsForMarker(const Weapon& w) const {
  const ShotRecord& shot = w.lastShot();
  if (!shot.hit) return false;
  if (shot.character) return true;
  const SceneObject* struck = shot.struck.get();
  if (!struck) return false;
  const int layer = struck->layer();
  // The range test guards the shift, which is undefined for a negative count or one of 32 and
  // more. Layer 10 tests the mask value 1024.
  if (layer >= 0 && layer < 32 && (markerLayers & (1u << layer))) return true;
  return !markerTag.empty() && struck->tag() == markerTag;
}

void PlayerHud::updateMarkers(const Weapon* w, double now) {
  // Compares counts, so several shots within one frame open the crosshair once and give at most
  // one marker.
  if (w && w->shotsFired() != shots_) {
    shots_ = w->shotsFired();
    shotSpread_ += crossGapPerShot;
    // The record has to belong to the newest shot; an older one would mark a hit again.
    if (w->lastShot().serial == shots_ && countsForMarker(*w)) {
      markerUntil_ = now + markerSeconds;
      headMarker_ = w->lastShot().headShot;
      playSound(hitSound);
    }
  }
  const bool on = now < markerUntil_;
  // A head shot falls back to the ordinary marker when no head shot marker is set.
  setShown(hitMarker.get(), on && !(headMarker_ && headShotMarker));
  setShown(headShotMarker.get(), on && headMarker_);
}

void PlayerHud::updateCrosshair(PlayerCharacter& p, float dt) {
  setShown(crosshair.get(), !p.isZoomed() && !p.isDead());
  const Walker* walker = p.walker();
  // Shots open the crosshair at once; it closes again over about a third of a second.
  shotSpread_ *= std::exp(-8.0f * std::max(dt, 0.0f));
  const float speed = walker ? walker->moveSpeed() : 0.0f;
  // With the default values, walking at 3 m/s gives 10 + 3 * 5 = 25 units, and a spread of 8 on
  // top makes 33.
  const float gap = crossGap + speed * crossGapPerSpeed + shotSpread_;
  // gap_ is the gap last laid out, so small changes add up until they pass the threshold. Its
  // start at -1 makes the first frame place the bars.
  if (std::abs(gap - gap_) < 0.05f) return;
  gap_ = gap;
  if (UiRect* r = crossTop.get()) r->anchoredPosition = {0.0f, gap};
  if (UiRect* r = crossBottom.get()) r->anchoredPosition = {0.0f, -gap};
  if (UiRect* r = crossLeft.get()) r->anchoredPosition = {-gap, 0.0f};
  if (UiRect* r = crossRight.get()) r->anchoredPosition = {gap, 0.0f};
}

void PlayerHud::updateDamage(PlayerCharacter& p, double now) {
  const float since = static_cast<float>(now - p.lastDamageTime());
  // True for one frame per hit or group of hits; the count is taken over even when no indicator is
  // set.
  const bool hurtNow = p.damageCount() != damageSeen_;
  damageSeen_ = p.damageCount();
  if (Image* flash = damageFlash.get()) {
    // The last damage time starts at 0, so without the count test the flash would show at the
    // start of the game, before any hit.
    const bool on = p.damageCount() > 0 && since < flashSeconds;
    setShown(&flash->object(), on);
    // Fades in a straight line: 0.3 s into a flash of 0.6 s, 0.45 has dropped to 0.225. The test
    // above also rules out a flashSeconds of zero here.
    if (on) flash->colour.a = flashAlpha * (1.0f - since / flashSeconds);
  }
  if (UiRect* indicator = damageIndicator.get()) {
    const bool on = p.lastDamageHasSource() && since < indicatorSeconds;
    setShown(&indicator->object(), on);
    // Placed once, at the hit; turning afterwards does not move it.
    if (on && hurtNow) {
      // The attacker's bearing relative to where the player faces, seen from above: ahead is
      // up on the screen, to the right is right.
      const Transform& t = p.transform();
      glm::vec3 to = p.lastDamageSource() - t.position();
      glm::vec3 forward = t.forward();
      // Facing +Z, right is +X: an attacker 5 m along +X gives x = 5, y = 0, so the indicator sits
      // at (140, 0) with the default radius.
      const glm::vec3 right(forward.z, 0.0f, -forward.x);
      forward.y = 0.0f;
      to.y = 0.0f;
      const float x = glm::dot(to, right);
      const float y = glm::dot(to, forward);
      const float length = std::sqrt(x * x + y * y);
      // An attacker on the same spot has no bearing, so the indicator points ahead instead of
      // dividing by zero.
      const glm::vec2 dir = length > 1e-4f ? glm::vec2(x, y) / length : glm::vec2(0.0f, 1.0f);
      indicator->anchoredPosition = dir * indicatorRadius;
    }
  }
  if (Image* warning = lowHealthWarning.get()) {
    // With a maximum of 100 and the default fraction the warning starts below 35; exactly 35 does
    // not show it.
    const bool low =
        !p.isDead() && p.maxHitPoints > 0.0f && p.hitPoints < p.maxHitPoints * lowHealthFraction;
    setShown(&warning->object(), low);
    if (low) {
      // A slow pulse, as a heartbeat.
      const float beat = 0.5f + 0.5f * std::sin(static_cast<float>(now) * 6.0f);
      warning->colour.a = 0.25f + 0.35f * beat;
      if (now >= nextBeat_) {
        playSound(lowHealthSound);
        // Kept when the health recovers, so hovering around the limit cannot sound the beat more
        // than once a second.
        nextBeat_ = now + 1.0;
      }
    }
  }
}

void PlayerHud::playSound(const std::shared_ptr<AudioClip>& clip) {
  if (!clip) return;
  // The sound needs an AudioSource on the HUD's own object; without an active one it is dropped
  // silently.
  if (AudioSource* source = object().getComponent<AudioSource>()) {
    if (source->isActiveAndEnabled()) source->playOneShot(clip);
  }
}

}  // namespace rh
