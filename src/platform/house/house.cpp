/*
 * Turns the lock flags and keys that the scene sets on the house into one list of door records,
 * and answers lock questions from that list. The accessor, the first frame and the lock query
 * share one lazy fill, so a door may be asked about before the house has had its first frame. The
 * records are copies made at that moment: a flag changed on the house afterwards does not reach
 * the list, and a changed record does not reach the flag.
 */
#include "platform/house/house.h"

#include <string>

#include "platform/engine/engine.h"
#include "platform/engine/scene_object.h"
#include "platform/log/log.h"
#include "platform/physics/collider.h"

namespace rh {

House* House::find(const Engine& engine) {
  return engine.findComponent<House>();
}

std::vector<DoorStateChecker>& House::doorList() {
  if (!doorsFilled_) fillOpenableDoors();
  return openableDoors;
}

void House::fillOpenableDoors() {
  // This flag records the fill, not the size of the public list, so a caller that empties the list
  // does not cause a second fill.
  doorsFilled_ = true;
  openableDoors.clear();
  openableDoors.reserve(kDoorKinds);
  openableDoors.emplace_back(DoorType::Main, mainDoorLocked, mainDoorKey);
  openableDoors.emplace_back(DoorType::Room1, room1DoorLocked, room1DoorKey);
  openableDoors.emplace_back(DoorType::Room2, room2DoorLocked, room2DoorKey);
  openableDoors.emplace_back(DoorType::Room3, room3DoorLocked, room3DoorKey);
  openableDoors.emplace_back(DoorType::Bathroom, bathroomDoorLocked, bathroomDoorKey);
  openableDoors.emplace_back(DoorType::GlassDoor1, glassDoor1Locked, glassDoorKey);
  openableDoors.emplace_back(DoorType::GlassDoor2, glassDoor2Locked, glassDoorKey);
  openableDoors.emplace_back(DoorType::Back, backDoorLocked, backDoorKey);
  openableDoors.emplace_back(DoorType::GarageDoor, garageDoorLocked, garageDoorKey);
}

void House::onFirstFrame() {
  // Comes before the early return, so a house with enough drop sounds still gets its door list.
  doorList();
  if (dropSounds.size() >= kMinDropSounds) return;
  Log::warning("House \"" + object().name() + "\": " + std::to_string(dropSounds.size()) +
               " drop sounds; at least " + std::to_string(kMinDropSounds) +
               " are needed, loose objects stay silent");
}

bool House::isLocked(DoorType type) {
  for (const DoorStateChecker& door : doorList()) {
    // The record's copy decides here, so unlocking a door after the fill means changing doorState
    // in its record.
    if (door.doorType == type) return door.doorState;
  }
  return false;
}

bool House::isPlayer(const Collider& collider) {
  for (const SceneObject* o = &collider.object(); o; o = o->parent()) {
    if (o->compareTag("Player")) return true;
  }
  return false;
}

void House::describe(FieldTable<House>& f) {
  // openableDoors has no entry: it is built from these flags and keys, which count only if they
  // are set before the fill.
  f.field("dropSounds", &House::dropSounds);
  f.field("mainDoorLocked", &House::mainDoorLocked);
  f.field("mainDoorKey", &House::mainDoorKey);
  f.field("backDoorLocked", &House::backDoorLocked);
  f.field("backDoorKey", &House::backDoorKey);
  f.field("room1DoorLocked", &House::room1DoorLocked);
  f.field("room1DoorKey", &House::room1DoorKey);
  f.field("room2DoorLocked", &House::room2DoorLocked);
  f.field("room2DoorKey", &House::room2DoorKey);
  f.field("room3DoorLocked", &House::room3DoorLocked);
  f.field("room3DoorKey", &House::room3DoorKey);
  f.field("bathroomDoorLocked", &House::bathroomDoorLocked);
  f.field("bathroomDoorKey", &House::bathroomDoorKey);
  f.field("glassDoor1Locked", &House::glassDoor1Locked);
  f.field("glassDoor2Locked", &House::glassDoor2Locked);
  f.field("glassDoorKey", &House::glassDoorKey);
  f.field("garageDoorLocked", &House::garageDoorLocked);
  f.field("garageDoorKey", &House::garageDoorKey);
}

}  // namespace rh
