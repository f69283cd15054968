#pragma once
// Procedural motion for the clips of a clip player: each pose clip is a list of keyframes at
// fractions of the clip (0 at its start, 1 at its end), each an offset of local position and
// local Euler rotation from the object's rest pose. Every frame the object takes the pose of the
// clip the player is playing, at the playing clip's position, interpolated between keyframes;
// with no clip playing (or one without a pose clip) it rests.
//
// With `holdAtEnd` a clip is a move to a pose that stays: the object goes from wherever it
// stands when the clip begins to the clip's keyed pose (eased in and out over the clip), and
// keeps its last pose once the clip ends. Doors, hatches and lids use this with their open and
// close clips, so a door tapped half way turns back from where it is.
//
// The clip player owns the timing (clip lengths and speeds are its data), so a weapon's rate of
// fire and reload time come from the same lengths its sequences wait for. Put the pose on the
// model under the weapon object, not on the object whose position the weapon eases itself.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/fields.h"
#include "platform/engine/handle.h"

namespace rh {

class ClipPlayer;

struct PoseKey {
  float at = 0.0f;  // fraction of the clip, 0..1
  glm::vec3 position{0.0f};
  glm::vec3 rotation{0.0f};  // Euler degrees

  static void describe(FieldTable<PoseKey>& f) {
    f.field("at", &PoseKey::at);
    f.field("position", &PoseKey::position);
    f.field("rotation", &PoseKey::rotation);
  }
};

struct PoseClip {
  std::string clip;  // the clip player's clip name
  std::vector<PoseKey> keys;

  static void describe(FieldTable<PoseClip>& f) {
    f.field("clip", &PoseClip::clip);
    f.field("keys", &PoseClip::keys);
  }
};

// The offset of a pose clip at fraction `t` (clamped): keys are taken in order of `at`.
PoseKey samplePose(const PoseClip& clip, float t);

class ClipPose : public Component {
 public:
  Ref<ClipPlayer> player;  // this object's clip player when unset, else the parent's
  std::vector<PoseClip> clips;
  bool holdAtEnd = false;

  static void describe(FieldTable<ClipPose>& f);

  const PoseClip* find(std::string_view clipName) const;

  void onCreated() override;
  void onFrame() override;

 private:
  void holdFrame(const ClipPlayer* p, const PoseClip* clip);

  glm::vec3 restPosition_{0.0f};
  glm::quat restRotation_{1, 0, 0, 0};
  // Hold mode: the clip being moved along, where the move began, and how far it had got.
  const PoseClip* moving_ = nullptr;
  glm::vec3 fromPosition_{0.0f};
  glm::quat fromRotation_{1, 0, 0, 0};
  float lastProgress_ = 0.0f;
};

}  // namespace rh
