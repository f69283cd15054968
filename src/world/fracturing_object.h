#pragma once
// A fracturing object (`Destructible`): a loose object that, striking something fast enough, is
// replaced by a prepared fractured model whose pieces fly apart. The pieces stop being physical
// after a few seconds and the model is removed later, so broken objects do not pile up bodies.

#include <glm/glm.hpp>
#include <memory>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/fields.h"
#include "platform/engine/handle.h"
#include "platform/engine/sequence.h"
#include "platform/media/audio_clip.h"

namespace rh {
class MeshCollider;
class Rigidbody;
}  // namespace rh

namespace game {

class Destructible : public rh::Component {
 public:
  static constexpr float kBreakSpeed = 5.5f;  // relative speed that must be exceeded
  static constexpr float kPiecePhysicsTime = 3.0f;

  rh::ObjectRef fracturedTemplate;  // children carry rigidbodies and mesh colliders
  float removeShards = 30;          // seconds the fractured model lives
  std::vector<std::shared_ptr<rh::AudioClip>> breakSound;
  rh::Ref<rh::Rigidbody> rb;  // looked up on the first frame
  glm::vec3 dir{0.0f};        // relative velocity of the impact that broke it

  Destructible();
  static void describe(rh::FieldTable<Destructible>& f);

  void onFirstFrame() override;
  void onContactBegin(const rh::Contact& contact) override;

  // Breaks the object now, pushing the pieces with -dir.
  void Fracture();
};

// Put on a spawned fractured model: after `seconds` it removes the rigidbodies and mesh
// colliders it was given, leaving the pieces where they lie.
class ShardSettler : public rh::Component {
 public:
  float seconds = Destructible::kPiecePhysicsTime;
  std::vector<rh::Ref<rh::Rigidbody>> bodies;
  std::vector<rh::Ref<rh::MeshCollider>> colliders;

  void onFirstFrame() override;

  static void describe(rh::FieldTable<ShardSettler>& f);

 private:
  rh::Sequence settle();
};

}  // namespace game
