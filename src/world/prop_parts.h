#pragma once
// Small steps the breakable props share: switching off an object's look and collision,
// randomising a sound's pitch, and sending prepared chunk pieces flying.

#include <vector>

#include "platform/engine/handle.h"

namespace rh {
class SceneObject;
}  // namespace rh

namespace game {

// Disables the object's renderer (mesh or skinned) and its colliders, so it is neither seen nor
// hit again.
void disableLookAndCollision(rh::SceneObject& object);
// Makes the object's rigidbody kinematic, if it has one.
void freezeBody(rh::SceneObject& object);
// Sets the pitch of the object's sound source to a random value in [low, high]; no source: no-op.
void randomisePitch(rh::SceneObject& object, float low, float high);
// True when the object has a renderer (mesh or skinned) and it is switched off.
bool rendererDisabled(const rh::SceneObject& object);

// Activates each chunk and pushes it: a force of (0, 0, -explosionForce) in the chunk's own axes,
// then torques of (0, 0, -rotation * r1) and (-rotation * r2, 0, 0), also in its own axes, with
// r1 and r2 drawn separately from [-5, 5]. Unset chunks are skipped; chunks without a rigidbody
// are activated and logged. `owner` names the prop in log lines.
void releaseChunks(const std::vector<rh::ObjectRef>& chunks, float explosionForce,
                   float chunksRotation, const rh::SceneObject& owner);

}  // namespace game
