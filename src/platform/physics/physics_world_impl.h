#pragma once
// The private side of PhysicsWorld, for the physics layer's own files only: the Bullet world
// and the bookkeeping that ties its collision objects to colliders and rigidbodies. The public
// header (physics_world.h) describes what each part does; nothing here is visible outside the
// layer, so no other layer compiles against Bullet.

#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <vector>

#include "platform/engine/handle.h"
#include "platform/math/ray.h"
#include "platform/physics/pair_tracker.h"
#include "platform/physics/physics_types.h"

namespace rh {

class Component;
class Transform;
class Collider;
class Rigidbody;
class QueryBroadphase;

// What kind of collision object Bullet holds for a collider or a rigidbody.
enum class BodyKind : uint8_t {
  Static,         // a collider with no rigidbody: moved only by its transform
  StaticTrigger,  // a trigger collider with no rigidbody
  MovingTrigger,  // a trigger collider that rides on a rigidbody
  Character,      // a character mover's capsule
  Kinematic,      // a kinematic rigidbody
  Dynamic,        // a simulated rigidbody
};

class PhysicsWorldImpl {
 public:
  PhysicsWorldImpl();
  ~PhysicsWorldImpl();
  PhysicsWorldImpl(const PhysicsWorldImpl&) = delete;
  PhysicsWorldImpl& operator=(const PhysicsWorldImpl&) = delete;

  // PhysicsWorld's public calls, one for one.
  void setGravity(const glm::vec3& gravity);
  glm::vec3 gravity() const;
  bool raycast(const Ray& ray, float maxDistance, RaycastHit& hit, uint32_t layerMask,
               TriggerMode triggers);
  int raycastAll(const Ray& ray, float maxDistance, std::vector<RaycastHit>& hits,
                 uint32_t layerMask, TriggerMode triggers);
  bool sphereCast(const Ray& ray, float radius, float maxDistance, RaycastHit& hit,
                  uint32_t layerMask, TriggerMode triggers);
  void syncTransforms();
  void step(double seconds);
  int simulatedObjectCount() const;
  void flushRebuilds();

  btDiscreteDynamicsWorld& bullet() { return *world_; }

  // The component a Bullet object belongs to, and the collider a hit on it (with the compound
  // child or mesh part Bullet reports) stands for.
  static Component* ownerOf(const btCollisionObject* object);
  static Collider* colliderOf(const btCollisionObject* object, int childIndex);

  // Every collision object the world tracks for transform syncing.
  struct BodyRecord {
    btCollisionObject* object = nullptr;
    Transform* transform = nullptr;
    Component* owner = nullptr;     // a Collider, or a Rigidbody for Kinematic and Dynamic
    int32_t* ownerIndex = nullptr;  // the owner's copy of this record's index
    BodyKind kind = BodyKind::Static;
  };
  // Simulated bodies: velocities before the step (for contact speeds) and pose write-back.
  struct DynamicRecord {
    btRigidBody* body = nullptr;
    Rigidbody* owner = nullptr;
    Transform* transform = nullptr;
    btVector3 linearBefore{0, 0, 0};
    btVector3 angularBefore{0, 0, 0};
    bool wasActive = true;
  };
  // A collider in the world. Slots key the touching pairs; serials tell reused slots apart.
  struct ColliderSlot {
    Collider* collider = nullptr;
    uint32_t serial = 0;
    uint32_t touching = 0;  // pairs it is part of
  };
  struct SlotRef {
    uint32_t slot = 0;
    uint32_t serial = 0;
  };
  enum class PairEventKind : uint8_t { ContactBegin, TriggerEnter, TriggerExit };
  struct PairEvent {
    PairEventKind kind = PairEventKind::ContactBegin;
    SlotRef a, b;
    Ref<Collider> refA, refB;
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f};            // from b towards a
    glm::vec3 relativeVelocity{0.0f};  // b's velocity relative to a's
    float separation = 0.0f;
    float impulse = 0.0f;
  };

  // Collider membership (Collider calls these).
  void enterCollider(Collider& c);
  // `notify` sends trigger exits for the triggers it was in (off while the engine tears down).
  void leaveCollider(Collider& c, bool notify);
  Collider* liveCollider(const SlotRef& ref, const Ref<Collider>& handle) const;

  // Body records and the simulation.
  void addRecord(btCollisionObject* object, Transform& transform, Component& owner,
                 int32_t& ownerIndex, BodyKind kind);
  void removeRecord(int32_t& ownerIndex);
  void addToSimulation(btCollisionObject* object, BodyKind kind);
  void removeFromSimulation(btCollisionObject* object);
  void addDynamic(Rigidbody& owner);
  void removeDynamic(Rigidbody& owner);
  void queueRebuild(Rigidbody& body);
  void cancelRebuild(Rigidbody& body);

  void rayTest(const btVector3& from, const btVector3& to,
               btCollisionWorld::RayResultCallback& result);
  // Bullet's convex sweep; over the query trees with pruning unless exact tests are off.
  void convexSweep(const btConvexShape& shape, const btTransform& from, const btTransform& to,
                   btCollisionWorld::ConvexResultCallback& result);
  // True when stepping Bullet now would change nothing (see simulatedStepCount()).
  bool restingStep() const;

  glm::vec3 velocityAt(const btCollisionObject* object, const btVector3& point) const;
  static int32_t slotOf(const btCollisionObject* object, int childIndex);

  // The step's phases.
  void captureVelocities();
  void writeBackPoses();
  void collectPairs();
  void dispatchEvents();
  void deliverContact(Collider& self, const Contact& contact);
  void deliverTrigger(Collider& self, Collider& other, bool enter);

  std::unique_ptr<btDefaultCollisionConfiguration> config_;
  std::unique_ptr<btCollisionDispatcher> dispatcher_;
  std::unique_ptr<QueryBroadphase> broadphase_;
  std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
  std::unique_ptr<btDiscreteDynamicsWorld> world_;

  std::vector<BodyRecord> records_;
  std::vector<const Transform*> watched_;  // records_[i].transform, packed for the per-step scan
  std::vector<DynamicRecord> dynamics_;
  std::vector<ColliderSlot> slots_;
  std::vector<uint32_t> freeSlots_;
  uint32_t nextSerial_ = 1;
  size_t colliderCount_ = 0;
  std::vector<Rigidbody*> rebuilds_;
  std::vector<int32_t> moved_;
  // Bumped by every watched transform that goes from synced to changed (see Transform);
  // a sync with the count where the last one left it has nothing to do.
  uint64_t watchedChanges_ = 0;
  uint64_t changesSynced_ = 0;
  PairTracker pairs_;
  std::vector<PairEvent> events_;
  uint64_t stepCount_ = 0;
  uint64_t simulatedStepCount_ = 0;
  bool exactRayTests_ = true;
  // Something in the simulation changed since Bullet last stepped (a move, an object added or
  // removed, new gravity or body settings).
  bool changedSinceStep_ = true;
  int movingStandalones_ = 0;  // characters and triggers riding on bodies: never at rest
};

}  // namespace rh
