/*
 * Ages a mark by frame time, dims it after the hold and finally destroys its object.
 */
#include "platform/weapons/decal.h"

#include <algorithm>

#include "platform/engine/engine.h"
#include "platform/media/mesh_renderer.h"

namespace rh {

void Decal::onFirstFrame() {
  if (MeshRenderer* r = object().getComponentInChildren<MeshRenderer>()) {
    if (auto m = r->uniqueMaterial()) startAlpha_ = m->color.a;
  }
}

void Decal::onFrame() {
  age_ += static_cast<float>(engine().deltaTime());
  if (age_ < holdSeconds) return;
  // With hold 4 and fade 2, age 5 leaves 1 - 1 / 2 = 0.5 of the starting alpha; a zero fade avoids
  // the division and ends the mark at once.
  const float left = fadeSeconds > 0.0f ? 1.0f - (age_ - holdSeconds) / fadeSeconds : 0.0f;
  if (left <= 0.0f) {
    engine().destroy(object());
    return;
  }
  if (MeshRenderer* r = object().getComponentInChildren<MeshRenderer>()) {
    if (auto m = r->uniqueMaterial()) m->color.a = startAlpha_ * std::clamp(left, 0.0f, 1.0f);
  }
}

}  // namespace rh
