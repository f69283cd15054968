/*
 * Gives a character made of separate body parts random colours and limb proportions, and starts
 * animations on it by name. getReady() turns the configured parts, or the renderers found below
 * the object, into readyParts_ with their starting scales. randomise() then walks that list, takes
 * one look per group from lookOf() and applies it to the part. getReady() has to come first, and
 * after fix() both refuse with a warning; play() uses none of this state.
 */
#include "platform/appearance/character_appearance.h"

#include <algorithm>
#include <string>

#include "platform/engine/scene_object.h"
#include "platform/log/log.h"
#include "platform/math/random.h"
#include "platform/media/animator.h"
#include "platform/media/clip_player.h"
#include "platform/media/material.h"
#include "platform/media/mesh_renderer.h"

namespace rh {
namespace {

constexpr float kLowestChannel = 0.15f;   // keeps random colours away from pure black...
constexpr float kHighestChannel = 0.95f;  // ...and pure white

}  // namespace

void CharacterAppearance::describe(FieldTable<CharacterAppearance>& f) {
  f.field("parts", &CharacterAppearance::parts);
  f.field("palette", &CharacterAppearance::palette);
  f.field("minLength", &CharacterAppearance::minLength);
  f.field("maxLength", &CharacterAppearance::maxLength);
  f.field("minThickness", &CharacterAppearance::minThickness);
  f.field("maxThickness", &CharacterAppearance::maxThickness);
}

void CharacterAppearance::getReady() {
  if (fixed_) {
    Log::warning("CharacterAppearance \"" + object().name() + "\": the look is fixed");
    return;
  }
  // A repeated call starts over and reads the scales afresh, so after a randomise() the stretched
  // scales become the new base.
  readyParts_.clear();
  if (parts.empty()) {
    std::vector<MeshRenderer*> renderers;
    object().getComponentsInChildren(renderers, true);
    int group = 0;
    for (MeshRenderer* r : renderers) {
      SceneObject& o = r->object();
      // An object with several renderers becomes one part. The group number advances only when a
      // part is added: renderers on objects A, A, B give A group 0 and B group 1.
      const bool seen = std::any_of(readyParts_.begin(), readyParts_.end(),
                                    [&](const ReadyPart& p) { return p.part.get() == &o; });
      if (!seen) readyParts_.push_back({ObjectRef(o), group++, false, o.transform().localScale()});
    }
  } else {
    for (const AppearancePart& p : parts) {
      SceneObject* o = p.part.get();
      if (!o) {
        Log::warning("CharacterAppearance \"" + object().name() + "\": a body part is unset");
        continue;
      }
      readyParts_.push_back({p.part, p.group, p.scales, o->transform().localScale()});
    }
  }
  ready_ = true;
}

bool CharacterAppearance::randomise() {
  return randomise(Random::global());
}

bool CharacterAppearance::randomise(Random& random) {
  if (!ready_ || fixed_) {
    Log::warning("CharacterAppearance \"" + object().name() + "\": cannot randomise " +
                 (fixed_ ? "a fixed look" : "before getReady()"));
    return false;
  }
  // Without this, lookOf() would find the previous call's looks and nothing would change.
  looks_.clear();
  for (const ReadyPart& p : readyParts_) {
    SceneObject* o = p.part.get();
    // A skipped part draws no numbers, so if its whole group is gone, later groups get different
    // looks from the same seed.
    if (!o) continue;  // destroyed since getReady()
    const GroupLook& look = lookOf(p.group, random);
    recolour(*o, look.colour);
    if (p.scales) {
      // Always computed from baseScale, not the current scale. A base of (1, 2, 1) with length
      // 1.05 and thickness 0.9 becomes (0.9, 2.1, 0.9).
      o->transform().setLocalScale(p.baseScale *
                                   glm::vec3(look.thickness, look.length, look.thickness));
    }
  }
  return true;
}

void CharacterAppearance::fix() {
  fixed_ = true;
}

bool CharacterAppearance::play(std::string_view name) {
  std::vector<Animator*> animators;
  object().getComponentsInChildren(animators, true);
  for (Animator* a : animators) {
    // The first animator that lists the state settles the result: if its play() returns false,
    // neither other animators nor clips are tried.
    if (std::find(a->states.begin(), a->states.end(), name) != a->states.end()) {
      return a->play(name);
    }
  }
  std::vector<ClipPlayer*> players;
  object().getComponentsInChildren(players, true);
  for (ClipPlayer* p : players) {
    if (p->hasClip(name)) return p->play(name);
  }
  Log::warning("CharacterAppearance \"" + object().name() + "\": no animation named \"" +
               std::string(name) + "\"");
  return false;
}

// Returns the group's look, drawing it on first use. The reference points into looks_, and the
// next new group may move that storage, so use it before calling again.
const CharacterAppearance::GroupLook& CharacterAppearance::lookOf(int group, Random& random) {
  for (const GroupLook& l : looks_) {
    if (l.group == group) return l;
  }
  // Drawn in a fixed order (colour, length, thickness) so a seed always gives the same look.
  GroupLook look;
  look.group = group;
  look.colour = randomColour(random);
  look.length = random.rangeFloatInclusive(minLength, maxLength);
  look.thickness = random.rangeFloatInclusive(minThickness, maxThickness);
  looks_.push_back(look);
  return looks_.back();
}

glm::vec4 CharacterAppearance::randomColour(Random& random) const {
  // A palette colour costs one draw and a free colour three, so filling or emptying the palette
  // changes everything a seed produces afterwards. A palette entry keeps its own alpha; a free
  // colour is opaque.
  if (!palette.empty()) {
    return palette[static_cast<size_t>(
        random.rangeIntExclusive(0, static_cast<int>(palette.size())))];
  }
  const float r = random.rangeFloatInclusive(kLowestChannel, kHighestChannel);
  const float g = random.rangeFloatInclusive(kLowestChannel, kHighestChannel);
  const float b = random.rangeFloatInclusive(kLowestChannel, kHighestChannel);
  return {r, g, b, 1.0f};
}

void CharacterAppearance::recolour(SceneObject& part, const glm::vec4& colour) {
  std::vector<MeshRenderer*> renderers;
  part.getComponents(renderers);
  for (MeshRenderer* r : renderers) {
    for (size_t slot = 0; slot < r->materials.size(); ++slot) {
      if (std::shared_ptr<Material> m = r->uniqueMaterial(slot)) m->color = colour;
    }
  }
}

}  // namespace rh
