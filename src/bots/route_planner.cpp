/*
 * Finds a walkable route with a best-first search over a square grid laid around the start and the
 * target. begin() sizes the grid and queues the start cell; resume() expands cells until one is a
 * goal, then merges the cell path into longer straight legs; plan() does it all in one call. Both
 * phases keep their place in members, so a search that returned Running goes on at the next
 * resume(), while WalkQueries decides what is walkable and what is a goal.
 */
#include "bots/route_planner.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace game {
namespace {

constexpr float kUnreached = std::numeric_limits<float>::infinity();
constexpr int kNeighbourX[8] = {1, -1, 0, 0, 1, 1, -1, -1};
constexpr int kNeighbourZ[8] = {0, 0, 1, -1, 1, -1, 1, -1};

float flatDistance(const glm::vec3& a, const glm::vec3& b) {
  return glm::length(glm::vec2(a.x - b.x, a.z - b.z));
}

}  // namespace

// Cells are numbered row by row: with 10 a side, cell 23 is x 3, z 2, centred 3.5 and 2.5 cells
// from the corner. origin_ is flat, so its y holds the world z.
glm::vec3 RoutePlanner::cellCentre(int32_t cell) const {
  const int x = cell % side_;
  const int z = cell / side_;
  return {origin_.x + (static_cast<float>(x) + 0.5f) * cellSize, height_,
          origin_.y + (static_cast<float>(z) + 0.5f) * cellSize};
}

glm::vec3 RoutePlanner::nodePosition(int32_t cell) const {
  // The start keeps its true position, so the first legs are measured and checked from where the
  // walker stands.
  return cell == startCell_ ? start_ : cellCentre(cell);
}

// A min-heap on f.
bool RoutePlanner::later(const OpenEntry& a, const OpenEntry& b) {
  return a.f > b.f;
}

void RoutePlanner::push(float f, int32_t cell) {
  open_.push_back({f, cell});
  std::push_heap(open_.begin(), open_.end(), later);
}

int32_t RoutePlanner::popBest() {
  std::pop_heap(open_.begin(), open_.end(), later);
  const int32_t cell = open_.back().cell;
  open_.pop_back();
  return cell;
}

bool RoutePlanner::plan(const glm::vec3& start, const glm::vec3& towards, WalkQueries& queries,
                        std::vector<glm::vec3>& route) {
  begin(start, towards);
  const bool found = resume(queries, kUnlimited, route) == Search::Found;
  if (!found) route.clear();
  return found;
}

void RoutePlanner::begin(const glm::vec3& start, const glm::vec3& towards) {
  stage_ = Stage::Idle;
  expansions_ = 0;
  path_.clear();
  // Written as a negation so that a NaN cell size is refused too. The stage stays Idle, and
  // resume() then reports Failed.
  if (!(cellSize > 0.0f) || maxCellsPerSide < 2) return;
  const glm::vec2 from(start.x, start.z);
  const glm::vec2 to(towards.x, towards.z);
  const float wanted = glm::length(to - from) + 2.0f * std::max(margin, cellSize);
  // A distance of 10 m with a 2 m margin and 0.5 m cells gives 28 a side. Where the cap cuts the
  // grid short, the target may lie outside it.
  side_ = std::clamp(static_cast<int>(std::ceil(wanted / cellSize)), 2, maxCellsPerSide);
  const float extent = static_cast<float>(side_) * cellSize;
  // Centred between the two, but always holding the start.
  glm::vec2 corner = (from + to) * 0.5f - glm::vec2(extent * 0.5f);
  corner = glm::clamp(corner, from - glm::vec2(extent - cellSize * 0.5f),
                      from - glm::vec2(cellSize * 0.5f));
  origin_ = corner;
  height_ = start.y;
  start_ = start;
  towards_ = towards;

  // Room for the largest grid at once, so later searches never allocate.
  const size_t most = static_cast<size_t>(maxCellsPerSide) * static_cast<size_t>(maxCellsPerSide);
  if (cost_.capacity() < most) {
    cost_.reserve(most);
    parent_.reserve(most);
    closed_.reserve(most);
    open_.reserve(most);
  }
  const size_t cells = static_cast<size_t>(side_) * static_cast<size_t>(side_);
  cost_.assign(cells, kUnreached);
  parent_.assign(cells, -1);
  closed_.assign(cells, 0);
  open_.clear();

  const int sx = std::clamp(static_cast<int>((start.x - origin_.x) / cellSize), 0, side_ - 1);
  const int sz = std::clamp(static_cast<int>((start.z - origin_.y) / cellSize), 0, side_ - 1);
  startCell_ = sz * side_ + sx;
  cost_[static_cast<size_t>(startCell_)] = 0.0f;
  push(flatDistance(start, towards), startCell_);
  stage_ = Stage::Expand;
}

