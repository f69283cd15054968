#pragma once
// The player's combat read-out, kept in step with the player every frame: the current weapon's
// name, magazine / reserve and reload progress, hit points (text and bar), grenades left; hit
// markers after a shot that struck a character or a breakable object (a distinct one for head
// shots); a crosshair of four bars that opens up while walking and after each shot and hides
// while aiming; a red flash and an indicator pointing where a hit came from; a pulsing warning
// while hit points are low. Every part is optional. Texts change only when their value does.
//
// With `report` on it logs a "HUD: ..." line whenever the weapon, ammunition, health or grenade
// count shown changes, and at most twice a second of game time a "Player: ..." line with where
// the player stands and looks when that has changed (scripted runs read those).

#include <glm/glm.hpp>
#include <memory>
#include <string>

#include "platform/engine/component.h"
#include "platform/engine/fields.h"
#include "platform/engine/handle.h"
#include "platform/media/audio_clip.h"

namespace rh {

class Image;
class PlayerCharacter;
class Text;
class UiRect;
class Weapon;

class PlayerHud : public Component {
 public:
  Ref<Text> weaponText;
  Ref<Text> ammoText;    // "8 / 64"; empty for blades
  Ref<Image> reloadBar;  // a Filled image; its object shows only while reloading
  Ref<Text> healthText;
  Ref<Image> healthBar;  // a Filled image
  Ref<Text> grenadeText;
  ObjectRef hitMarker;
  ObjectRef headShotMarker;
  float markerSeconds = 0.25f;
  uint32_t markerLayers = 0;  // objects on these layers count as breakable for the marker
  std::string markerTag;      // and objects with this tag
  std::shared_ptr<AudioClip> hitSound;
  // The crosshair: its root (hidden while aiming) and four bars, top, bottom, left, right.
  ObjectRef crosshair;
  Ref<UiRect> crossTop, crossBottom, crossLeft, crossRight;
  float crossGap = 10.0f;         // layout units from the centre, standing still
  float crossGapPerSpeed = 5.0f;  // more per metre per second walked
  float crossGapPerShot = 8.0f;   // more after each shot, settling back
  Ref<Image> damageFlash;
  float flashAlpha = 0.45f;
  float flashSeconds = 0.6f;
  Ref<UiRect> damageIndicator;     // moved round the centre towards the attacker
  float indicatorRadius = 140.0f;  // layout units
  float indicatorSeconds = 1.5f;
  Ref<Image> lowHealthWarning;
  float lowHealthFraction = 0.35f;
  std::shared_ptr<AudioClip> lowHealthSound;  // once a second while low
  bool report = false;

  void onFirstFrame() override;
  void onFrame() override;

  static void describe(FieldTable<PlayerHud>& f);

  // What the read-out shows now (tests and the report line).
  int shownMagazine() const { return magazine_; }
  int shownReserve() const { return reserve_; }
  int shownHealth() const { return health_; }
  int shownGrenades() const { return grenades_; }
  bool markerShown() const;
  bool headShotMarkerShown() const;
  float crossGapNow() const { return gap_; }

 private:
  PlayerCharacter* player();
  void updateReadout(PlayerCharacter& p, const Weapon* w);
  void updateMarkers(const Weapon* w, double now);
  void updateCrosshair(PlayerCharacter& p, float dt);
  void updateDamage(PlayerCharacter& p, double now);
  bool countsForMarker(const Weapon& w) const;
  void playSound(const std::shared_ptr<AudioClip>& clip);
  void reportPlace(PlayerCharacter& p, double now);

  Ref<PlayerCharacter> player_;
  Ref<Weapon> weapon_;
  int shots_ = -1;  // the current weapon's shot count already seen
  int magazine_ = -1, reserve_ = -1, health_ = -1, grenades_ = -1;
  bool reloadShown_ = true;
  double markerUntil_ = -1.0;
  bool headMarker_ = false;
  float shotSpread_ = 0.0f;
  float gap_ = -1.0f;
  int damageSeen_ = 0;
  double nextBeat_ = 0.0;
  double nextPlaceReport_ = 0.0;
  glm::vec3 reportedAt_{1e9f};
  float reportedYaw_ = 1e9f, reportedPitch_ = 1e9f;
};

}  // namespace rh
