#pragma once
// Constants shared by the physics layer's own files.

namespace rh {

// btCollisionObject user index: which kind of component its user pointer names.
inline constexpr int kOwnerCollider = 0;
inline constexpr int kOwnerRigidbody = 1;

// Collision groups. Bullet pairs two objects only when each one's group is in the other's mask.
// Statics never pair with statics; characters find walls with their own sweeps, so they pair
// only with what they push or pass through. Queries read trigger-ness from the group too.
inline constexpr int kGroupDynamic = 1;
inline constexpr int kGroupStatic = 2;
inline constexpr int kGroupKinematic = 4;
inline constexpr int kGroupTrigger = 8;
inline constexpr int kGroupMovingTrigger = 16;
inline constexpr int kGroupCharacter = 32;

// A pair starts touching once its shapes are this close (metres); it stops when Bullet drops
// the last contact point, which happens a little further apart. The gap keeps resting contacts
// from flickering between touching and not.
inline constexpr float kTouchSlop = 0.005f;

}  // namespace rh
