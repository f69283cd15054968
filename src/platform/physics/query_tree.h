#pragma once
// A bounding-volume tree over a set of Bullet collision objects, for ray queries. Built from
// the bounds Bullet keeps in each object's broadphase proxy; refitted in place when objects
// move and rebuilt when the set changes (or after many refits, once the boxes have drifted).
//
// Two of these serve the world's ray casts: one for static colliders, which rarely change, and
// one for everything that moves, so a crowd of moving bodies never costs a walk over the
// statics' bounds and a level of statics is never rebuilt because something moved.

#include <btBulletDynamicsCommon.h>

#include <utility>
#include <vector>

namespace rh {

class QueryTree {
 public:
  // The set of objects changed: rebuild before the next query.
  void setObjects(std::vector<btCollisionObject*> objects);
  // Some object's bounds changed: refit before the next query.
  void markMoved() { moved_ = true; }

  // Visits every object whose bounds the segment from + dir * t, t in [0, maxT()], crosses, in
  // no particular order; `maxT` is read again as the walk goes, so a closest-hit query prunes.
  // `castMin` and `castMax` are the bounds of a shape swept along the segment, relative to its
  // centre (zero for a ray): each box is grown by them.
  template <class MaxT, class Visit>
  void raycast(const btVector3& from, const btVector3& dir, const btVector3& castMin,
               const btVector3& castMax, MaxT&& maxT, Visit&& visit);

  size_t size() const { return objects_.size(); }

 private:
  struct Node {
    btVector3 min;
    btVector3 max;
    int first = 0;  // leaves: first object; inner nodes: the right child (left is next)
    int count = 0;  // objects in a leaf; 0 for an inner node
  };
  // An object's bounds as of the last build or refit, kept beside the tree so a walk reads
  // one packed list instead of every candidate's broadphase proxy.
  struct Box {
    btVector3 min;
    btVector3 max;
  };

  void refresh();
  void build();
  int buildRange(int begin, int end);
  void refit();
  void copyBoxes();

  std::vector<btCollisionObject*> objects_;  // tree leaves' objects, then the oversized ones
  std::vector<Box> boxes_;                   // objects_[i]'s bounds
  int treeCount_ = 0;                        // objects in the tree; the rest are oversized
  std::vector<Node> nodes_;
  std::vector<btVector3> centres_;  // scratch for the build
  std::vector<int> order_;
  std::vector<btScalar> widths_;
  std::vector<btCollisionObject*> sorted_;
  bool built_ = false;
  bool moved_ = false;
  int refitsSinceBuild_ = 0;
};

// Slab test of the segment from + dir * t, t in [0, t1], against a box (the direction given
// by its component-wise inverse). Vector operations, one branch.
// `enter` is where the segment enters the box (0 when it starts inside).
[[gnu::always_inline]] inline bool crossesBox(const btVector3& from, const btVector3& inv,
                                              const btVector3& min, const btVector3& max,
                                              btScalar t1, btScalar& enter) {
  btVector3 near = (min - from) * inv;
  btVector3 far = (max - from) * inv;
  const btVector3 lo = near;
  near.setMin(far);
  far.setMax(lo);
  enter = std::max(std::max(near.x(), near.y()), std::max(near.z(), btScalar(0)));
  const btScalar exit = std::min(std::min(far.x(), far.y()), std::min(far.z(), t1));
  return enter <= exit;
}

template <class MaxT, class Visit>
void QueryTree::raycast(const btVector3& from, const btVector3& dir, const btVector3& castMin,
                        const btVector3& castMax, MaxT&& maxT, Visit&& visit) {
  refresh();
  btVector3 inv;
  for (int i = 0; i < 3; ++i) {
    inv[i] = dir[i] == btScalar(0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1) / dir[i];
  }
  btScalar enter = 0;
  // A ground plane or a level-sized box would stretch every box above it; they stand apart.
  for (size_t i = static_cast<size_t>(treeCount_); i < objects_.size(); ++i) {
    if (crossesBox(from, inv, boxes_[i].min - castMax, boxes_[i].max - castMin, maxT(), enter)) {
      visit(objects_[i]);
    }
  }
  if (nodes_.empty()) return;
  // Nearer child first, so a closest-hit query finds its hit early and prunes the rest. The
  // build splits at the median, so the depth stays near log2(size) and 64 entries are plenty.
  struct Entry {
    int node;
    btScalar enter;
  };
  Entry stack[64];
  int top = 0;
  if (!crossesBox(from, inv, nodes_[0].min - castMax, nodes_[0].max - castMin, maxT(), enter)) {
    return;
  }
  stack[top++] = {0, enter};
  while (top > 0) {
    const Entry entry = stack[--top];
    if (entry.enter > maxT()) continue;
    const Node& node = nodes_[entry.node];
    if (node.count > 0) {
      for (int i = node.first; i < node.first + node.count; ++i) {
        if (crossesBox(from, inv, boxes_[i].min - castMax, boxes_[i].max - castMin, maxT(),
                       enter)) {
          visit(objects_[i]);
        }
      }
      continue;
    }
    const int left = entry.node + 1;
    const int right = node.first;
    btScalar enterLeft = 0;
    btScalar enterRight = 0;
    const btScalar limit = maxT();
    const bool hitLeft = crossesBox(from, inv, nodes_[left].min - castMax,
                                    nodes_[left].max - castMin, limit, enterLeft);
    const bool hitRight = crossesBox(from, inv, nodes_[right].min - castMax,
                                     nodes_[right].max - castMin, limit, enterRight);
    if (hitLeft && hitRight) {
      const bool leftFirst = enterLeft <= enterRight;
      stack[top++] = leftFirst ? Entry{right, enterRight} : Entry{left, enterLeft};
      stack[top++] = leftFirst ? Entry{left, enterLeft} : Entry{right, enterRight};
    } else if (hitLeft) {
      stack[top++] = {left, enterLeft};
    } else if (hitRight) {
      stack[top++] = {right, enterRight};
    }
  }
}

}  // namespace rh
