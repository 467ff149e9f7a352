#pragma once
// EnemyQuadTree: a linear (array-stored) quad tree over a rectangle of the
// ground plane, used by the enemy manager to find the enemies whose boxes
// may overlap without testing every pair. Level L (0 the root) starts at
// cell (4^L - 1) / 3 and holds 4^L cells in the Morton order of their
// coordinates; the children of cell i are 4i + 1 to 4i + 4.
//
// Built so far: the cells of a depth, made once and kept for reuse, and
// their release. Bounds, insertion and the pair walk come with the
// separation of enemies.
//
// Threads: the task tree's thread.

#include <cstdint>

#include "engine/core/simple_vector.h"

namespace vask {

class EnemyQuadTree {
public:
  static constexpr std::uint32_t kMaxDepth = 10;
  static constexpr std::uint32_t kCellCapacity = 120;

  struct QuadCell {
    std::uint64_t count = 0;
    std::uint16_t ids[kCellCapacity] = {};
    // 1 while neither this cell nor any cell below it holds an id.
    std::uint8_t emptySubtree = 1;
  };

  EnemyQuadTree() { init(); }
  ~EnemyQuadTree() { release(); }
  EnemyQuadTree(const EnemyQuadTree&) = delete;
  EnemyQuadTree& operator=(const EnemyQuadTree&) = delete;

  // Depth 0, no cells, growth 2.0.
  void init();
  // (4^(depth+1) - 1) / 3 cells, the old ones copied as far as they go, and
  // every cell marked empty; false, changing nothing, above kMaxDepth.
  bool setDepth(std::uint32_t depth);
  // Frees the cells.
  void release();

  std::uint32_t depth() const { return depth_; }
  std::uint32_t cellCount() const { return cellCount_; }
  const QuadCell& cell(std::uint32_t index) const { return cells_[index]; }

private:
  std::uint32_t depth_ = 0;
  ovn::SimpleVector<QuadCell> cells_;
  std::uint32_t cellCount_ = 0;
};

}  // namespace vask
