#pragma once
// EnemyQuadTree: a linear (array-stored) quad tree over a rectangle of the
// ground plane, used by the enemy manager to find the enemies whose boxes
// may overlap without testing every pair. Level L (0 the root) starts at
// cell (4^L - 1) / 3 and holds 4^L cells in the Morton order of their
// coordinates; the children of cell i are 4i + 1 to 4i + 4. X grows to the
// right, and cell rows count from the rectangle's largest Z downwards.
//
// Each frame: clear, setBounds, any number of insert, collectPairs. An
// object is a 16-bit id the caller chooses; a box goes to the deepest cell
// that holds it whole, or when that cell is full to its nearest ancestor
// with room. No pair is ever dropped: the pair list grows as needed and
// keeps its room from frame to frame.
//
// Threads: the task tree's thread.

#include <cstdint>
#include <vector>

#include "engine/core/simple_vector.h"

namespace vask {

class EnemyQuadTree {
public:
  static constexpr std::uint32_t kMaxDepth = 10;
  static constexpr std::uint32_t kCellCapacity = 120;
  // The walk's ancestor stack holds every id of a chain of full cells.
  static constexpr std::uint32_t kStackCapacity = kCellCapacity * (kMaxDepth + 1);
  // Ids past the stack's end that a row's last block may read.
  static constexpr std::uint32_t kStackSlack = 8;

  struct QuadCell {
    std::uint64_t count = 0;
    // 1 while neither this cell nor any cell below it holds an id.
    std::uint8_t emptySubtree = 1;
    // Bit c - 1 set while child 4i + c has emptySubtree 0, so that the walk
    // and clear read only the children that hold ids.
    std::uint8_t occupiedChildren = 0;
    std::uint16_t ids[kCellCapacity] = {};
  };
  struct Pair {
    std::uint16_t first;
    std::uint16_t second;
  };
  // What collectPairs points the caller at: the tree's own pair count and
  // pair list, valid until the tree is next cleared or walked.
  struct PairList {
    const std::uint64_t* count = nullptr;
    const Pair* pairs = nullptr;
  };

  EnemyQuadTree() { init(); }
  ~EnemyQuadTree() { release(); }
  EnemyQuadTree(const EnemyQuadTree&) = delete;
  EnemyQuadTree& operator=(const EnemyQuadTree&) = delete;

  // Depth 0, no cells, growth 2.0, all bounds 0, no pairs.
  void init();
  // (4^(depth+1) - 1) / 3 cells, the old ones copied as far as they go, and
  // every cell marked empty; false, changing nothing, above kMaxDepth.
  bool setDepth(std::uint32_t depth);
  // The rectangle from (minX, maxZ) to (maxX, minZ). A size along X or Z
  // that is not a positive finite number (zero, negative, NaN, infinite,
  // or too small for a deepest cell) is refused with false: the tree is
  // then without bounds and refuses every box until bounds are set.
  bool setBounds(float minX, float maxZ, float maxX, float minZ);
  // Every cell empty.
  void clear();
  // Stores id in the cell of the box, or in its nearest ancestor with room
  // when that cell already holds kCellCapacity ids (an ancestor's ids pair
  // with every cell below it, so the box still meets all it may overlap);
  // false when the box does not lie inside the bounds (a NaN corner never
  // does), the tree has no bounds or cells, or the cell and all its
  // ancestors are full.
  bool insert(float boxMinX, float boxMaxZ, float boxMaxX, float boxMinZ, std::uint16_t id);
  // The pairs of ids whose cells lie one in the other (the ids of a cell
  // among themselves, then with the ids of its ancestors, depth first); an
  // id never pairs with itself. The number of pairs; out is set only when
  // some cell holds an id.
  std::uint64_t collectPairs(PairList& out);
  // Frees the cells.
  void release();

  std::uint32_t depth() const { return depth_; }
  std::uint32_t cellCount() const { return cellCount_; }
  const QuadCell& cell(std::uint32_t index) const { return cells_[index]; }
  // The cell index a box would go to; -1 when it has none.
  std::int64_t cellOfBox(float boxMinX, float boxMaxZ, float boxMaxX, float boxMinZ) const;
  std::uint64_t pairCount() const { return pairCount_; }

private:
  // cellOfBox, inlined where the tree places a box.
  std::int64_t findCell(float boxMinX, float boxMaxZ, float boxMaxX, float boxMinZ) const;
  // The bounds' far edges and the cell sizes, kept ready for findCell.
  void setLimits();
  void walk(std::uint32_t index);
  // Every cell empty, reading only the cells that hold ids.
  void clearOccupied();

  std::uint32_t depth_ = 0;
  ovn::SimpleVector<QuadCell> cells_;
  float width_ = 0.0f;
  float height_ = 0.0f;
  float minX_ = 0.0f;
  float maxZ_ = 0.0f;
  float cellWidth_ = 0.0f;
  float cellHeight_ = 0.0f;
  float limitX_ = 0.0f;
  float limitZ_ = 0.0f;
  float cellSizes_[4] = {};
  // 2^depth - 1: the last cell's coordinate along X or Z.
  float lastCell_ = 0.0f;
  std::uint32_t cellCount_ = 0;
  // Set while a cell may hold ids outside the occupied chain from the root
  // (setDepth keeps the old counts): the next clear then empties every cell.
  bool clearAll_ = true;
  // One bit per id stored since the last clear, and whether an id was
  // stored twice (its rows must then skip the id itself).
  std::uint64_t stored_[(1u << 16) / 64] = {};
  bool storedTwice_ = false;
  std::uint64_t pairCount_ = 0;
  // Its size is the room kept: the first pairCount_ entries are the pairs.
  std::vector<Pair> pairs_;
  std::uint32_t stackCount_ = 0;
  // On a line of its own: the rows' loads from it then cross no more lines
  // than they must.
  alignas(64) std::uint16_t stack_[kStackCapacity + kStackSlack] = {};
};

}  // namespace vask
