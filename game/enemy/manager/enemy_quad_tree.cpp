#include "game/enemy/manager/enemy_quad_tree.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <iterator>

#if defined(__x86_64__)
#include <immintrin.h>
#elif defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace vask {

namespace {

// Bit k of v (v below 2^kMaxDepth) moves to bit 2k.
constexpr auto kSpread = [] {
  static_assert(EnemyQuadTree::kMaxDepth <= 15);
  std::array<std::uint32_t, 1u << EnemyQuadTree::kMaxDepth> table{};
  for (std::uint32_t v = 0; v < table.size(); ++v) {
    for (std::uint32_t k = 0; k < EnemyQuadTree::kMaxDepth; ++k) table[v] |= ((v >> k) & 1u) << (2 * k);
  }
  return table;
}();

std::uint32_t levelStart(std::uint32_t level) { return ((1u << (2 * level)) - 1) / 3; }

// levelStart of each level of a tree.
constexpr auto kLevelStart = [] {
  std::array<std::uint32_t, EnemyQuadTree::kMaxDepth + 1> table{};
  for (std::uint32_t level = 0; level < table.size(); ++level) table[level] = ((1u << (2 * level)) - 1) / 3;
  return table;
}();

// trunc(offset / size) of four offsets, each held to the cells of a row
// (last, the last cell's coordinate as a float): an edge of the bounds (or
// a depth changed after the bounds) would name a cell past the last, a NaN
// quotient names the first.
void cellCoordinates(const float (&offset)[4], const float (&size)[4], float last, std::uint32_t (&out)[4]) {
#if defined(__SSE2__)
  const __m128 at = _mm_div_ps(_mm_loadu_ps(offset), _mm_loadu_ps(size));
  // max gives its second operand, 0, for a NaN quotient.
  const __m128 held = _mm_min_ps(_mm_max_ps(at, _mm_setzero_ps()), _mm_set1_ps(last));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_cvttps_epi32(held));
#else
  for (int i = 0; i < 4; ++i) {
    const float at = offset[i] / size[i];
    out[i] = !(at >= 0.0f) ? 0 : (at >= last ? static_cast<std::uint32_t>(last) : static_cast<std::uint32_t>(at));
  }
#endif
}

// Rows are written eight pairs at a time. The last block may read up to
// seven ids past the row's end (never past readable, the ids that may be
// read from row on) and write up to seven pairs past it: the pair list
// keeps kWriteSlack spare slots past the pairs it must hold, and the next
// row or the next walk writes over them.
//
// A row is checked (an id never pairs with itself) only while some id was
// stored twice since the tree was last cleared: otherwise no row holds its
// own id.
constexpr std::uint64_t kWriteSlack = 8;

// The pairs of id with each id of row, in the row's order: (row[i], id) when
// rowFirst, else (id, row[i]); none of id with itself.
template <bool rowFirst>
EnemyQuadTree::Pair* writeRowOneByOne(EnemyQuadTree::Pair* out, const std::uint16_t* row, std::uint64_t n,
                                      std::uint16_t id) {
  for (std::uint64_t i = 0; i < n; ++i) {
    if (row[i] == id) continue;
    *out++ = rowFirst ? EnemyQuadTree::Pair{row[i], id} : EnemyQuadTree::Pair{id, row[i]};
  }
  return out;
}

#if defined(__SSE2__)
template <bool rowFirst>
inline void storeBlock(EnemyQuadTree::Pair* out, __m128i ids, __m128i same) {
  static_assert(sizeof(EnemyQuadTree::Pair) == 4 && offsetof(EnemyQuadTree::Pair, second) == 2);
  const __m128i low = rowFirst ? _mm_unpacklo_epi16(ids, same) : _mm_unpacklo_epi16(same, ids);
  const __m128i high = rowFirst ? _mm_unpackhi_epi16(ids, same) : _mm_unpackhi_epi16(same, ids);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out), low);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4), high);
}
#endif

