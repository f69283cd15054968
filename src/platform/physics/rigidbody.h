#pragma once
// A body the physics world moves: the live solid colliders on its object and on descendants
// without a rigidbody of their own form its shape. A simulated body writes its pose back to its
// object after each step; a kinematic body follows its object's transform instead and pushes
// simulated bodies out of its way. It can be added or removed at any time, before or after the
// colliders. With no solid collider the body still falls, but touches nothing.
//
// Colliders on descendants keep the pose they had relative to the body when it was built;
// moving them relative to the body takes effect the next time the body is rebuilt (when one of
// its colliders changes, is enabled or disabled).

#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/fields.h"
#include "platform/physics/physics_types.h"

namespace rh {

class Collider;
class PhysicsWorldImpl;
enum class BodyKind : uint8_t;

class Rigidbody final : public Component {
 public:
  Rigidbody();
  ~Rigidbody() override;

  void onEnabled() override;
  void onDisabled() override;

  float mass() const { return mass_; }
  void setMass(float mass);  // > 0
  bool isKinematic() const { return kinematic_; }
  void setKinematic(bool kinematic);
  bool useGravity() const { return useGravity_; }
  void setUseGravity(bool use);
  // Drag slows the body by the factor e^(-drag * seconds); 0 keeps its speed.
  float drag() const { return drag_; }
  void setDrag(float drag);
  float angularDrag() const { return angularDrag_; }
  void setAngularDrag(float drag);
  bool freezeRotation() const { return freezeRotation_; }
  void setFreezeRotation(bool freeze);
  // The body may fall asleep once its speed stays under `linear` m/s and its turn rate under
  // `angular` radians/s for a while; a sleeping body costs nothing until something wakes it.
  float sleepLinearThreshold() const { return sleepLinear_; }
  float sleepAngularThreshold() const { return sleepAngular_; }
  void setSleepThresholds(float linear, float angular);  // each >= 0

  // World-space velocity (m/s) and angular velocity (radians/s). Set before the body is in the
  // world, they are its starting values.
  glm::vec3 velocity() const;
  void setVelocity(const glm::vec3& velocity);
  glm::vec3 angularVelocity() const;
  void setAngularVelocity(const glm::vec3& velocity);

  // Forces act on the next step; impulses and velocity changes at once. Kinematic bodies
  // ignore them; a body that is not live ignores them with a warning.
  void addForce(const glm::vec3& force, ForceMode mode = ForceMode::Force);
  void addRelativeForce(const glm::vec3& localForce, ForceMode mode = ForceMode::Force);
  void addForceAtPosition(const glm::vec3& force, const glm::vec3& worldPoint,
                          ForceMode mode = ForceMode::Force);
  void addTorque(const glm::vec3& torque, ForceMode mode = ForceMode::Force);
  void addRelativeTorque(const glm::vec3& localTorque, ForceMode mode = ForceMode::Force);

  bool isSleeping() const;
  void wakeUp();

  // Colliders that make up the body, and trigger colliders riding on it.
  const std::vector<Collider*>& solidColliders() const { return solids_; }
  const std::vector<Collider*>& ridingTriggers() const { return riders_; }

  static void describe(FieldTable<Rigidbody>& f);

 private:
  friend class PhysicsWorldImpl;
  friend class Collider;

  // The simulation's side of the body (rigidbody_parts.h, inside the physics layer).
  struct Parts;

  void forgetWorld();
  void leaveWorld(bool returnColliders);
  BodyKind kind() const;
  void addSolid(Collider& c);
  void addRider(Collider& c);
  // A collider left the body or changed its shape: the body leaves the simulation at once and
  // is rebuilt before the next query or step.
  void removeCollider(Collider& c);
  void collidersChanged();
  void rebuild();
  void applySettings();
  void applyMass();
  void syncFromTransform();
  void syncRiders();
  Collider* colliderAt(int childIndex) const;
  bool canPush(const char* what);
  // Colliders that should belong to this body, in hierarchy order.
  void gatherColliders(std::vector<Collider*>& out) const;

  float mass_ = 1.0f;
  bool kinematic_ = false;
  bool useGravity_ = true;
  float drag_ = 0.0f;
  float angularDrag_ = 0.05f;
  bool freezeRotation_ = false;
  float sleepLinear_ = 0.8f;
  float sleepAngular_ = 1.0f;

  PhysicsWorldImpl* world_ = nullptr;
  std::unique_ptr<Parts> parts_;
  std::vector<Collider*> solids_;
  std::vector<Collider*> riders_;
  glm::vec3 startVelocity_{0.0f};
  glm::vec3 startAngularVelocity_{0.0f};
  int32_t recordIndex_ = -1;
  int32_t dynamicIndex_ = -1;
  bool inSimulation_ = false;
  bool rebuildQueued_ = false;
};

}  // namespace rh
