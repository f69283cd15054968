#pragma once
// Finds a walking route on the ground: a best-first (A*) search over a square grid of cells
// around the walker and the place it heads for, asking the world which straight steps can be
// walked and where the search may stop. The world is asked lazily, only about the cells the
// search reaches, so no map of the level is needed.
//
// A search can be run in slices (begin(), then resume() once a frame with a budget of work), so
// a long one is spread over several frames instead of stalling one. The planner keeps its
// buffers between searches: after the first search of a given grid size it does not allocate.

#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

namespace game {

class WalkQueries {
 public:
  virtual ~WalkQueries() = default;
  // Whether a walker whose feet are at `from` can walk straight to `to` (same height).
  virtual bool canWalk(const glm::vec3& from, const glm::vec3& to) = 0;
  // Whether standing with the feet at `feet` is good enough to stop there.
  virtual bool isGoal(const glm::vec3& feet) = 0;
  // The work done answering so far, in the world's own units (rays cast); it only has to grow
  // with the cost of the answers. A world that does not count has every question cost one.
  virtual int64_t workDone() const { return 0; }
};

class RoutePlanner {
 public:
  float cellSize = 0.3f;
  float margin = 8.0f;         // searched around the start and the place headed for
  int maxCellsPerSide = 200;   // caps the grid (the square is centred between the two)
  int maxExpansions = 3000;    // cells taken from the open list before giving up
  int maxMergeLookahead = 12;  // waypoints tried when merging straight stretches

  enum class Search { Running, Found, Failed };
  static constexpr int64_t kUnlimited = INT64_MAX;

  // Searches from `start` (feet) towards `towards` for a cell where isGoal() holds. On success
  // `route` holds the waypoints to walk after the start (empty when the start is a goal), with
  // straight stretches merged; false, with `route` empty, when no goal was reached in time.
  bool plan(const glm::vec3& start, const glm::vec3& towards, WalkQueries& queries,
            std::vector<glm::vec3>& route);

  // The same search in slices: begin() sets it up (dropping any search still running), then
  // each resume() runs it on until about `budget` units of work are spent: one per question
  // asked plus the world's workDone(). The search's own cap (maxExpansions) counts across the
  // slices, so a sliced search finds what one plan() call would in the same world. `route` is
  // written only when the result is Found (and cleared when it is Failed).
  void begin(const glm::vec3& start, const glm::vec3& towards);
  Search resume(WalkQueries& queries, int64_t budget, std::vector<glm::vec3>& route);
  bool searching() const { return stage_ != Stage::Idle; }
  void cancel() { stage_ = Stage::Idle; }

  int lastExpansions() const { return expansions_; }

 private:
  struct OpenEntry {
    float f = 0;
    int32_t cell = 0;
  };
  enum class Stage { Idle, Expand, Merge };

  static bool later(const OpenEntry& a, const OpenEntry& b);
  glm::vec3 cellCentre(int32_t cell) const;
  glm::vec3 nodePosition(int32_t cell) const;
  void push(float f, int32_t cell);
  int32_t popBest();
  bool expandSome(WalkQueries& queries, int64_t budget);  // true when the budget is spent
  bool mergeSome(WalkQueries& queries, int64_t budget);
  int64_t spent(const WalkQueries& queries) const;

  Stage stage_ = Stage::Idle;
  glm::vec3 towards_{0.0f};
  int64_t questions_ = 0;  // asked in the current slice
  int64_t workAtSliceStart_ = 0;
  // Merging: the cell path from the start to the goal, the waypoints kept so far and where the
  // next straight stretch begins.
  std::vector<glm::vec3> path_;
  glm::vec3 anchor_{0.0f};
  size_t mergeAt_ = 0;

  int side_ = 0;
  glm::vec2 origin_{0.0f};  // the grid's lowest corner (x, z)
  float height_ = 0;
  int32_t startCell_ = -1;
  glm::vec3 start_{0.0f};
  int expansions_ = 0;
  std::vector<float> cost_;
  std::vector<int32_t> parent_;
  std::vector<uint8_t> closed_;
  std::vector<OpenEntry> open_;
  std::vector<glm::vec3> scratch_;
};

}  // namespace game
