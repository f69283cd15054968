#pragma once
// Position, rotation and scale of a scene object, relative to its parent.
//
// Axes: +X right, +Y up, +Z forward. Rotations are quaternions; Euler angles are in degrees and
// follow the convention of platform/math/mathx.h. The world matrix is cached and rebuilt on
// demand; any change marks the object and its descendants dirty.

#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string_view>
#include <vector>

namespace rh {

class SceneObject;

enum class Space { Self, World };

class Transform {
 public:
  explicit Transform(SceneObject& owner) : owner_(&owner) {}
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  SceneObject& object() const { return *owner_; }

  // Local values, relative to the parent.
  const glm::vec3& localPosition() const { return localPosition_; }
  const glm::quat& localRotation() const { return localRotation_; }
  const glm::vec3& localScale() const { return localScale_; }
  void setLocalPosition(const glm::vec3& p);
  void setLocalRotation(const glm::quat& q);
  void setLocalScale(const glm::vec3& s);
  glm::vec3 localEulerAngles() const;
  void setLocalEulerAngles(const glm::vec3& degrees);

  // World values.
  glm::vec3 position() const;
  glm::quat rotation() const;
  void setPosition(const glm::vec3& p);
  void setRotation(const glm::quat& q);
  void setPositionAndRotation(const glm::vec3& p, const glm::quat& q);
  glm::vec3 eulerAngles() const;
  void setEulerAngles(const glm::vec3& degrees);
  glm::vec3 lossyScale() const;

  glm::vec3 forward() const { return rotation() * glm::vec3(0, 0, 1); }
  glm::vec3 right() const { return rotation() * glm::vec3(1, 0, 0); }
  glm::vec3 up() const { return rotation() * glm::vec3(0, 1, 0); }

  void translate(const glm::vec3& offset, Space space = Space::Self);
  void rotate(const glm::vec3& eulerDegrees, Space space = Space::Self);
  void rotate(const glm::vec3& axis, float degrees, Space space = Space::Self);
  void lookAt(const glm::vec3& worldTarget, const glm::vec3& worldUp = glm::vec3(0, 1, 0));

  const glm::mat4& localToWorld() const;
  glm::mat4 worldToLocal() const { return glm::inverse(localToWorld()); }
  glm::vec3 transformPoint(const glm::vec3& p) const;
  glm::vec3 inverseTransformPoint(const glm::vec3& p) const;
  glm::vec3 transformDirection(const glm::vec3& d) const { return rotation() * d; }
  glm::vec3 inverseTransformDirection(const glm::vec3& d) const {
    return glm::inverse(rotation()) * d;
  }

  // Hierarchy.
  Transform* parent() const { return parent_; }
  // Reparents; with keepWorld the world position, rotation and (approximately) scale are kept.
  void setParent(Transform* parent, bool keepWorld = true);
  size_t childCount() const { return children_.size(); }
  Transform& child(size_t i) const { return *children_[i]; }
  const std::vector<Transform*>& children() const { return children_; }
  // A direct child by name, or a path of names separated by '/'.
  Transform* find(std::string_view path) const;
  bool isChildOf(const Transform& ancestor) const;
  Transform& root();
  size_t siblingIndex() const;
  void setSiblingIndex(size_t index);

  // Set whenever the world transform changes; the physics layer clears it after syncing.
  bool changedSinceSync() const { return changed_; }
  void clearChanged() { changed_ = false; }
  // A system that mirrors world poses elsewhere (physics) watches the transforms it mirrors:
  // each time a watched transform goes from synced to changed, the watcher's counter goes up,
  // so a step in which the counter stood still needs no visit to any of them. One counter per
  // transform; each add is matched by a remove (several records can share a transform).
  void addChangeWatcher(uint64_t& counter);
  void removeChangeWatcher();

 private:
  friend class Engine;
  void markDirty();

  SceneObject* owner_;
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  glm::vec3 localPosition_{0.0f};
  glm::quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 localScale_{1.0f};
  mutable glm::mat4 world_{1.0f};
  uint64_t* changeCounter_ = nullptr;
  uint32_t changeWatchers_ = 0;
  mutable bool worldDirty_ = true;
  bool changed_ = true;
};

}  // namespace rh
