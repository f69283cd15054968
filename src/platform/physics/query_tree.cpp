#include "platform/physics/query_tree.h"

#include <algorithm>

namespace rh {
namespace {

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
  buildNodes_.clear();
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
  buildNodes_.reserve(2 * static_cast<size_t>(n));
  buildRange(0, n);
  sorted_.resize(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) sorted_[i] = objects_[order_[i]];
  std::copy(sorted_.begin(), sorted_.end(), objects_.begin());
  copyBoxes();
  nodes_.reserve(static_cast<size_t>(n) / 2 + 2);
  fold(0);
}

void QueryTree::copyBoxes() {
  boxes_.resize(objects_.size());
  for (size_t i = 0; i < objects_.size(); ++i) {
    const btBroadphaseProxy* p = objects_[i]->getBroadphaseHandle();
    boxes_[i] = {p->m_aabbMin, p->m_aabbMax};
  }
}

int QueryTree::buildRange(int begin, int end) {
  const int index = static_cast<int>(buildNodes_.size());
  buildNodes_.push_back({});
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
  buildNodes_[index].min = min;
  buildNodes_[index].max = max;
  if (end - begin == 1) {
    buildNodes_[index].object = begin;  // the leaf order: objects_ is sorted to match
    return index;
  }
  // Split at the middle of the centres' spread on its longest axis: a row of props or a stack
  // of crates is never cut in two, so siblings overlap little. Where that leaves one side
  // with under a quarter of the objects, split at the median instead, which keeps the depth
  // (and the walk's stack) bounded.
  const int axis = (cmax - cmin).maxAxis();
  const btScalar plane = (cmin[axis] + cmax[axis]) * btScalar(0.5);
  int mid = static_cast<int>(std::partition(order_.begin() + begin, order_.begin() + end,
                                            [&](int i) { return centres_[i][axis] < plane; }) -
                             order_.begin());
  const int quarter = (end - begin) / 4;
  if (mid - begin < std::max(quarter, 1) || end - mid < std::max(quarter, 1)) {
    mid = begin + (end - begin) / 2;
    std::nth_element(order_.begin() + begin, order_.begin() + mid, order_.begin() + end,
                     [&](int a, int b) { return centres_[a][axis] < centres_[b][axis]; });
  }
  buildRange(begin, mid);
  const int right = buildRange(mid, end);
  buildNodes_[index].right = right;
  return index;
}

int QueryTree::fold(int buildNode) {
  const int index = static_cast<int>(nodes_.size());
  nodes_.push_back({});
  // The node's four children are its binary node's grandchildren (or children, where those
  // are leaves already): two binary levels per wide one keep the walk's depth halved.
  int kids[4];
  int count = 0;
  const BuildNode& b = buildNodes_[buildNode];
  if (b.object >= 0) {
    kids[count++] = buildNode;  // a tree of one object
  } else {
    for (const int child : {buildNode + 1, b.right}) {
      const BuildNode& c = buildNodes_[child];
      if (c.object >= 0) {
        kids[count++] = child;
      } else {
        kids[count++] = child + 1;
        kids[count++] = c.right;
      }
    }
  }
  for (int k = 0; k < count; ++k) {
    const BuildNode& c = buildNodes_[kids[k]];
    const int32_t code = c.object >= 0 ? ~c.object : fold(kids[k]);
    WideNode& node = nodes_[index];  // fold() may have moved the list
    node.box.set(k, c.min, c.max);
    node.child[k] = code;
  }
  nodes_[index].count = count;
  return index;
}

void QueryTree::refit() {
  ++refitsSinceBuild_;
  copyBoxes();
  // Children come after their parent, so one backwards pass sees every child first.
  for (int n = static_cast<int>(nodes_.size()) - 1; n >= 0; --n) {
    WideNode& node = nodes_[n];
    for (int k = 0; k < node.count; ++k) {
      const int32_t code = node.child[k];
      if (code < 0) {
        node.box.set(k, boxes_[~code].min, boxes_[~code].max);
        continue;
      }
      const Lanes4& c = nodes_[code].box;
      btVector3 min(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT);
      btVector3 max = -min;
      for (int j = 0; j < nodes_[code].count; ++j) {
        min.setMin(btVector3(c.minX[j], c.minY[j], c.minZ[j]));
        max.setMax(btVector3(c.maxX[j], c.maxY[j], c.maxZ[j]));
      }
      node.box.set(k, min, max);
    }
  }
}

}  // namespace rh