// Adds the planner's own questions to the growth of the queries' running counter since this slice
// began.
int64_t RoutePlanner::spent(const WalkQueries& queries) const {
  return questions_ + (queries.workDone() - workAtSliceStart_);
}

RoutePlanner::Search RoutePlanner::resume(WalkQueries& queries, int64_t budget,
                                          std::vector<glm::vec3>& route) {
  if (stage_ == Stage::Idle) {
    route.clear();
    return Search::Failed;
  }
  budget = std::max<int64_t>(budget, 1);  // every slice gets somewhere
  questions_ = 0;
  workAtSliceStart_ = queries.workDone();
  // After a finished expansion the stage tells the outcome: Idle is a failure, Merge carries on
  // below with what is left of the budget.
  if (stage_ == Stage::Expand && expandSome(queries, budget)) return Search::Running;
  if (stage_ == Stage::Idle) {
    route.clear();
    return Search::Failed;
  }
  if (mergeSome(queries, budget)) return Search::Running;
  // route is untouched while the search is Running, so the caller can keep using the old one; the
  // swap also hands its buffer back for reuse.
  route.swap(scratch_);
  stage_ = Stage::Idle;
  return Search::Found;
}

// The best-first search itself. Returns true when it stopped for the budget; otherwise it either
// found a goal (the stage moves on to merging) or gave up (the stage goes idle).
bool RoutePlanner::expandSome(WalkQueries& queries, int64_t budget) {
  int32_t goal = -1;
  while (!open_.empty() && expansions_ < maxExpansions) {
    // Checked before a cell is taken, so none is lost at a pause. A cell once begun is finished,
    // which can overrun the budget a little.
    if (spent(queries) >= budget) return true;
    const int32_t cell = popBest();
    const auto c = static_cast<size_t>(cell);
    // A cell is pushed again whenever a cheaper way to it turns up; the older entries come out
    // later and are dropped here.
    if (closed_[c]) continue;
    closed_[c] = 1;
    ++expansions_;
    const glm::vec3 here = nodePosition(cell);
    ++questions_;
    if (queries.isGoal(here)) {
      goal = cell;
      break;
    }
    const int x = cell % side_;
    const int z = cell / side_;
    for (int n = 0; n < 8; ++n) {
      const int nx = x + kNeighbourX[n];
      const int nz = z + kNeighbourZ[n];
      if (nx < 0 || nz < 0 || nx >= side_ || nz >= side_) continue;
      const int32_t next = nz * side_ + nx;
      const auto nc = static_cast<size_t>(next);
      if (closed_[nc]) continue;
      const glm::vec3 there = cellCentre(next);
      const float g = cost_[c] + flatDistance(here, there);
      // The cost is compared first, which spares a canWalk() question for a way that would be no
      // shorter.
      if (g >= cost_[nc]) continue;
      ++questions_;
      if (!queries.canWalk(here, there)) continue;
      cost_[nc] = g;
      parent_[nc] = cell;
      push(g + flatDistance(there, towards_), next);
    }
  }
  if (goal < 0) {
    stage_ = Stage::Idle;
    return false;
  }
  path_.clear();
  // The start cell is left out, so a start that is itself a goal gives Found with an empty route.
  for (int32_t cell = goal; cell != startCell_ && cell >= 0;
       cell = parent_[static_cast<size_t>(cell)]) {
    path_.push_back(cellCentre(cell));
  }
  std::reverse(path_.begin(), path_.end());
  scratch_.clear();
  anchor_ = start_;
  mergeAt_ = 0;
  stage_ = Stage::Merge;
  return false;
}

// Walks from each kept point to the farthest of the next few that can be reached in a straight
// line, so the route does not zig-zag from cell to cell. Returns true when it stopped for the
// budget; the merged route is in scratch_ once it has not.
bool RoutePlanner::mergeSome(WalkQueries& queries, int64_t budget) {
  while (mergeAt_ < path_.size()) {
    if (spent(queries) >= budget) return true;
    const size_t i = mergeAt_;
    size_t pick = i;
    const size_t last = std::min(path_.size() - 1, i + static_cast<size_t>(maxMergeLookahead));
    // Tries the farthest point first. With a lookahead of 4 from index 0 it asks for 4, 3, 2 and
    // 1; if 3 passes, 0 to 2 are dropped and merging goes on at 4. Point i needs no question,
    // since the search already checked that step.
    for (size_t j = last; j > i; --j) {
      ++questions_;
      if (queries.canWalk(anchor_, path_[j])) {
        pick = j;
        break;
      }
    }
    scratch_.push_back(path_[pick]);
    anchor_ = path_[pick];
    mergeAt_ = pick + 1;
  }
  return false;
}

}  // namespace game
