/*
 * Each frame the door measures the player's distance and, on a press within reach, casts a ray to
 * see whether a door was tapped. Each failed check ends the frame: no player, no press or too far,
 * no camera, no hit, no door tag, locked. After the last one toggle() plays the clip and flips the
 * state.
 */
#include "world/door.h"

#include <glm/glm.hpp>

#include "platform/engine/engine.h"
#include "platform/engine/scene_object.h"
#include "platform/house/house.h"
#include "platform/input/virtual_input.h"
#include "platform/log/log.h"
#include "platform/math/ray.h"
#include "platform/media/camera.h"
#include "platform/media/clip_player.h"
#include "platform/physics/physics_types.h"
#include "platform/physics/physics_world.h"
#include "platform/ui/screen.h"
#include "platform/ui/ui_pointer.h"

namespace game {
namespace {

// A tap ray has no length limit; this is far beyond any house.
constexpr float kUnlimited = 1.0e6f;

}  // namespace

void Door::onFirstFrame() {
  player = engine().findWithTag("Player");
}

void Door::onFrame() {
  const rh::SceneObject* p = player.get();
  if (!p) return;
  distance = glm::distance(transform().position(), p->transform().position());
  // The distance is updated before this test, so it stays current on frames without a press.
  // Exactly 2 units is already out of reach.
  if (!rh::VirtualInput::of(engine()).getButtonDown("Fire1") || distance >= kReach) return;

  const rh::Camera* camera = rh::Camera::main(engine());
  if (!camera) return;
  const rh::Screen& screen = rh::Screen::of(engine());
  const rh::UiPointer::PointerState* tap = rh::UiPointer::of(engine()).firstDown();
  // On an 800 by 600 view with no pointer down, the ray goes through (400, 300).
  const glm::vec2 at = tap ? tap->position : screen.size() * 0.5f;
  const rh::Ray ray = camera->screenPointToRay(at, screen.size());
  rh::RaycastHit hit;
  if (!rh::PhysicsWorld::of(engine()).raycast(ray, kUnlimited, hit)) return;
  const rh::SceneObject* target = hit.object.get();
  if (!target || !target->compareTag("Door")) return;
  if (lockedByHouse()) {
    rh::Log::debug("Door \"" + object().name() + "\" is locked");
    return;
  }
  toggle();
}

bool Door::lockedByHouse() const {
  // The negative kind is sorted out before the cast, as it names no door type. In a scene without
  // a house no door is locked.
  if (doorKind < 0) return false;
  rh::House* house = rh::House::find(engine());
  return house && house->isLocked(static_cast<rh::DoorType>(doorKind));
}

void Door::toggle() {
  if (auto* clips = object().getComponent<rh::ClipPlayer>()) {
    // The clip is chosen from the state before the flip. A door without a clip player still
    // changes state.
    clips->play(opened ? "DoorClose" : "DoorOpen");
  }
  opened = !opened;
  rh::Log::debug("Door \"" + object().name() + (opened ? "\" opened" : "\" closed"));
}

void Door::describe(rh::FieldTable<Door>& f) {
  f.field("player", &Door::player);
  f.field("opened", &Door::opened);
  f.field("doorKind", &Door::doorKind);
}

}  // namespace game
