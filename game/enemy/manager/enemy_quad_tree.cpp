#include "game/enemy/manager/enemy_quad_tree.h"

#include <cmath>

namespace vask {

namespace {

// Bit k of v moves to bit 2k.
std::uint32_t spreadBits(std::uint32_t v) {
  std::uint32_t out = 0;
  for (std::uint32_t k = 0; k < EnemyQuadTree::kMaxDepth; ++k) out |= ((v >> k) & 1u) << (2 * k);
  return out;
}

std::uint32_t levelStart(std::uint32_t level) { return ((1u << (2 * level)) - 1) / 3; }

// trunc(offset / size) held to the cells of a row: an edge of the bounds
// (or a depth changed after the bounds) would name a cell past the last.
std::uint32_t cellCoordinate(float offset, float size, std::uint32_t last) {
  const float at = offset / size;
  if (!(at >= 0.0f)) return 0;
  if (at >= static_cast<float>(last)) return last;
  return static_cast<std::uint32_t>(at);
}

}  // namespace

void EnemyQuadTree::init() {
  depth_ = 0;
  cells_.clear();
  cells_.setAllocator(nullptr);
  cells_.setGrowth(2.0f);
  cellCount_ = 0;
  width_ = height_ = minX_ = maxZ_ = cellWidth_ = cellHeight_ = 0.0f;
  pairCount_ = 0;
  stackCount_ = 0;
}

bool EnemyQuadTree::setDepth(std::uint32_t depth) {
  if (depth > kMaxDepth) return false;
  const std::uint32_t count = levelStart(depth + 1);
  cells_.resize(count);
  for (QuadCell& cell : cells_) cell.emptySubtree = 1;
  cellCount_ = count;
  depth_ = depth;
  return true;
}

bool EnemyQuadTree::setBounds(float minX, float maxZ, float maxX, float minZ) {
  const float width = maxX - minX;
  const float height = maxZ - minZ;
  const float cells = static_cast<float>(1u << depth_);
  const float cellWidth = width / cells;
  const float cellHeight = height / cells;
  const bool usable = std::isfinite(width) && std::isfinite(height) && cellWidth > 0.0f && cellHeight > 0.0f;
  if (!usable) {
    width_ = height_ = minX_ = maxZ_ = cellWidth_ = cellHeight_ = 0.0f;
    return false;
  }
  minX_ = minX;
  maxZ_ = maxZ;
  width_ = width;
  height_ = height;
  cellWidth_ = cellWidth;
  cellHeight_ = cellHeight;
  return true;
}

void EnemyQuadTree::clear() {
  for (QuadCell& cell : cells_) {
    cell.emptySubtree = 1;
    cell.count = 0;
  }
}

std::uint32_t EnemyQuadTree::mortonOf(float x, float z) const {
  const std::uint32_t last = (1u << depth_) - 1;
  const std::uint32_t ix = cellCoordinate(x - minX_, cellWidth_, last);
  const std::uint32_t iz = cellCoordinate(maxZ_ - z, cellHeight_, last);
  return spreadBits(ix) | (spreadBits(iz) << 1);
}

std::int64_t EnemyQuadTree::cellOfBox(float boxMinX, float boxMaxZ, float boxMaxX, float boxMinZ) const {
  if (cellCount_ == 0 || !(cellWidth_ > 0.0f)) return -1;
  // Written so that a NaN corner fails each test.
  const bool inside = boxMinX >= minX_ && boxMaxZ <= maxZ_ && boxMaxX <= minX_ + width_ && boxMinZ >= maxZ_ - height_;
  if (!inside) return -1;
  const std::uint32_t a = mortonOf(boxMaxX, boxMinZ);
  const std::uint32_t b = mortonOf(boxMinX, boxMaxZ);
  const std::uint32_t differ = a ^ b;
  std::uint32_t s = 0;
  for (std::uint32_t k = 1; k <= depth_; ++k) {
    if ((differ >> (2 * k - 2)) & 3u) s = k;
  }
  const std::uint64_t index = std::uint64_t{a >> (2 * s)} + levelStart(depth_ - s);
  return index < cellCount_ ? static_cast<std::int64_t>(index) : -1;
}

bool EnemyQuadTree::insert(float boxMinX, float boxMaxZ, float boxMaxX, float boxMinZ, std::uint16_t id) {
  const std::int64_t found = cellOfBox(boxMinX, boxMaxZ, boxMaxX, boxMinZ);
  if (found < 0) return false;
  const auto index = static_cast<std::uint32_t>(found);
  for (std::uint32_t i = index;; i = (i - 1) / 4) {
    if (cells_[i].emptySubtree == 0) break;
    cells_[i].emptySubtree = 0;
    if (i == 0) break;
  }
  QuadCell& cell = cells_[index];
  if (cell.count >= kCellCapacity) return false;
  cell.ids[cell.count++] = id;
  return true;
}

std::uint64_t EnemyQuadTree::collectPairs(PairList& out) {
  pairCount_ = 0;
  if (cellCount_ == 0 || cells_[0].emptySubtree == 1) return 0;
  stackCount_ = 0;
  walk(0);
  out.count = &pairCount_;
  out.pairs = pairs_;
  return pairCount_;
}

void EnemyQuadTree::walk(std::uint32_t index) {
  const QuadCell& cell = cells_[index];
  const std::uint64_t k = cell.count;
  const std::uint64_t added = k * stackCount_ + k * (k - (k > 0 ? 1 : 0)) / 2;
  if (added > 0) {
    if (pairCount_ + added > kMaxPairs) return;
    for (std::uint64_t p = 0; p < k; ++p) {
      const std::uint16_t id = cell.ids[p];
      for (std::uint64_t q = p + 1; q < k; ++q) {
        if (cell.ids[q] != id) pairs_[pairCount_++] = {id, cell.ids[q]};
      }
      for (std::uint32_t s = 0; s < stackCount_; ++s) {
        if (stack_[s] != id) pairs_[pairCount_++] = {stack_[s], id};
      }
    }
  }
  std::uint32_t pushed = 0;
  bool first = true;
  for (std::uint32_t child = 4 * index + 1; child <= 4 * index + 4; ++child) {
    if (child >= cellCount_ || cells_[child].emptySubtree != 0) continue;
    if (first) {
      first = false;
      for (std::uint64_t p = 0; p < k && stackCount_ < kStackCapacity; ++p, ++pushed) stack_[stackCount_++] = cell.ids[p];
    }
    walk(child);
  }
  stackCount_ -= pushed;
}

void EnemyQuadTree::release() {
  cells_.clear();
  cellCount_ = 0;
}

}  // namespace vask
