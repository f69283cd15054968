#pragma once
// Gives a clip player's clips a held motion: each entry names a clip and the local rotation the
// object turns to while that clip plays (from wherever it stood when the clip began, over the
// clip's length), holding that pose after the clip ends. Doors, hatches and lids use it with
// their open and close clips.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/fields.h"

namespace rh {

struct ClipHoldPoseEntry {
  std::string clip;
  glm::vec3 rotation{0.0f};  // local Euler degrees at the clip's end

  static void describe(FieldTable<ClipHoldPoseEntry>& f) {
    f.field("clip", &ClipHoldPoseEntry::clip);
    f.field("rotation", &ClipHoldPoseEntry::rotation);
  }
};

class ClipHoldPose : public Component {
 public:
  std::vector<ClipHoldPoseEntry> poses;

  void onFrame() override;

  static void describe(FieldTable<ClipHoldPose>& f) { f.field("poses", &ClipHoldPose::poses); }

 private:
  const ClipHoldPoseEntry* entryFor(std::string_view clip) const;

  const ClipHoldPoseEntry* moving_ = nullptr;  // the entry being played towards
  glm::quat from_{1.0f, 0.0f, 0.0f, 0.0f};
  float lastProgress_ = 0.0f;
};

}  // namespace rh
