#pragma once
// A rigidbody's simulation objects, for the physics layer's own files only.

#include <btBulletDynamicsCommon.h>

#include <memory>

#include "platform/physics/rigidbody.h"

namespace rh {

struct Rigidbody::Parts {
  std::unique_ptr<btRigidBody> body;  // made when the body first becomes live
  // The body's shape when it has several colliders, or one off the body's origin.
  std::unique_ptr<btCompoundShape> compound;
  btEmptyShape emptyShape;  // the shape while it has no colliders
};

}  // namespace rh
