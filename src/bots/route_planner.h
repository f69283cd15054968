#pragma once
// Finds a walking route on the ground: a best-first (A*) search over a square grid of cells
// around the walker and the place it heads for, asking the world which straight steps can be
// walked and where the search may stop. The world is asked lazily, only about the cells the
// search reaches, so no map of the level is needed.
//
// The planner keeps its buffers between searches: after the first search of a given grid size
// it does not allocate.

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
};

class RoutePlanner {
 public:
  float cellSize = 0.3f;
  float margin = 8.0f;         // searched around the start and the place headed for
  int maxCellsPerSide = 200;   // caps the grid (the square is centred between the two)
  int maxExpansions = 3000;    // cells taken from the open list before giving up
  int maxMergeLookahead = 12;  // waypoints tried when merging straight stretches

  // Searches from `start` (feet) towards `towards` for a cell where isGoal() holds. On success
  // `route` holds the waypoints to walk after the start (empty when the start is a goal), with
  // straight stretches merged; false, with `route` empty, when no goal was reached in time.
  bool plan(const glm::vec3& start, const glm::vec3& towards, WalkQueries& queries,
            std::vector<glm::vec3>& route);

  int lastExpansions() const { return expansions_; }

 private:
  struct OpenEntry {
    float f = 0;
    int32_t cell = 0;
  };

  static bool later(const OpenEntry& a, const OpenEntry& b);
  glm::vec3 cellCentre(int32_t cell) const;
  glm::vec3 nodePosition(int32_t cell) const;
  void push(float f, int32_t cell);
  int32_t popBest();
  void mergeStraightStretches(const glm::vec3& start, WalkQueries& queries,
                              std::vector<glm::vec3>& route);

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
