#pragma once
// A bounding-volume tree over a set of Bullet collision objects, for ray queries. Built from
// the bounds Bullet keeps in each object's broadphase proxy; refitted in place when objects
// move and rebuilt when the set changes (or after many refits, once the boxes have drifted).
//
// Two of these serve the world's ray casts: one for static colliders, which rarely change, and
// one for everything that moves, so a crowd of moving bodies never costs a walk over the
// statics' bounds and a level of statics is never rebuilt because something moved.

#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "platform/physics/lane_box_test.h"

namespace rh {

class QueryTree {
 public:
  // The set of objects changed: rebuild before the next query.
  void setObjects(std::vector<btCollisionObject*> objects);
  // Some object's bounds changed: refit before the next query.
  void markMoved() { moved_ = true; }

  // Visits every object whose bounds the segment from + dir * t, t in [0, maxT()], crosses,
  // nearest entry first; `maxT` is read again as the walk goes, so a closest-hit query prunes.
  // `castMin` and `castMax` are the bounds of a shape swept along the segment, relative to its
  // centre (zero for a ray): each box is grown by them.
  template <class MaxT, class Visit>
  void raycast(const btVector3& from, const btVector3& dir, const btVector3& castMin,
               const btVector3& castMax, MaxT&& maxT, Visit&& visit) {
    walk(from, inverseDirection(dir), castMin, castMax, maxT, visit);
  }
  // As raycast with the direction given by inverseDirection(dir), so a query over several
  // trees divides once.
  template <class MaxT, class Visit>
  void walk(const btVector3& from, const btVector3& inv, const btVector3& castMin,
            const btVector3& castMax, MaxT&& maxT, Visit&& visit);
  static btVector3 inverseDirection(const btVector3& dir) {
    btVector3 inv;
    for (int i = 0; i < 3; ++i) {
      inv[i] = dir[i] == btScalar(0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1) / dir[i];
    }
    return inv;
  }

  size_t size() const { return objects_.size(); }

 private:
  // The build makes a binary tree (one object per leaf), then folds every two levels of it
  // into one node of four children, whose boxes sit side by side so one test checks all four.
  struct BuildNode {
    btVector3 min;
    btVector3 max;
    int right = -1;   // inner nodes: the right child (the left one is next)
    int object = -1;  // leaves: the object
  };
  struct WideNode {
    Lanes4 box;
    int32_t child[4] = {0, 0, 0, 0};  // >= 0: a node; < 0: ~(an object's index)
    int32_t count = 0;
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
  int fold(int buildNode);
  void refit();
  void copyBoxes();

  std::vector<btCollisionObject*> objects_;  // tree objects in leaf order, then the oversized
  std::vector<Box> boxes_;                   // objects_[i]'s bounds
  int treeCount_ = 0;                        // objects in the tree; the rest are oversized
  std::vector<WideNode> nodes_;              // children after their parent; the root first
  std::vector<BuildNode> buildNodes_;        // scratch for the build
  std::vector<btVector3> centres_;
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
void QueryTree::walk(const btVector3& from, const btVector3& inv, const btVector3& castMin,
                     const btVector3& castMax, MaxT&& maxT, Visit&& visit) {
  refresh();
  btScalar enter = 0;
  // A ground plane or a level-sized box would stretch every box above it; they stand apart.
  for (size_t i = static_cast<size_t>(treeCount_); i < objects_.size(); ++i) {
    if (crossesBox(from, inv, boxes_[i].min - castMax, boxes_[i].max - castMin, maxT(), enter)) {
      visit(objects_[i]);
    }
  }
  if (nodes_.empty()) return;
  const LaneRay ray(from, inv, castMin, castMax);
  // Nearest entry first, so a closest-hit query finds its hit early and prunes the rest. A
  // node pushes at most four entries, so the stack holds at most 3 per level plus one; the
  // build leaves a quarter of the objects or more on each side of every split, so even ten
  // billion objects stay under 42 levels.
  struct Entry {
    int32_t code;  // as WideNode::child
    btScalar enter;
  };
  Entry stack[128];
  int top = 0;
  stack[top++] = {0, 0};
  while (top > 0) {
    const Entry entry = stack[--top];
    if (entry.enter > maxT()) continue;
    if (entry.code < 0) {
      visit(objects_[~entry.code]);
      continue;
    }
    const WideNode& node = nodes_[entry.code];
    alignas(16) btScalar enters[4];
    unsigned hits = ray.crosses(node.box, maxT(), enters) & ((1u << node.count) - 1u);
    // Pushed farthest first, so the nearest comes off the stack next.
    Entry found[4];
    int n = 0;
    for (; hits; hits &= hits - 1) {
      const int lane = __builtin_ctz(hits);
      Entry e{node.child[lane], enters[lane]};
      int k = n++;
      for (; k > 0 && found[k - 1].enter < e.enter; --k) found[k] = found[k - 1];
      found[k] = e;
    }
    for (int k = 0; k < n; ++k) stack[top++] = found[k];
  }
}

}  // namespace rh
