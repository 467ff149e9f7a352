#include "game/enemy/manager/enemy_quad_tree.h"

namespace vask {

void EnemyQuadTree::init() {
  depth_ = 0;
  cells_.clear();
  cells_.setGrowth(2.0f);
  cellCount_ = 0;
}

bool EnemyQuadTree::setDepth(std::uint32_t depth) {
  if (depth > kMaxDepth) return false;
  const std::uint32_t count = ((1u << (2 * (depth + 1))) - 1) / 3;
  cells_.resize(count);
  for (QuadCell& cell : cells_) cell.emptySubtree = 1;
  cellCount_ = count;
  depth_ = depth;
  return true;
}

void EnemyQuadTree::release() {
  cells_.clear();
  cellCount_ = 0;
}

}  // namespace vask
