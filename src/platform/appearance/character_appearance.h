#pragma once
// A character's look, for characters built from primitive body parts (a box torso, capsule
// limbs): get it ready, give it a random look (colours and proportions), fix that look, and play
// a named animation on it ("TPF_walk", "TPM_walk").
//
//   CharacterAppearance* look = copy.getComponent<CharacterAppearance>();
//   look->getReady();
//   look->randomise();       // deterministic for a given rh::Random state
//   look->play("TPF_walk");  // an Animator state or a ClipPlayer clip of that name
//   look->fix();             // no more changes to the look
//
// Recolouring uses each renderer's unique material instances, so a template and its other copies
// keep their colours. Proportions scale each part from the local scale it had when the
// character got ready, so randomising twice never compounds.

#include <glm/glm.hpp>
#include <string_view>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/fields.h"
#include "platform/engine/handle.h"

namespace rh {

class Random;

// One body part. Parts of the same group share one colour and one pair of scale factors, so
// both sleeves (or both trouser legs) match.
struct AppearancePart {
  ObjectRef part;  // its MeshRenderers are recoloured (and its transform scaled)
  int group = 0;
  bool scales = false;  // a limb: its proportions vary

  static void describe(FieldTable<AppearancePart>& f) {
    f.field("part", &AppearancePart::part);
    f.field("group", &AppearancePart::group);
    f.field("scales", &AppearancePart::scales);
  }
};

class CharacterAppearance : public Component {
 public:
  // Empty: every MeshRenderer object below the character, each its own group, none scaled.
  std::vector<AppearancePart> parts;
  // Colours to choose from; empty: any colour with channels in [0.15, 0.95].
  std::vector<glm::vec4> palette;
  // Ranges of the scale factors of limbs: length (local y) and thickness (local x and z).
  float minLength = 0.92f, maxLength = 1.08f;
  float minThickness = 0.9f, maxThickness = 1.1f;

  // Collects the body parts and remembers their scales. Again after fix(): refused.
  void getReady();
  // A new random look. False (with a warning) before getReady() or after fix().
  bool randomise();
  bool randomise(Random& random);
  // Keeps the current look for good.
  void fix();
  // Starts the named Animator state (on the character or below it), else the ClipPlayer clip of
  // that name. False, with a warning, when neither has it.
  bool play(std::string_view name);

  bool isReady() const { return ready_; }
  bool isFixed() const { return fixed_; }

  static void describe(FieldTable<CharacterAppearance>& f);

 private:
  struct ReadyPart {
    ObjectRef part;
    int group = 0;
    bool scales = false;
    glm::vec3 baseScale{1.0f};
  };
  struct GroupLook {
    int group = 0;
    glm::vec4 colour{1.0f};
    float length = 1.0f;
    float thickness = 1.0f;
  };

  const GroupLook& lookOf(int group, Random& random);
  glm::vec4 randomColour(Random& random) const;
  void recolour(SceneObject& part, const glm::vec4& colour);

  std::vector<ReadyPart> readyParts_;
  std::vector<GroupLook> looks_;  // this randomise()'s looks, in order of first use
  bool ready_ = false;
  bool fixed_ = false;
};

}  // namespace rh
