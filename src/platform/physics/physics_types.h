#pragma once
// Plain values the physics layer hands to game code: contacts, ray hits and the option enums.

#include <cstdint>
#include <glm/glm.hpp>

#include "platform/engine/handle.h"

namespace rh {

class Collider;
class Rigidbody;

// Every one of the 32 object layers.
inline constexpr uint32_t kAllLayers = 0xFFFFFFFFu;

// Whether a query sees trigger colliders.
enum class TriggerMode { Ignore, Collide };

// How Rigidbody::addForce and addTorque read their argument.
enum class ForceMode {
  Force,           // newtons, spread over the next physics step
  Acceleration,    // m/s², spread over the next step, whatever the mass
  Impulse,         // N·s, applied at once
  VelocityChange,  // m/s, applied at once, whatever the mass
};

// One contact as seen from one of the two objects. Sent once when two solid colliders start
// touching. The pointers are valid during the callback only; keep `otherObject` (or a Ref) to
// hold on to the other side.
struct Contact {
  Collider* collider = nullptr;  // this object's collider
  Collider* other = nullptr;     // the collider it touched
  ObjectRef otherObject;
  glm::vec3 relativeVelocity{
      0.0f};                // velocity of the other side relative to this one, at the point
  glm::vec3 point{0.0f};    // world position of the deepest contact point
  glm::vec3 normal{0.0f};   // unit, from the other side towards this one
  float separation = 0.0f;  // negative when the shapes overlap
  float impulse = 0.0f;     // total normal impulse the solver applied in the step (N·s)
};

// The result of a ray or shape cast. Pointers are valid until the end of the frame.
struct RaycastHit {
  glm::vec3 point{0.0f};
  glm::vec3 normal{0.0f};
  float distance = 0.0f;
  Collider* collider = nullptr;
  Rigidbody* rigidbody = nullptr;  // the body the collider belongs to, if any
  ObjectRef object;
};

}  // namespace rh
