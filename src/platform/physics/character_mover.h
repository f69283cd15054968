#pragma once
// A capsule character controller. move() slides the capsule along what it hits instead of
// passing through, climbs steps up to `stepOffset` and walkable slopes up to `slopeLimit`, and
// reports whether it ended on the ground. Moves happen when called (from game code, usually once
// per frame with gravity included in the motion), not in the physics step.
//
// The capsule always stands upright at the object's position plus `center` (scaled, in world
// axes). It is a kinematic object in the world: ray casts hit it, simulated bodies bump into it
// and triggers report it, but nothing moves it except move() and its transform.

#include <cstdint>

#include "platform/physics/collider.h"

namespace rh {

// Bits of CharacterMover::move()'s result: which side of the capsule touched something.
enum CollisionFlag : uint32_t {
  kCollidedSides = 1u << 0,
  kCollidedAbove = 1u << 1,
  kCollidedBelow = 1u << 2,
};

class CharacterMover final : public Collider {
 public:
  // Moves by `motion` (metres, world axes) with collision. Returns CollisionFlag bits.
  uint32_t move(const glm::vec3& motion);

  // Ended the last move standing on walkable ground.
  bool isGrounded() const { return grounded_; }
  // What the last move achieved, per second of the frame it ran in.
  const glm::vec3& velocity() const { return velocity_; }
  uint32_t collisionFlags() const { return flags_; }

  float height() const { return height_; }  // full height, caps included
  void setHeight(float height);
  float radius() const { return radius_; }
  void setRadius(float radius);
  float stepOffset() const { return stepOffset_; }  // tallest step climbed without jumping
  void setStepOffset(float offset);
  float slopeLimit() const { return slopeLimit_; }  // steepest walkable slope, degrees
  void setSlopeLimit(float degrees);
  float skinWidth() const { return skinWidth_; }  // gap kept between the capsule and surfaces
  void setSkinWidth(float width);
  uint32_t collisionMask() const { return collisionMask_; }  // layers that block the capsule
  void setCollisionMask(uint32_t mask) { collisionMask_ = mask; }

  static void describe(FieldTable<CharacterMover>& f) {
    f.property<glm::vec3>("center", &Collider::center, &Collider::setCenter);
    f.property<float>("height", &CharacterMover::height, &CharacterMover::setHeight);
    f.property<float>("radius", &CharacterMover::radius, &CharacterMover::setRadius);
    f.property<float>("stepOffset", &CharacterMover::stepOffset, &CharacterMover::setStepOffset);
    f.property<float>("slopeLimit", &CharacterMover::slopeLimit, &CharacterMover::setSlopeLimit);
    f.property<float>("skinWidth", &CharacterMover::skinWidth, &CharacterMover::setSkinWidth);
    f.property<uint32_t>("collisionMask", &CharacterMover::collisionMask,
                         &CharacterMover::setCollisionMask);
  }

 protected:
  ColliderShape describeShape(const glm::vec3& scale, bool convexOnly) override;
  bool isCharacter() const override { return true; }
  ColliderPose worldPose() const override;
  glm::vec3 surfaceVelocity() const override { return velocity_; }

 private:
  enum class Phase { Horizontal, Up, Down };
  struct Outcome {
    glm::vec3 position{0.0f};
    uint32_t flags = 0;
    bool grounded = false;
    bool landedOnSteep = false;
  };
  struct Hit {
    float distance = 0.0f;
    glm::vec3 normal{0.0f};
  };

  Outcome runMove(const glm::vec3& start, const glm::vec3& horizontal, float vertical,
                  bool stepUp) const;
  void slide(Outcome& o, const glm::vec3& motion, Phase phase, float probe) const;
  // The nearest blocking surface the capsule would reach moving `distance` along `dir`.
  bool sweep(const glm::vec3& from, const glm::vec3& dir, float distance, Hit& hit) const;
  // Pushes the capsule out of anything it overlaps (something moved into it, or it was placed
  // inside), a few rounds at most.
  void depenetrate(glm::vec3& position) const;
  void placeCapsule(const glm::vec3& position) const;
  glm::vec3 centerOffset() const;

  float height_ = 2.0f;
  float radius_ = 0.5f;
  float stepOffset_ = 0.3f;
  float slopeLimit_ = 45.0f;
  float skinWidth_ = 0.02f;
  uint32_t collisionMask_ = 0xFFFFFFFFu;

  bool grounded_ = false;
  glm::vec3 velocity_{0.0f};
  uint32_t flags_ = 0;
};

}  // namespace rh
