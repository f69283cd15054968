/*
 * Keeps a local position, rotation and scale per transform and derives the world values from them
 * through the chain of parents. The local setters store their value and call markDirty, which
 * invalidates the cached matrices of the subtree and reports the change to a watcher; the world
 * setters convert into the parent's space and then use the local ones. localToWorld rebuilds a
 * matrix only when asked, parents first, while rotation and lossyScale walk up the parents on each
 * call. setParent edits both ends of a link together, so a child stands once in its parent's list.
 */
#include "platform/engine/transform.h"

#include <algorithm>

#include "platform/engine/scene_object.h"
#include "platform/math/mathx.h"

namespace rh {

// The counter rises only on the step from synced to changed, so ten moves between two clearChanged
// calls count once. The walk does not stop at a child whose matrix is already dirty: clearChanged
// may have reset that child's flag since, and it must be reported again.
void Transform::markDirty() {
  worldDirty_ = true;
  if (!changed_ && changeCounter_) ++*changeCounter_;
  changed_ = true;
  for (Transform* c : children_) c->markDirty();
}

void Transform::addChangeWatcher(uint64_t& counter) {
  ++changeWatchers_;
  changeCounter_ = &counter;
  // Changed before the watch began: the watcher's next look must see it.
  if (changed_) ++counter;
}

// The counter is let go only when the last watcher leaves. The test for zero keeps a surplus
// remove from wrapping the unsigned count.
void Transform::removeChangeWatcher() {
  if (changeWatchers_ > 0 && --changeWatchers_ == 0) changeCounter_ = nullptr;
}

void Transform::setLocalPosition(const glm::vec3& p) {
  localPosition_ = p;
  markDirty();
}

void Transform::setLocalRotation(const glm::quat& q) {
  // Normalized here because products of quaternions drift from unit length, and the matrix
  // conversion in localToWorld assumes a unit quaternion.
  localRotation_ = glm::normalize(q);
  markDirty();
}

void Transform::setLocalScale(const glm::vec3& s) {
  localScale_ = s;
  markDirty();
}

glm::vec3 Transform::localEulerAngles() const {
  return quatToEulerDegrees(localRotation_);
}

void Transform::setLocalEulerAngles(const glm::vec3& degrees) {
  setLocalRotation(eulerDegreesToQuat(degrees));
}

const glm::mat4& Transform::localToWorld() const {
  if (worldDirty_) {
    // Read from right to left: scale, then rotate, then move. With scale 2 and position x = 5, the
    // local point x = 1 lands at 7; the reverse order would give 12.
    glm::mat4 local = glm::translate(glm::mat4(1.0f), localPosition_) *
                      glm::mat4_cast(localRotation_) * glm::scale(glm::mat4(1.0f), localScale_);
    world_ = parent_ ? parent_->localToWorld() * local : local;
    worldDirty_ = false;
  }
  return world_;
}

// Needs only the parent's matrix, so the transform's own matrix can stay dirty.
glm::vec3 Transform::position() const {
  return parent_ ? glm::vec3(parent_->localToWorld() * glm::vec4(localPosition_, 1.0f))
                 : localPosition_;
}

glm::quat Transform::rotation() const {
  return parent_ ? glm::normalize(parent_->rotation() * localRotation_) : localRotation_;
}

void Transform::setPosition(const glm::vec3& p) {
  setLocalPosition(parent_ ? parent_->inverseTransformPoint(p) : p);
}

void Transform::setRotation(const glm::quat& q) {
  setLocalRotation(parent_ ? glm::inverse(parent_->rotation()) * q : q);
}

// Each conversion depends on the parent alone, so neither call disturbs the other's result.
void Transform::setPositionAndRotation(const glm::vec3& p, const glm::quat& q) {
  setPosition(p);
  setRotation(q);
}

glm::vec3 Transform::eulerAngles() const {
  return quatToEulerDegrees(rotation());
}

void Transform::setEulerAngles(const glm::vec3& degrees) {
  setRotation(eulerDegreesToQuat(degrees));
}

// Multiplies axis by axis and ignores rotation, so it is only approximate below a rotated parent
// with unequal scales.
glm::vec3 Transform::lossyScale() const {
  return parent_ ? parent_->lossyScale() * localScale_ : localScale_;
}

// A Self offset is rotated but not scaled: (0, 0, 1) moves one world unit even on an object of
// scale 3.
void Transform::translate(const glm::vec3& offset, Space space) {
  setPosition(position() + (space == Space::Self ? rotation() * offset : offset));
}

void Transform::rotate(const glm::vec3& eulerDegrees, Space space) {
  const glm::quat delta = eulerDegreesToQuat(eulerDegrees);
  // Multiplying the delta on the right turns about the object's own axes, on the left about the
  // world's.
  if (space == Space::Self) {
    setLocalRotation(localRotation_ * delta);
  } else {
    setRotation(delta * rotation());
  }
}

void Transform::rotate(const glm::vec3& axis, float degrees, Space space) {
  // The limit is on the squared length, so an axis shorter than about 1e-6 leaves the rotation
  // alone instead of being normalized into NaN.
  if (glm::dot(axis, axis) < 1e-12f) return;
  const glm::quat delta = glm::angleAxis(glm::radians(degrees), glm::normalize(axis));
  if (space == Space::Self) {
    setLocalRotation(localRotation_ * delta);
  } else {
    setRotation(delta * rotation());
  }
}

void Transform::lookAt(const glm::vec3& worldTarget, const glm::vec3& worldUp) {
  const glm::vec3 dir = worldTarget - position();
  if (glm::dot(dir, dir) < 1e-12f) return;
  // quatLookAtLH builds a rotation whose +Z points along dir, matching our forward axis.
  setRotation(glm::quatLookAtLH(glm::normalize(dir), worldUp));
}

glm::vec3 Transform::transformPoint(const glm::vec3& p) const {
  return glm::vec3(localToWorld() * glm::vec4(p, 1.0f));
}

glm::vec3 Transform::inverseTransformPoint(const glm::vec3& p) const {
  return glm::vec3(glm::inverse(localToWorld()) * glm::vec4(p, 1.0f));
}

void Transform::setParent(Transform* parent, bool keepWorld) {
  if (parent == parent_) return;
  // Refuse cycles: a transform cannot become a child of its own descendant.
  for (Transform* p = parent; p; p = p->parent_) {
    if (p == this) return;
  }
  // Taken before relinking, because these getters go through parent_.
  const glm::vec3 worldPos = position();
  const glm::quat worldRot = rotation();
  const glm::vec3 worldScale = lossyScale();
  if (parent_) {
    auto& sibs = parent_->children_;
    sibs.erase(std::remove(sibs.begin(), sibs.end(), this), sibs.end());
  }
  parent_ = parent;
  if (parent_) parent_->children_.push_back(this);
  if (keepWorld) {
    localPosition_ = parent_ ? parent_->inverseTransformPoint(worldPos) : worldPos;
    localRotation_ =
        parent_ ? glm::normalize(glm::inverse(parent_->rotation()) * worldRot) : worldRot;
    // Divides out the parent's scale per axis: world scale 6 under a parent of scale 2 becomes
    // local 3. An axis where the parent's scale is zero keeps the world value, which avoids a
    // division by zero.
    const glm::vec3 ps = parent_ ? parent_->lossyScale() : glm::vec3(1.0f);
    localScale_ = glm::vec3(ps.x != 0 ? worldScale.x / ps.x : worldScale.x,
                            ps.y != 0 ? worldScale.y / ps.y : worldScale.y,
                            ps.z != 0 ? worldScale.z / ps.z : worldScale.z);
  }
  // Needed without keepWorld too, since the same local values now mean another world pose. The
  // owner is told last, when links and values agree.
  markDirty();
  owner_->onParentChanged();
}

// Descends one name per round: "a/b" finds child a, then b below it. Among children of the same
// name the first in order wins. An empty path gives this transform itself, and "a/" gives the same
// result as "a".
Transform* Transform::find(std::string_view path) const {
  const Transform* at = this;
  while (!path.empty()) {
    const size_t slash = path.find('/');
    const std::string_view part = path.substr(0, slash);
    const Transform* next = nullptr;
    for (Transform* c : at->children_) {
      if (c->owner_->name() == part) {
        next = c;
        break;
      }
    }
    if (!next) return nullptr;
    at = next;
    if (slash == std::string_view::npos) break;
    path.remove_prefix(slash + 1);
  }
  return const_cast<Transform*>(at);
}

// Counts a transform as a child of itself.
bool Transform::isChildOf(const Transform& ancestor) const {
  for (const Transform* p = this; p; p = p->parent_) {
    if (p == &ancestor) return true;
  }
  return false;
}

Transform& Transform::root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return *t;
}

size_t Transform::siblingIndex() const {
  if (!parent_) return 0;
  auto& sibs = parent_->children_;
  return static_cast<size_t>(std::find(sibs.begin(), sibs.end(), this) - sibs.begin());
}

// The index applies to the list after this transform is taken out: in A, B, C, moving A to 1 gives
// B, A, C. Larger values mean last. World poses do not depend on sibling order, so nothing is
// marked dirty.
void Transform::setSiblingIndex(size_t index) {
  if (!parent_) return;
  auto& sibs = parent_->children_;
  sibs.erase(std::remove(sibs.begin(), sibs.end(), this), sibs.end());
  index = std::min(index, sibs.size());
  sibs.insert(sibs.begin() + static_cast<std::ptrdiff_t>(index), this);
}

}  // namespace rh
