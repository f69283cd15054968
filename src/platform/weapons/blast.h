#pragma once
// An explosion: everything that answers "Damage" within `radius` of the centre takes `damage`
// scaled by (1 - distance / radius), once per receiver; simulated rigid bodies within the radius
// are pushed away from the centre with `force` (N s) under the same fall-off, tipped a little
// upwards; the effect template (particles, flash) is placed at the centre and the sound plays
// there.

#include <glm/glm.hpp>
#include <memory>

#include "platform/engine/fields.h"
#include "platform/engine/handle.h"

namespace rh {

class AudioClip;
class Engine;

struct Blast {
  float radius = 6.0f;
  float damage = 300.0f;
  float force = 25.0f;
  float upwards = 0.4f;  // added to the push direction's height before normalising
  ObjectRef effect;      // template placed at the centre
  std::shared_ptr<AudioClip> sound;

  static void describe(FieldTable<Blast>& f);
};

// Damage falling off with distance: full at the centre, none at the radius and beyond.
float blastDamageAt(const Blast& blast, float distance);

// Returns the number of receivers damaged. `source` (the exploding object) takes no damage.
int explode(Engine& engine, const glm::vec3& centre, const Blast& blast,
            const SceneObject* source = nullptr);

}  // namespace rh
