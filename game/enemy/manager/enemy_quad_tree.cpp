#include "game/enemy/manager/enemy_quad_tree.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace vask {

namespace {

// Bit k of v (k below kMaxDepth) moves to bit 2k.
std::uint32_t spreadBits(std::uint32_t v) {
  static_assert(EnemyQuadTree::kMaxDepth <= 16);
  v &= (1u << EnemyQuadTree::kMaxDepth) - 1;
  v = (v | (v << 8)) & 0x00FF00FFu;
  v = (v | (v << 4)) & 0x0F0F0F0Fu;
  v = (v | (v << 2)) & 0x33333333u;
  v = (v | (v << 1)) & 0x55555555u;
  return v;
}

std::uint32_t levelStart(std::uint32_t level) { return ((1u << (2 * level)) - 1) / 3; }

// trunc(offset / size) of four offsets, each held to the cells of a row: an
// edge of the bounds (or a depth changed after the bounds) would name a cell
// past the last, a NaN quotient names the first.
void cellCoordinates(const float (&offset)[4], const float (&size)[4], std::uint32_t last,
                     std::uint32_t (&out)[4]) {
#if defined(__SSE2__)
  const __m128 at = _mm_div_ps(_mm_loadu_ps(offset), _mm_loadu_ps(size));
  // max gives its second operand, 0, for a NaN quotient.
  const __m128 held = _mm_min_ps(_mm_max_ps(at, _mm_setzero_ps()), _mm_set1_ps(static_cast<float>(last)));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_cvttps_epi32(held));
#else
  for (int i = 0; i < 4; ++i) {
    const float at = offset[i] / size[i];
    out[i] = !(at >= 0.0f) ? 0 : (at >= static_cast<float>(last) ? last : static_cast<std::uint32_t>(at));
  }
#endif
}

// The pairs of id with each id of row, in the row's order: (row[i], id) when
// rowFirst, else (id, row[i]); none of id with itself. Eight ids at a time
// where SSE2 is there (a block holding id goes one by one).
template <bool rowFirst>
EnemyQuadTree::Pair* writeRow(EnemyQuadTree::Pair* out, const std::uint16_t* row, std::uint64_t n, std::uint16_t id) {
  std::uint64_t i = 0;
#if defined(__SSE2__)
  static_assert(sizeof(EnemyQuadTree::Pair) == 4 && offsetof(EnemyQuadTree::Pair, second) == 2);
  const __m128i same = _mm_set1_epi16(static_cast<short>(id));
  for (; i + 8 <= n; i += 8) {
    const __m128i ids = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + i));
    if (_mm_movemask_epi8(_mm_cmpeq_epi16(ids, same)) != 0) {
      for (std::uint64_t j = i; j < i + 8; ++j) {
        if (row[j] == id) continue;
        *out++ = rowFirst ? EnemyQuadTree::Pair{row[j], id} : EnemyQuadTree::Pair{id, row[j]};
      }
      continue;
    }
    const __m128i low = rowFirst ? _mm_unpacklo_epi16(ids, same) : _mm_unpacklo_epi16(same, ids);
    const __m128i high = rowFirst ? _mm_unpackhi_epi16(ids, same) : _mm_unpackhi_epi16(same, ids);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), low);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4), high);
    out += 8;
  }
#endif
  for (; i < n; ++i) {
    if (row[i] == id) continue;
    *out++ = rowFirst ? EnemyQuadTree::Pair{row[i], id} : EnemyQuadTree::Pair{id, row[i]};
  }
  return out;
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

std::int64_t EnemyQuadTree::cellOfBox(float boxMinX, float boxMaxZ, float boxMaxX, float boxMinZ) const {
  if (cellCount_ == 0 || !(cellWidth_ > 0.0f)) return -1;
  // Written so that a NaN corner fails each test.
  const bool inside = boxMinX >= minX_ && boxMaxZ <= maxZ_ && boxMaxX <= minX_ + width_ && boxMinZ >= maxZ_ - height_;
  if (!inside) return -1;
  // The corners' codes: a of (boxMaxX, boxMinZ), b of (boxMinX, boxMaxZ).
  const float offsets[4] = {boxMaxX - minX_, maxZ_ - boxMinZ, boxMinX - minX_, maxZ_ - boxMaxZ};
  const float sizes[4] = {cellWidth_, cellHeight_, cellWidth_, cellHeight_};
  std::uint32_t at[4];
  cellCoordinates(offsets, sizes, (1u << depth_) - 1, at);
  const std::uint32_t a = spreadBits(at[0]) | (spreadBits(at[1]) << 1);
  const std::uint32_t b = spreadBits(at[2]) | (spreadBits(at[3]) << 1);
  // The levels to climb: the highest pair of bits in which the corners'
  // codes differ (they differ in none at or above 2 * depth).
  const std::uint32_t s = (static_cast<std::uint32_t>(std::bit_width(a ^ b)) + 1) / 2;
  const std::uint64_t index = std::uint64_t{a >> (2 * s)} + levelStart(depth_ - s);
  return index < cellCount_ ? static_cast<std::int64_t>(index) : -1;
}

bool EnemyQuadTree::insert(float boxMinX, float boxMaxZ, float boxMaxX, float boxMinZ, std::uint16_t id) {
  const std::int64_t found = cellOfBox(boxMinX, boxMaxZ, boxMaxX, boxMinZ);
  if (found < 0) return false;
  auto index = static_cast<std::uint32_t>(found);
  while (cells_[index].count >= kCellCapacity) {
    if (index == 0) return false;
    index = (index - 1) / 4;
  }
  for (std::uint32_t i = index;; i = (i - 1) / 4) {
    if (cells_[i].emptySubtree == 0) break;
    cells_[i].emptySubtree = 0;
    if (i == 0) break;
  }
  QuadCell& cell = cells_[index];
  cell.ids[cell.count++] = id;
  return true;
}

std::uint64_t EnemyQuadTree::collectPairs(PairList& out) {
  pairCount_ = 0;
  if (cellCount_ == 0 || cells_[0].emptySubtree == 1) return 0;
  stackCount_ = 0;
  walk(0);
  out.count = &pairCount_;
  out.pairs = pairs_.data();
  return pairCount_;
}

void EnemyQuadTree::walk(std::uint32_t index) {
  const QuadCell& cell = cells_[index];
  const std::uint64_t k = cell.count;
  const std::uint64_t added = k * stackCount_ + k * (k - (k > 0 ? 1 : 0)) / 2;
  if (added > 0) {
    if (pairCount_ + added > pairs_.size()) pairs_.resize(std::max<std::uint64_t>(pairCount_ + added, 2 * pairs_.size()));
    Pair* out = pairs_.data() + pairCount_;
    const std::uint16_t* ids = cell.ids;
    for (std::uint64_t p = 0; p < k; ++p) {
      const std::uint16_t id = ids[p];
      out = writeRow<false>(out, ids + p + 1, k - p - 1, id);
      out = writeRow<true>(out, stack_, stackCount_, id);
    }
    pairCount_ = static_cast<std::uint64_t>(out - pairs_.data());
  }
  std::uint32_t pushed = 0;
  bool first = true;
  for (std::uint32_t child = 4 * index + 1; child <= 4 * index + 4; ++child) {
    if (child >= cellCount_ || cells_[child].emptySubtree != 0) continue;
    if (first) {
      first = false;
      for (std::uint64_t p = 0; p < k; ++p, ++pushed) stack_[stackCount_++] = cell.ids[p];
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