// The same rows; a checked block that holds id goes one by one, as does a
// tail that may not be read whole.
template <bool rowFirst, bool checked>
EnemyQuadTree::Pair* writeRow(EnemyQuadTree::Pair* out, const std::uint16_t* row, std::uint64_t n,
                              std::uint64_t readable, std::uint16_t id) {
  std::uint64_t i = 0;
#if defined(__SSE2__)
  const __m128i same = _mm_set1_epi16(static_cast<short>(id));
  for (; i < n && i + 8 <= readable; i += 8) {
    const std::uint64_t valid = std::min<std::uint64_t>(n - i, 8);
    const __m128i ids = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + i));
    if (checked) {
      const auto lanes = static_cast<std::uint32_t>((1u << (2 * valid)) - 1);
      if ((static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi16(ids, same))) & lanes) != 0) {
        out = writeRowOneByOne<rowFirst>(out, row + i, valid, id);
        continue;
      }
    }
    storeBlock<rowFirst>(out, ids, same);
    out += valid;
  }
#else
  (void)readable;
#endif
  return i < n ? writeRowOneByOne<rowFirst>(out, row + i, n - i, id) : out;
}

template <bool checked>
EnemyQuadTree::Pair* writeCellRows(EnemyQuadTree::Pair* out, const std::uint16_t* ids, std::uint64_t k,
                                   const std::uint16_t* stack, std::uint64_t stackCount, std::uint64_t stackReadable) {
  for (std::uint64_t p = 0; p < k; ++p) {
    out = writeRow<false, checked>(out, ids + p + 1, k - p - 1, EnemyQuadTree::kCellCapacity - p - 1, ids[p]);
    out = writeRow<true, checked>(out, stack, stackCount, stackReadable, ids[p]);
  }
  return out;
}

#if defined(__x86_64__)
// The same with AVX2, where the processor has it (the build targets every
// x86-64): each id widened to a pair's four bytes and id added in the other
// half, one store for eight pairs.
bool hasAvx2() {
  static const bool has = __builtin_cpu_supports("avx2");
  return has;
}

template <bool rowFirst>
[[gnu::target("avx2"), gnu::always_inline]] inline __m256i widePairs(const std::uint16_t* row, __m256i other,
                                                                     __m256i& ids) {
  ids = _mm256_cvtepu16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(row)));
  return rowFirst ? _mm256_or_si256(ids, other) : _mm256_or_si256(_mm256_slli_epi32(ids, 16), other);
}

template <bool rowFirst, bool checked>
[[gnu::target("avx2")]] EnemyQuadTree::Pair* writeRowWide(EnemyQuadTree::Pair* out, const std::uint16_t* row,
                                                          std::uint64_t n, std::uint64_t readable, std::uint16_t id) {
  const __m256i same = _mm256_set1_epi32(id);
  const __m256i other = rowFirst ? _mm256_set1_epi32(static_cast<int>(std::uint32_t{id} << 16)) : same;
  std::uint64_t i = 0;
  __m256i ids;
  for (; i + 8 <= n; i += 8) {
    const __m256i pairs = widePairs<rowFirst>(row + i, other, ids);
    if (checked && _mm256_movemask_ps(_mm256_castsi256_ps(_mm256_cmpeq_epi32(ids, same))) != 0) {
      out = writeRowOneByOne<rowFirst>(out, row + i, 8, id);
      continue;
    }
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), pairs);
    out += 8;
  }
  if (i == n) return out;
  if (i + 8 > readable) return writeRowOneByOne<rowFirst>(out, row + i, n - i, id);
  const __m256i pairs = widePairs<rowFirst>(row + i, other, ids);
  const auto lanes = static_cast<std::uint32_t>((1u << (n - i)) - 1);
  if (checked && (static_cast<std::uint32_t>(_mm256_movemask_ps(_mm256_castsi256_ps(_mm256_cmpeq_epi32(ids, same)))) &
                  lanes) != 0) {
    return writeRowOneByOne<rowFirst>(out, row + i, n - i, id);
  }
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), pairs);
  return out + (n - i);
}

