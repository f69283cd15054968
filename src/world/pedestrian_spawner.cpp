/*
 * A frame-time counter decides when to spawn. Each spawn draws a template index, a sideways offset
 * and a turn, copies the template and, if the copy has an appearance component, dresses it and
 * starts its walk. The index is kept in coin, which also selects the walk animation.
 */
#include "world/pedestrian_spawner.h"

#include <glm/gtc/quaternion.hpp>
#include <string>

#include "platform/appearance/character_appearance.h"
#include "platform/engine/engine.h"
#include "platform/engine/scene_object.h"
#include "platform/log/log.h"
#include "platform/math/random.h"

namespace game {

void SPAWNER::onFrame() {
  // The time is added after this strict test, so with both values at 0 the first frame fails it
  // and the second passes. Later gaps run slightly over the whole 1, 2 or 3 seconds drawn.
  if (timeCounter > randomTime) {
    rh::Random& random = rh::Random::global();
    coin = random.rangeIntInclusive(0, kLastTemplate);
    spawn();
    randomTime = static_cast<float>(random.rangeIntInclusive(1, 3));
    timeCounter = 0.0f;
  }
  timeCounter += static_cast<float>(engine().time().frameTime);
}

void SPAWNER::spawn() {
  rh::Random& random = rh::Random::global();
  // Drawn before the template check, so a missing template does not shift later draws.
  const float side = random.rangeFloatInclusive(-kMostSideOffset, kMostSideOffset);
  const float turn = random.rangeFloatInclusive(-deviation, deviation);
  // Only the upper end needs a test, since coin was drawn from 0 to 7. A short list and an empty
  // entry both end up as null.
  rh::SceneObject* original = coin < static_cast<int>(characters.size())
                                  ? characters[static_cast<size_t>(coin)].get()
                                  : nullptr;
  if (!original) {
    rh::Log::warning("SPAWNER \"" + object().name() + "\": no character template at index " +
                     std::to_string(coin));
    return;
  }
  // The offset follows the spawner's own right axis, so rotating the spawner turns the line on
  // which pedestrians appear.
  const glm::vec3 position = transform().position() + transform().right() * side;
  const glm::quat rotation =
      transform().rotation() * glm::angleAxis(glm::radians(turn), glm::vec3(0.0f, 1.0f, 0.0f));
  rh::SceneObject& copy = engine().instantiate(*original, position, rotation);

  // Without the appearance component the copy keeps the template's look and does not walk.
  rh::CharacterAppearance* look = copy.getComponentInChildren<rh::CharacterAppearance>(true);
  if (!look) return;
  look->getReady();
  look->randomise(random);
  // Template 3 still gets "TPF_walk"; template 4 is the first to get "TPM_walk".
  look->play(coin < kFirstMaleTemplate ? "TPF_walk" : "TPM_walk");
  look->fix();
}

}  // namespace game
