// Contact and trigger reporting: after each step the touching pairs are read from Bullet's
// contact manifolds, compared with the previous step, and the changes are delivered to the
// components of both objects.

#include "platform/engine/scene_object.h"
#include "platform/physics/bullet_math.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_internal.h"
#include "platform/physics/physics_world_impl.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/rigidbody_parts.h"

namespace rh {

glm::vec3 PhysicsWorldImpl::velocityAt(const btCollisionObject* object,
                                       const btVector3& point) const {
  Component* owner = ownerOf(object);
  if (object->getUserIndex() != kOwnerRigidbody) {
    return static_cast<Collider*>(owner)->surfaceVelocity();
  }
  const auto* rb = static_cast<Rigidbody*>(owner);
  const btRigidBody& body = *rb->parts_->body;
  btVector3 linear = body.getLinearVelocity();
  btVector3 angular = body.getAngularVelocity();
  if (rb->dynamicIndex_ >= 0) {
    // The solver has already stopped the bodies; the speed they hit with is the one before.
    const DynamicRecord& d = dynamics_[rb->dynamicIndex_];
    linear = d.linearBefore;
    angular = d.angularBefore;
  }
  return toGlm(linear + angular.cross(point - body.getCenterOfMassPosition()));
}

int32_t PhysicsWorldImpl::slotOf(const btCollisionObject* object, int childIndex) {
  // Bodies with one collider carry its slot; compound bodies look it up by child.
  const int slot = object->getUserIndex2();
  if (slot >= 0) return slot;
  const Collider* c = colliderOf(object, childIndex);
  return c ? static_cast<int32_t>(c->slot_) : -1;
}

void PhysicsWorldImpl::collectPairs() {
  events_.clear();
  pairs_.beginStep();
  const int count = dispatcher_->getNumManifolds();
  for (int i = 0; i < count; ++i) {
    const btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(i);
    const int points = m->getNumContacts();
    if (points == 0) continue;
    const btManifoldPoint& first = m->getContactPoint(0);
    const int32_t a = slotOf(m->getBody0(), first.m_index0);
    const int32_t b = slotOf(m->getBody1(), first.m_index1);
    if (a < 0 || b < 0 || a == b) continue;
    const uint64_t key = PairTracker::key(uint32_t(a), uint32_t(b));
    if (pairs_.refresh(key)) continue;  // still touching: nothing to report
    int deepest = 0;
    for (int p = 1; p < points; ++p) {
      if (m->getContactPoint(p).getDistance() < m->getContactPoint(deepest).getDistance()) {
        deepest = p;
      }
    }
    const btManifoldPoint& pt = m->getContactPoint(deepest);
    if (pt.getDistance() > kTouchSlop) continue;
    pairs_.insert(key);
    ColliderSlot& sa = slots_[a];
    ColliderSlot& sb = slots_[b];
    ++sa.touching;
    ++sb.touching;
    PairEvent e;
    e.kind = (sa.collider->isTrigger() || sb.collider->isTrigger()) ? PairEventKind::TriggerEnter
                                                                    : PairEventKind::ContactBegin;
    e.a = {uint32_t(a), sa.serial};
    e.b = {uint32_t(b), sb.serial};
    e.refA = sa.collider;
    e.refB = sb.collider;
    if (e.kind == PairEventKind::ContactBegin) {
      float impulse = 0.0f;
      for (int p = 0; p < points; ++p) impulse += m->getContactPoint(p).getAppliedImpulse();
      const btVector3 point = (pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f;
      e.point = toGlm(point);
      e.normal = toGlm(pt.m_normalWorldOnB);  // Bullet's normal points from B to A
      e.relativeVelocity = velocityAt(m->getBody1(), point) - velocityAt(m->getBody0(), point);
      e.separation = pt.getDistance();
      e.impulse = impulse;
    }
    events_.push_back(e);
  }

  pairs_.endStep([this](uint64_t key) {
    ColliderSlot& low = slots_[PairTracker::lowSlot(key)];
    ColliderSlot& high = slots_[PairTracker::highSlot(key)];
    if (low.touching > 0) --low.touching;
    if (high.touching > 0) --high.touching;
    if (!low.collider->isTrigger() && !high.collider->isTrigger()) return;
    PairEvent e;
    e.kind = PairEventKind::TriggerExit;
    e.a = {PairTracker::lowSlot(key), low.serial};
    e.b = {PairTracker::highSlot(key), high.serial};
    e.refA = low.collider;
    e.refB = high.collider;
    events_.push_back(e);
  });
}

void PhysicsWorldImpl::dispatchEvents() {
  // Callbacks may switch objects off (their colliders leave at once) or destroy them (they stay
  // until the frame ends but count as gone): every side is checked again before each call.
  for (size_t i = 0; i < events_.size(); ++i) {
    const PairEvent& e = events_[i];
    Collider* a = liveCollider(e.a, e.refA);
    Collider* b = liveCollider(e.b, e.refB);
    if (!a || !b) continue;
    if (e.kind == PairEventKind::ContactBegin) {
      Contact toA{a,       b,        ObjectRef(b->object()), e.relativeVelocity,
                  e.point, e.normal, e.separation,           e.impulse};
      deliverContact(*a, toA);
      a = liveCollider(e.a, e.refA);
      b = liveCollider(e.b, e.refB);
      if (!a || !b) continue;
      Contact toB{b,       a,         ObjectRef(a->object()), -e.relativeVelocity,
                  e.point, -e.normal, e.separation,           e.impulse};
      deliverContact(*b, toB);
    } else {
      const bool enter = e.kind == PairEventKind::TriggerEnter;
      deliverTrigger(*a, *b, enter);
      a = liveCollider(e.a, e.refA);
      b = liveCollider(e.b, e.refB);
      if (!a || !b) continue;
      deliverTrigger(*b, *a, enter);
    }
  }
  events_.clear();
}

void PhysicsWorldImpl::deliverContact(Collider& self, const Contact& contact) {
  SceneObject& o = self.object();
  // By index: a callback may add components to the object. An object being switched off is
  // told nothing, whichever of its components the switch has reached.
  for (size_t i = 0; i < o.components().size() && o.activeInHierarchy(); ++i) {
    Component* c = o.components()[i].get();
    if (c->isActiveAndEnabled() && !c->isDestroyed()) c->onContactBegin(contact);
  }
}

void PhysicsWorldImpl::deliverTrigger(Collider& self, Collider& other, bool enter) {
  SceneObject& o = self.object();
  for (size_t i = 0; i < o.components().size() && o.activeInHierarchy(); ++i) {
    Component* c = o.components()[i].get();
    if (!c->isActiveAndEnabled() || c->isDestroyed()) continue;
    if (enter) {
      c->onTriggerEnter(other);
    } else {
      c->onTriggerExit(other);
    }
  }
}

}  // namespace rh