template <bool checked>
[[gnu::target("avx2")]] EnemyQuadTree::Pair* writeCellRowsWide(EnemyQuadTree::Pair* out, const std::uint16_t* ids,
                                                               std::uint64_t k, const std::uint16_t* stack,
                                                               std::uint64_t stackCount, std::uint64_t stackReadable) {
  for (std::uint64_t p = 0; p < k; ++p) {
    out = writeRowWide<false, checked>(out, ids + p + 1, k - p - 1, EnemyQuadTree::kCellCapacity - p - 1, ids[p]);
    out = writeRowWide<true, checked>(out, stack, stackCount, stackReadable, ids[p]);
  }
  return out;
}
#endif

// The rows of a cell's k ids: each id with the ids after it in the cell,
// then with the stack of its ancestors' ids.
EnemyQuadTree::Pair* writeCell(EnemyQuadTree::Pair* out, const std::uint16_t* ids, std::uint64_t k,
                               const std::uint16_t* stack, std::uint64_t stackCount, std::uint64_t stackReadable,
                               bool checked) {
#if defined(__x86_64__)
  if (hasAvx2()) {
    return checked ? writeCellRowsWide<true>(out, ids, k, stack, stackCount, stackReadable)
                   : writeCellRowsWide<false>(out, ids, k, stack, stackCount, stackReadable);
  }
#endif
  return checked ? writeCellRows<true>(out, ids, k, stack, stackCount, stackReadable)
                 : writeCellRows<false>(out, ids, k, stack, stackCount, stackReadable);
}

}  // namespace

void EnemyQuadTree::init() {
  depth_ = 0;
  cells_.clear();
  cells_.setAllocator(nullptr);
  cells_.setGrowth(2.0f);
  cellCount_ = 0;
  clearAll_ = true;
  std::fill(std::begin(stored_), std::end(stored_), 0);
  storedTwice_ = false;
  width_ = height_ = minX_ = maxZ_ = cellWidth_ = cellHeight_ = 0.0f;
  setLimits();
  lastCell_ = 0.0f;
  pairCount_ = 0;
  stackCount_ = 0;
}

bool EnemyQuadTree::setDepth(std::uint32_t depth) {
  if (depth > kMaxDepth) return false;
  const std::uint32_t count = levelStart(depth + 1);
  cells_.resize(count);
  for (QuadCell& cell : cells_) {
    cell.emptySubtree = 1;
    cell.occupiedChildren = 0;
  }
  cellCount_ = count;
  clearAll_ = true;
  depth_ = depth;
  lastCell_ = static_cast<float>((1u << depth) - 1);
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
    setLimits();
    return false;
  }
  minX_ = minX;
  maxZ_ = maxZ;
  width_ = width;
  height_ = height;
  cellWidth_ = cellWidth;
  cellHeight_ = cellHeight;
  setLimits();
  return true;
}

void EnemyQuadTree::setLimits() {
  limitX_ = minX_ + width_;
  limitZ_ = maxZ_ - height_;
  cellSizes_[0] = cellSizes_[2] = cellWidth_;
  cellSizes_[1] = cellSizes_[3] = cellHeight_;
}

void EnemyQuadTree::clear() {
  if (!clearAll_) {
    clearOccupied();
    return;
  }
  for (QuadCell& cell : cells_) {
    cell.emptySubtree = 1;
    cell.occupiedChildren = 0;
    cell.count = 0;
  }
  std::fill(std::begin(stored_), std::end(stored_), 0);
  storedTwice_ = false;
  clearAll_ = false;
}

void EnemyQuadTree::clearOccupied() {
  // Each stored id lies in an occupied cell: clearing their words clears
  // every bit.
  storedTwice_ = false;
  if (cellCount_ == 0 || cells_[0].emptySubtree != 0) return;
  // Depth first: each level leaves at most three siblings on the stack.
  std::uint32_t pending[4 * (kMaxDepth + 1)];
  std::uint32_t top = 0;
  pending[top++] = 0;
  while (top > 0) {
    const std::uint32_t index = pending[--top];
    QuadCell& cell = cells_[index];
    const std::uint32_t first = 4 * index + 1;
    for (std::uint32_t bits = cell.occupiedChildren; bits != 0; bits &= bits - 1) {
      pending[top++] = first + static_cast<std::uint32_t>(std::countr_zero(bits));
    }
    for (std::uint64_t p = 0; p < cell.count; ++p) stored_[cell.ids[p] >> 6] = 0;
    cell.emptySubtree = 1;
    cell.occupiedChildren = 0;
    cell.count = 0;
  }
}

