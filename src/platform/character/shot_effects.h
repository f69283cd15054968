#pragma once
// What a shot of the player's weapons looks like, on the player next to its weapon list: a
// muzzle flash and a puff of smoke at the muzzle, a tracer from the muzzle to where the shot
// went (automatic weapons only), a spent case thrown out to the right, an impact effect chosen
// by the struck object's surface (its layer; characters have their own), and the view kicked
// up by the weapon's recoil. Weapons call onShot() after each shot; every template is optional
// and is placed as a copy (effects carry their own lifetimes).

#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/fields.h"
#include "platform/engine/handle.h"

namespace rh {

class Weapon;

class ShotEffects : public Component {
 public:
  ObjectRef muzzleFlash;
  ObjectRef muzzleSmoke;
  ObjectRef tracer;     // a beam one unit long along +Z, stretched to the shot's length
  ObjectRef shellCase;  // a small body, thrown with shellSpeed
  float shellSpeed = 2.5f;
  ObjectRef characterImpact;
  ObjectRef defaultImpact;
  std::vector<int> impactLayers;         // surfaces with an effect of their own...
  std::vector<ObjectRef> impactEffects;  // ...and that effect, index for index

  // Placed for `weapon`'s last shot.
  void onShot(Weapon& weapon);
  // The muzzle of `weapon` in world space.
  static glm::vec3 muzzleOf(const Weapon& weapon);
  // The impact effect for a struck object on `layer` (character or not); null for none.
  const SceneObject* impactFor(int layer, bool character) const;

  static void describe(FieldTable<ShotEffects>& f);
};

}  // namespace rh
