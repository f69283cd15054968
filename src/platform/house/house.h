#pragma once
// The house object of the house-interaction layer: one per scene, found by type
// (engine.findComponent<House>()). It holds what the house's fittings share: the sounds loose
// objects make when dropped, the lock flag and key of each lockable door (kept as the list of
// openable doors), and the test whether a collider belongs to the player.

#include <cstddef>
#include <memory>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/fields.h"
#include "platform/engine/handle.h"
#include "platform/house/door_state_checker.h"
#include "platform/media/audio_clip.h"

namespace rh {

class Collider;

class House : public Component {
 public:
  // Loose objects pick from all but the last two entries, so content needs at least three.
  static constexpr size_t kMinDropSounds = 3;
  static constexpr size_t kDoorKinds = 9;

  std::vector<std::shared_ptr<AudioClip>> dropSounds;

  // Lock flags and keys per door, as the scene sets them. Both glass doors share one key.
  bool mainDoorLocked = false;
  ObjectRef mainDoorKey;
  bool backDoorLocked = false;
  ObjectRef backDoorKey;
  bool room1DoorLocked = false;
  ObjectRef room1DoorKey;
  bool room2DoorLocked = false;
  ObjectRef room2DoorKey;
  bool room3DoorLocked = false;
  ObjectRef room3DoorKey;
  bool bathroomDoorLocked = false;
  ObjectRef bathroomDoorKey;
  bool glassDoor1Locked = false;
  bool glassDoor2Locked = false;
  ObjectRef glassDoorKey;
  bool garageDoorLocked = false;
  ObjectRef garageDoorKey;

  // One record per door kind, filled once (on the house's first frame, or when first asked for
  // through doorList()) in the order Main, Room1, Room2, Room3, Bathroom, GlassDoor1,
  // GlassDoor2, Back, GarageDoor.
  std::vector<DoorStateChecker> openableDoors;

  // The scene's house, or null.
  static House* find(const Engine& engine);

  // The list of openable doors, filled from the lock flags and keys the first time.
  std::vector<DoorStateChecker>& doorList();

  // Fills the door list; warns once when the scene gave fewer drop sounds than kMinDropSounds.
  void onFirstFrame() override;

  // Whether a door of this kind is locked; kinds without a record are open.
  bool isLocked(DoorType type);
  // Whether the collider belongs to the player: its object or one of its parents is tagged
  // "Player".
  static bool isPlayer(const Collider& collider);

  static void describe(FieldTable<House>& f);

 private:
  void fillOpenableDoors();

  bool doorsFilled_ = false;
};

}  // namespace rh