[[gnu::always_inline]] inline std::int64_t EnemyQuadTree::findCell(float boxMinX, float boxMaxZ, float boxMaxX,
                                                                    float boxMinZ) const {
  if (cellCount_ == 0 || !(cellWidth_ > 0.0f)) return -1;
  // Written so that a NaN corner fails each test.
  const bool inside = boxMinX >= minX_ && boxMaxZ <= maxZ_ && boxMaxX <= limitX_ && boxMinZ >= limitZ_;
  if (!inside) return -1;
  // The corners' cell coordinates: (at[0], at[1]) of (boxMaxX, boxMinZ),
  // (at[2], at[3]) of (boxMinX, boxMaxZ).
  const float offsets[4] = {boxMaxX - minX_, maxZ_ - boxMinZ, boxMinX - minX_, maxZ_ - boxMaxZ};
  std::uint32_t at[4];
  cellCoordinates(offsets, cellSizes_, lastCell_, at);
  // The levels to climb: the highest bit in which the corners' coordinates
  // differ along X or Z (none at or above depth). The cell is the Morton
  // code of the first corner's coordinates on that level.
  const auto s = static_cast<std::uint32_t>(std::bit_width((at[0] ^ at[2]) | (at[1] ^ at[3])));
  const std::uint32_t code = kSpread[at[0] >> s] | (kSpread[at[1] >> s] << 1);
  const std::uint64_t index = std::uint64_t{code} + kLevelStart[depth_ - s];
  return index < cellCount_ ? static_cast<std::int64_t>(index) : -1;
}

std::int64_t EnemyQuadTree::cellOfBox(float boxMinX, float boxMaxZ, float boxMaxX, float boxMinZ) const {
  return findCell(boxMinX, boxMaxZ, boxMaxX, boxMinZ);
}

bool EnemyQuadTree::insert(float boxMinX, float boxMaxZ, float boxMaxX, float boxMinZ, std::uint16_t id) {
  const std::int64_t found = findCell(boxMinX, boxMaxZ, boxMaxX, boxMinZ);
  if (found < 0) return false;
  auto index = static_cast<std::uint32_t>(found);
  while (cells_[index].count >= kCellCapacity) {
    if (index == 0) return false;
    index = (index - 1) / 4;
  }
  for (std::uint32_t i = index;;) {
    if (cells_[i].emptySubtree == 0) break;
    cells_[i].emptySubtree = 0;
    if (i == 0) break;
    const std::uint32_t parent = (i - 1) / 4;
    cells_[parent].occupiedChildren |= static_cast<std::uint8_t>(1u << (i - 1 - 4 * parent));
    i = parent;
  }
  QuadCell& cell = cells_[index];
  cell.ids[cell.count++] = id;
  std::uint64_t& word = stored_[id >> 6];
  const std::uint64_t bit = std::uint64_t{1} << (id & 63);
  storedTwice_ = storedTwice_ || (word & bit) != 0;
  word |= bit;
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
    const std::uint64_t room = pairCount_ + added + kWriteSlack;
    if (room > pairs_.size()) pairs_.resize(std::max<std::uint64_t>(room, 2 * pairs_.size()));
    Pair* out = writeCell(pairs_.data() + pairCount_, cell.ids, k, stack_, stackCount_, kStackCapacity + kStackSlack,
                          storedTwice_);
    pairCount_ = static_cast<std::uint64_t>(out - pairs_.data());
  }
  std::uint32_t pushed = 0;
  bool first = true;
  for (std::uint32_t bits = cell.occupiedChildren; bits != 0; bits &= bits - 1) {
    const std::uint32_t child = 4 * index + 1 + static_cast<std::uint32_t>(std::countr_zero(bits));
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
  clearAll_ = true;
}

}  // namespace vask
