#include "platform/physics/query_tree.h"

#include <algorithm>

namespace rh {
namespace {

constexpr int kLeafSize = 4;
// Refitted boxes grow as objects wander; past this many refits the tree is built again.
constexpr int kRefitsPerBuild = 64;
// Objects this many times wider than the median one (and wider than kOversizedMetres) are kept
// out of the tree: inside it they would widen every node on their way to the root.
constexpr btScalar kOversizedFactor = 16;
constexpr btScalar kOversizedMetres = 20;

btScalar widthOf(const btCollisionObject* object) {
  const btBroadphaseProxy* p = object->getBroadphaseHandle();
  const btVector3 extent = p->m_aabbMax - p->m_aabbMin;
  return extent[extent.maxAxis()];
}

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
  treeCount_ = 0;
  boxes_.clear();
  if (objects_.empty()) return;
  // Oversized objects go to the end of the list, outside the tree.
  widths_.resize(objects_.size());
  for (size_t i = 0; i < objects_.size(); ++i) widths_[i] = widthOf(objects_[i]);
  std::nth_element(widths_.begin(), widths_.begin() + widths_.size() / 2, widths_.end());
  const btScalar limit = std::max(kOversizedMetres, kOversizedFactor * widths_[widths_.size() / 2]);
  const auto oversized = std::partition(objects_.begin(), objects_.end(),
                                        [&](btCollisionObject* o) { return widthOf(o) <= limit; });
  treeCount_ = static_cast<int>(oversized - objects_.begin());
  if (treeCount_ == 0) {
    copyBoxes();
    return;
  }
  // The build sorts an index list, then puts the objects in leaf order once at the end. The
  // scratch lists keep their capacity, so later builds of a similar set do not allocate.
  const int n = treeCount_;
  centres_.resize(static_cast<size_t>(n));
  order_.resize(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    const btBroadphaseProxy* p = objects_[i]->getBroadphaseHandle();
    centres_[i] = (p->m_aabbMin + p->m_aabbMax) * btScalar(0.5);
    order_[i] = i;
  }
  nodes_.reserve(2 * static_cast<size_t>(n) / kLeafSize + 2);
  buildRange(0, n);
  sorted_.resize(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) sorted_[i] = objects_[order_[i]];
  std::copy(sorted_.begin(), sorted_.end(), objects_.begin());
  copyBoxes();
}

void QueryTree::copyBoxes() {
  boxes_.resize(objects_.size());
  for (size_t i = 0; i < objects_.size(); ++i) {
    const btBroadphaseProxy* p = objects_[i]->getBroadphaseHandle();
    boxes_[i] = {p->m_aabbMin, p->m_aabbMax};
  }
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
  copyBoxes();
  // Children come after their parent, so one backwards pass sees every child first.
  for (int n = static_cast<int>(nodes_.size()) - 1; n >= 0; --n) {
    Node& node = nodes_[n];
    if (node.count > 0) {
      node.min.setValue(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT);
      node.max = -node.min;
      for (int i = node.first; i < node.first + node.count; ++i) {
        node.min.setMin(boxes_[i].min);
        node.max.setMax(boxes_[i].max);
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
