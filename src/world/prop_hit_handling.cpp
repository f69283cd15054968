/*
 * Wraps the character hooks for weapon and blast hits with handlers that also affect props. Each
 * handler runs the one it replaced first, then goes by the layer of the struck object if it still
 * exists. On the crush layer a prop breaks at once whatever the damage, while on the default layer
 * an ExplodObject loses health by the damage dealt.
 */
#include "world/prop_hit_handling.h"

#include <utility>

#include "platform/character/character_hooks.h"
#include "platform/character/weapon.h"
#include "platform/engine/engine.h"
#include "platform/engine/scene_object.h"
#include "platform/physics/physics_types.h"
#include "world/chunked_prop.h"
#include "world/corridor_lamp.h"
#include "world/desk_lamp.h"
#include "world/exploding_object.h"
#include "world/metal_barrel.h"

namespace game {
namespace {

// At most one component is crushed per hit: on an object carrying several, the first match in this
// order wins.
void crushFirstProp(rh::SceneObject& object) {
  if (auto* chunked = object.getComponent<destruction>()) {
    chunked->Crushing();
  } else if (auto* barrel = object.getComponent<MetalBarrel>()) {
    barrel->Crushing();
  } else if (auto* corridorLamp = object.getComponent<CorridorLamp>()) {
    corridorLamp->Crushing();
  } else if (auto* deskLamp = object.getComponent<DeskLamp>()) {
    deskLamp->Crushing();
  }
}

void damageExplodingProp(rh::SceneObject& object, float damage) {
  auto* prop = object.getComponent<ExplodObject>();
  if (!prop) return;
  prop->ApplyDamage(damage);
  // Called only when the object has an ExplodObject, after the damage is applied. It receives the
  // damage of this hit, not the health left.
  if (const auto& passOn = PropHitHooks::of(object.engine()).onExplodingPropDamaged) passOn(damage);
}

// A named type, so installing can tell whether the hook already holds this handler.
struct PropHitHandler {
  std::function<void(rh::Weapon&, const rh::RaycastHit&)> previous;

  void operator()(rh::Weapon& weapon, const rh::RaycastHit& hit) const {
    // Empty when the hook held nothing at installation, and calling an empty std::function would
    // throw.
    if (previous) previous(weapon, hit);
    rh::SceneObject* struck = hit.object.get();  // the previous handler may have removed it
    if (!struck) return;
    if (struck->layer() == kCrushLayer) {
      crushFirstProp(*struck);
    } else if (struck->layer() == kDefaultLayer) {
      damageExplodingProp(*struck, weapon.damage);
    }
  }
};

// A grenade's blast breaks props as a shot does, by the struck object's layer.
struct PropBlastHandler {
  std::function<void(rh::SceneObject&, float)> previous;

  void operator()(rh::SceneObject& object, float damage) const {
    // The handle is made before the previous handler runs, because that handler may destroy the
    // object and the plain reference could not tell.
    rh::ObjectRef struck(&object);
    if (previous) previous(object, damage);
    rh::SceneObject* still = struck.get();
    if (!still) return;
    if (still->layer() == kCrushLayer) {
      crushFirstProp(*still);
    } else if (still->layer() == kDefaultLayer) {
      damageExplodingProp(*still, damage);
    }
  }
};

}  // namespace

PropHitHooks& PropHitHooks::of(rh::Engine& engine) {
  return engine.service<PropHitHooks>();
}

void installPropHitHandling(rh::Engine& engine) {
  auto& hook = rh::CharacterHooks::of(engine).onWeaponHit;
  // target returns null unless the hook directly holds this type. Without the test a second
  // installation would wrap the handler in itself, and a shot of 10 damage would take 20 health.
  if (!hook.target<PropHitHandler>()) hook = PropHitHandler{std::move(hook)};
  auto& blast = rh::CharacterHooks::of(engine).onBlastHit;
  if (!blast.target<PropBlastHandler>()) blast = PropBlastHandler{std::move(blast)};
}

}  // namespace game
