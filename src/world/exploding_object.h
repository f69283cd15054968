#pragma once
// An exploding object: weapon damage lowers its hit points, and when they run out it is broken
// into fragments by the mesh fracture, or blows up as a car through its EcplodeCar. It tags its
// object as fracturable, which is also what auto-aim looks for. Not a task prop.

#include <memory>

#include "platform/engine/component.h"
#include "platform/engine/fields.h"
#include "platform/engine/handle.h"
#include "platform/media/mesh.h"
#include "platform/media/mesh_renderer.h"

namespace game {

class ExplodObject : public rh::Component {
 public:
  float health = 50;
  bool isCar = false;
  bool isDead = false;
  rh::Ref<rh::MeshFilter> Mesh_Filter;  // captured at creation
  std::shared_ptr<rh::Mesh> mesh;       // the filter's mesh at creation

  ExplodObject();
  static void describe(rh::FieldTable<ExplodObject>& f);

  void onCreated() override;

  // Takes weapon damage; the hit that brings health to 0 or below breaks the object, once.
  void ApplyDamage(float damage);
  // Breaks the object now.
  void Demolish();
};

}  // namespace game
