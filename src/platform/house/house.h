#pragma once
// The house object of the house-interaction layer: one per scene, found by type
// (engine.findComponent<House>()). It holds what loose objects in the house share, for now the
// sounds they make when dropped.

#include <cstddef>
#include <memory>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/fields.h"
#include "platform/media/audio_clip.h"

namespace rh {

class House : public Component {
 public:
  // Loose objects pick from all but the last two entries, so content needs at least three.
  static constexpr size_t kMinDropSounds = 3;

  std::vector<std::shared_ptr<AudioClip>> dropSounds;

  // Warns once when the scene gave fewer drop sounds than kMinDropSounds.
  void onFirstFrame() override;

  static void describe(FieldTable<House>& f) { f.field("dropSounds", &House::dropSounds); }
};

}  // namespace rh
