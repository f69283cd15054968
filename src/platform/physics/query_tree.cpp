#include "platform/physics/query_tree.h"

#include <algorithm>

namespace rh {
namespace {

constexpr int kLeafSize = 4;
// Refitted boxes grow as objects wander; past this many refits the tree is built again.
constexpr int kRefitsPerBuild = 64;

}  // namespace

void QueryTree::setObjects(std::vector<btCollisionObject*> objects) {
  objects_ = std::move(objects);
  built_ = false;
}

void QueryTree::refresh() {
  if (!built_ || (moved_ && refitsSinceBuild_ >= kRefitsPerBuild)) {
    build();
  } else if (moved_) {
    refit();
  }
  moved_ = false;
}

void QueryTree::build() {
  built_ = true;
  refitsSinceBuild_ = 0;
  nodes_.clear();
  if (objects_.empty()) return;
  // The build sorts an index list, then puts the objects in leaf order once at the end. The
  // scratch lists keep their capacity, so later builds of a similar set do not allocate.
  const int n = static_cast<int>(objects_.size());
  centres_.resize(objects_.size());
  order_.resize(objects_.size());
  for (int i = 0; i < n; ++i) {
    const btBroadphaseProxy* p = objects_[i]->getBroadphaseHandle();
    centres_[i] = (p->m_aabbMin + p->m_aabbMax) * btScalar(0.5);
    order_[i] = i;
  }
  nodes_.reserve(2 * objects_.size() / kLeafSize + 2);
  buildRange(0, n);
  sorted_.resize(objects_.size());
  for (int i = 0; i < n; ++i) sorted_[i] = objects_[order_[i]];
  objects_.swap(sorted_);
}

int QueryTree::buildRange(int begin, int end) {
  const int index = static_cast<int>(nodes_.size());
  nodes_.push_back({});
  btVector3 min(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT);
  btVector3 max = -min;
  btVector3 cmin = min;
  btVector3 cmax = max;
  for (int i = begin; i < end; ++i) {
    const btBroadphaseProxy* p = objects_[order_[i]]->getBroadphaseHandle();
    min.setMin(p->m_aabbMin);
    max.setMax(p->m_aabbMax);
    cmin.setMin(centres_[order_[i]]);
    cmax.setMax(centres_[order_[i]]);
  }
  nodes_[index].min = min;
  nodes_[index].max = max;
  if (end - begin <= kLeafSize) {
    nodes_[index].first = begin;
    nodes_[index].count = end - begin;
    return index;
  }
  const int axis = (cmax - cmin).maxAxis();
  const int mid = begin + (end - begin) / 2;
  std::nth_element(order_.begin() + begin, order_.begin() + mid, order_.begin() + end,
                   [&](int a, int b) { return centres_[a][axis] < centres_[b][axis]; });
  buildRange(begin, mid);
  const int right = buildRange(mid, end);
  nodes_[index].first = right;
  nodes_[index].count = 0;
  return index;
}

void QueryTree::refit() {
  ++refitsSinceBuild_;
  // Children come after their parent, so one backwards pass sees every child first.
  for (int n = static_cast<int>(nodes_.size()) - 1; n >= 0; --n) {
    Node& node = nodes_[n];
    if (node.count > 0) {
      node.min.setValue(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT);
      node.max = -node.min;
      for (int i = node.first; i < node.first + node.count; ++i) {
        const btBroadphaseProxy* p = objects_[i]->getBroadphaseHandle();
        node.min.setMin(p->m_aabbMin);
        node.max.setMax(p->m_aabbMax);
      }
    } else {
      const Node& left = nodes_[n + 1];
      const Node& right = nodes_[node.first];
      node.min = left.min;
      node.min.setMin(right.min);
      node.max = left.max;
      node.max.setMax(right.max);
    }
  }
}

}  // namespace rh
