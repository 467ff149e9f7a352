#include "game/enemy/manager/enemy_quad_tree.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <random>
#include <set>
#include <utility>
#include <vector>

namespace vask {
namespace enemy_quad_tree_test {

using Pairs = std::vector<std::pair<std::uint16_t, std::uint16_t>>;

// A depth-5 tree over (-16, 16) to (16, -16): deepest cells of 1 x 1, the
// first at the top left corner.
std::unique_ptr<EnemyQuadTree> makeTree(std::uint32_t depth = 5) {
  auto tree = std::make_unique<EnemyQuadTree>();
  EXPECT_TRUE(tree->setDepth(depth));
  tree->clear();
  EXPECT_TRUE(tree->setBounds(-16.0f, 16.0f, 16.0f, -16.0f));
  return tree;
}

// A box of the deepest cell (ix, iz) of the tree above, a little inside it.
bool insertInCell(EnemyQuadTree& tree, std::uint32_t ix, std::uint32_t iz, std::uint16_t id) {
  const float x = -16.0f + static_cast<float>(ix);
  const float z = 16.0f - static_cast<float>(iz);
  return tree.insert(x + 0.25f, z - 0.25f, x + 0.75f, z - 0.75f, id);
}

Pairs pairsOf(EnemyQuadTree& tree) {
  EnemyQuadTree::PairList list;
  const std::uint64_t count = tree.collectPairs(list);
  Pairs out;
  if (count == 0) return out;
  EXPECT_EQ(*list.count, count);
  for (std::uint64_t i = 0; i < count; ++i) out.emplace_back(list.pairs[i].first, list.pairs[i].second);
  return out;
}

TEST(EnemyQuadTree, BoundsWithoutAUsableSizeAreRefusedAndTakeNoBox) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  const struct {
    float minX, maxZ, maxX, minZ;
  } cases[] = {{0, 10, 0, -10},   {-10, 5, 10, 5},    {nan, 10, 10, -10}, {-10, 10, 10, nan},
               {10, 10, -10, -10}, {-inf, 10, inf, -10}, {0, 1e-44f, 1e-44f, 0}};
  auto tree = makeTree();
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.minX << " " << c.maxZ << " " << c.maxX << " " << c.minZ);
    ASSERT_TRUE(tree->setBounds(-16.0f, 16.0f, 16.0f, -16.0f));
    EXPECT_FALSE(tree->setBounds(c.minX, c.maxZ, c.maxX, c.minZ));
    EXPECT_FALSE(tree->insert(0.0f, 0.0f, 0.0f, 0.0f, 1));
    EXPECT_FALSE(insertInCell(*tree, 3, 3, 1));
  }
  // Nor does a tree whose bounds were never set, or one without cells.
  EnemyQuadTree fresh;
  EXPECT_FALSE(fresh.insert(0.0f, 0.0f, 0.0f, 0.0f, 1));
  ASSERT_TRUE(fresh.setBounds(-1.0f, 1.0f, 1.0f, -1.0f));
  EXPECT_FALSE(fresh.insert(0.0f, 0.0f, 0.0f, 0.0f, 1));
}

TEST(EnemyQuadTree, ABoxGoesToTheDeepestCellThatHoldsItWhole) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const struct {
    float minX, maxZ, maxX, minZ;
    std::int64_t cell;
  } cases[] = {
      // Across the centre line: the root.
      {-0.5f, 3.0f, 0.5f, 2.0f, 0},
      // Inside deepest cell (ix 2, iz 5): Morton 2 | 5 << 1 spread = 0b100110 = 38, plus 341.
      {-13.75f, 10.75f, -13.25f, 10.25f, 341 + 38},
      // The top left quarter, across a line of the second level: level 1.
      {-9.0f, 9.0f, -7.0f, 7.0f, 1},
      // Touching the right and bottom edges: the last deepest cell, not past it.
      {15.5f, -15.5f, 16.0f, -16.0f, 1364},
      // The whole rectangle.
      {-16.0f, 16.0f, 16.0f, -16.0f, 0},
      // Out of the bounds, or with a NaN corner: no cell.
      {-16.5f, 0.0f, -15.0f, -1.0f, -1},
      {0.0f, 16.5f, 1.0f, 15.0f, -1},
      {nan, 1.0f, 1.0f, 0.0f, -1},
      {0.0f, 1.0f, 1.0f, nan, -1},
  };
  auto tree = makeTree();
  std::uint16_t id = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cell);
    EXPECT_EQ(tree->cellOfBox(c.minX, c.maxZ, c.maxX, c.minZ), c.cell);
    EXPECT_EQ(tree->insert(c.minX, c.maxZ, c.maxX, c.minZ, ++id), c.cell >= 0);
    if (c.cell < 0) continue;
    const auto& cell = tree->cell(static_cast<std::uint32_t>(c.cell));
    ASSERT_GT(cell.count, 0u);
    EXPECT_EQ(cell.ids[cell.count - 1], id);
    // The cell and every ancestor are marked as holding something.
    for (std::uint32_t i = static_cast<std::uint32_t>(c.cell);; i = (i - 1) / 4) {
      EXPECT_EQ(tree->cell(i).emptySubtree, 0);
      if (i == 0) break;
    }
  }
  // A cell of another branch stays unmarked; clearing unmarks and empties all.
  EXPECT_EQ(tree->cell(2).emptySubtree, 1);
  tree->clear();
  EXPECT_EQ(tree->cell(0).emptySubtree, 1);
  EXPECT_EQ(tree->cell(0).count, 0u);
  EXPECT_EQ(tree->cell(1364).count, 0u);
}

TEST(EnemyQuadTree, TheCellCoordinateStaysInItsRowWhenTheDepthChangesUnderTheBounds) {
  // Bounds set at depth 5 give cells of 1; at depth 2 the same cell sizes
  // name coordinates up to 31 in rows of 4: they are held to 3.
  auto tree = makeTree(5);
  ASSERT_TRUE(tree->setDepth(2));
  tree->clear();
  EXPECT_EQ(tree->cellOfBox(15.0f, -15.0f, 15.5f, -15.5f), 5 + 15);
  EXPECT_EQ(tree->cellOfBox(-13.5f, -15.0f, 15.5f, -15.5f), 4);  // the bottom right quarter
  EXPECT_TRUE(tree->insert(15.0f, -15.0f, 15.5f, -15.5f, 1));
}

TEST(EnemyQuadTree, AFullCellPassesItsNextIdsToTheNearestAncestorWithRoom) {
  auto tree = makeTree();
  // Deepest cell (4, 4) is 341 + 48; its parent 85 + 12, then 21 + 3, 5, 1
  // and the root.
  for (std::uint16_t id = 0; id < EnemyQuadTree::kCellCapacity; ++id) ASSERT_TRUE(insertInCell(*tree, 4, 4, id));
  ASSERT_TRUE(insertInCell(*tree, 4, 4, 500));
  EXPECT_EQ(tree->cell(341 + 48).count, 120u);
  ASSERT_EQ(tree->cell(85 + 12).count, 1u);
  EXPECT_EQ(tree->cell(85 + 12).ids[0], 500);
  EXPECT_TRUE(insertInCell(*tree, 5, 4, 501));
  EXPECT_EQ(tree->cell(341 + 49).count, 1u);
  // The spilled id still meets every id of the full cell.
  std::set<std::pair<std::uint16_t, std::uint16_t>> pairs;
  for (const auto& [a, b] : pairsOf(*tree)) pairs.emplace(a, b);
  for (std::uint16_t id = 0; id < EnemyQuadTree::kCellCapacity; ++id) EXPECT_TRUE(pairs.count({500, id})) << id;
  EXPECT_TRUE(pairs.count({500, 501}));
  // Only a box whose whole chain is full is refused.
  auto full = makeTree(1);
  for (std::uint16_t id = 0; id < 2 * EnemyQuadTree::kCellCapacity; ++id) {
    ASSERT_TRUE(full->insert(-9.0f, 9.0f, -7.0f, 7.0f, id));
  }
  EXPECT_FALSE(full->insert(-9.0f, 9.0f, -7.0f, 7.0f, 999));
  EXPECT_TRUE(full->insert(7.0f, 9.0f, 9.0f, 7.0f, 1000));
}

TEST(EnemyQuadTree, PairsComeDepthFirstWithAncestorsAndNeverBetweenSiblingsOrOneId) {
  auto tree = makeTree();
  Pairs none = pairsOf(*tree);
  EXPECT_TRUE(none.empty());
  EnemyQuadTree::PairList untouched;
  EXPECT_EQ(tree->collectPairs(untouched), 0u);
  EXPECT_EQ(untouched.pairs, nullptr);

  ASSERT_TRUE(tree->insert(-1.0f, 1.0f, 1.0f, -1.0f, 1));  // root
  ASSERT_TRUE(insertInCell(*tree, 0, 0, 2));              // top left branch
  ASSERT_TRUE(insertInCell(*tree, 0, 0, 2));              // the same id again
  ASSERT_TRUE(insertInCell(*tree, 1, 0, 3));              // a sibling deepest cell
  ASSERT_TRUE(insertInCell(*tree, 31, 31, 4));            // the bottom right branch
  ASSERT_TRUE(tree->insert(-9.0f, 9.0f, -7.0f, 7.0f, 5));  // level 1, above 2 and 3
  const Pairs expected = {{1, 5}, {1, 2}, {5, 2}, {1, 2}, {5, 2}, {1, 3}, {5, 3}, {1, 4}};
  EXPECT_EQ(pairsOf(*tree), expected);
  EXPECT_EQ(tree->pairCount(), expected.size());
}

TEST(EnemyQuadTree, NoPairIsDroppedHoweverManyTheCellsMake) {
  // 120 in the root: 7,140 pairs; 120 in the first quarter add 21,540 more
  // (past the 25,000 a fixed list would hold), the cell below them 241 and
  // the second quarter's two 2 x 120 + 1.
  auto tree = makeTree();
  for (std::uint16_t id = 0; id < 120; ++id) ASSERT_TRUE(tree->insert(-1.0f, 1.0f, 1.0f, -1.0f, id));
  for (std::uint16_t id = 1000; id < 1120; ++id) ASSERT_TRUE(tree->insert(-9.0f, 9.0f, -7.0f, 7.0f, id));
  ASSERT_TRUE(insertInCell(*tree, 0, 0, 2000));
  ASSERT_TRUE(tree->insert(7.0f, 9.0f, 9.0f, 7.0f, 3000));
  ASSERT_TRUE(tree->insert(7.0f, 9.0f, 9.0f, 7.0f, 3001));
  const Pairs pairs = pairsOf(*tree);
  EXPECT_EQ(pairs.size(), 7140u + 21540u + 240u + 241u);
  const std::set<std::pair<std::uint16_t, std::uint16_t>> unique(pairs.begin(), pairs.end());
  EXPECT_EQ(unique.size(), pairs.size());
  EXPECT_TRUE(unique.count({1119, 2000}));
  EXPECT_TRUE(unique.count({119, 2000}));
  // A second walk gives the same list from the room the first one made.
  EXPECT_EQ(pairsOf(*tree), pairs);
}

TEST(EnemyQuadTree, AClearedTreeGivesTheListOfAFreshOneFrameAfterFrame) {
  // One tree cleared between frames against a new tree each frame: a cell,
  // mark or stored id left from an earlier frame would add, drop or reorder
  // pairs. Some frames store an id twice (its copies never pair), and the
  // frames after them store every id once.
  const struct {
    std::uint16_t boxes;
    float half;
    bool repeatIds;
  } frames[] = {{300, 15.0f, false}, {40, 4.0f, true}, {300, 15.0f, false}, {120, 15.0f, true},
                {0, 15.0f, false},  {500, 12.0f, false}, {10, 15.0f, false}};
  auto reused = makeTree();
  std::mt19937 random(5);
  for (const auto& f : frames) {
    SCOPED_TRACE(testing::Message() << f.boxes << " " << f.repeatIds);
    reused->clear();
    ASSERT_TRUE(reused->setBounds(-16.0f, 16.0f, 16.0f, -16.0f));
    auto fresh = makeTree();
    std::uniform_real_distribution<float> at(-f.half, f.half);
    std::uniform_real_distribution<float> radius(0.2f, 1.5f);
    for (std::uint16_t i = 0; i < f.boxes; ++i) {
      const float x = at(random), z = at(random), r = radius(random);
      const auto id = static_cast<std::uint16_t>(f.repeatIds ? i % 7 : 1000 + i);
      ASSERT_EQ(reused->insert(x - r, z + r, x + r, z - r, id), fresh->insert(x - r, z + r, x + r, z - r, id));
    }
    const Pairs pairs = pairsOf(*reused);
    EXPECT_EQ(pairs, pairsOf(*fresh));
    for (const auto& [a, b] : pairs) {
      ASSERT_NE(a, b);
    }
    if (f.boxes > 100) {
      EXPECT_GT(pairs.size(), 100u);
    }
  }
}

TEST(EnemyQuadTree, EveryAncestorIdPairsWithTheCellsBelow) {
  // One id repeated adds no pairs: 120 + 120 + 30 copies above the last
  // cell give one pair each.
  auto tree = makeTree();
  for (int i = 0; i < 120; ++i) ASSERT_TRUE(tree->insert(-1.0f, 1.0f, 1.0f, -1.0f, 7));
  for (int i = 0; i < 120; ++i) ASSERT_TRUE(tree->insert(-9.0f, 9.0f, -7.0f, 7.0f, 7));
  for (int i = 0; i < 30; ++i) ASSERT_TRUE(tree->insert(-13.0f, 13.0f, -11.0f, 11.0f, 7));
  ASSERT_TRUE(insertInCell(*tree, 0, 0, 8));
  const Pairs pairs = pairsOf(*tree);
  ASSERT_EQ(pairs.size(), 270u);
  for (const auto& [a, b] : pairs) {
    EXPECT_EQ(a, 7);
    EXPECT_EQ(b, 8);
  }
}

TEST(EnemyQuadTree, EveryOverlappingPairOfRandomBoxesIsCollected) {
  // 200 boxes at three depths; 1,000 enemies of the separation's crowd
  // (radius 0.5 to 1.5 over 100 x 100) and 1,000 packed into 40 x 40, whose
  // candidate pairs pass the 25,000 a fixed list would hold.
  const struct {
    std::uint32_t depth;
    std::uint16_t boxes;
    float half;
    float minRadius, maxRadius;
  } cases[] = {{1, 200, 37.0f, 0.3f, 3.0f}, {3, 200, 37.0f, 0.3f, 3.0f}, {5, 200, 37.0f, 0.3f, 3.0f},
               {5, 1000, 48.0f, 0.5f, 1.5f}, {5, 1000, 20.0f, 0.5f, 1.5f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.depth << " " << c.boxes << " " << c.half);
    auto tree = std::make_unique<EnemyQuadTree>();
    ASSERT_TRUE(tree->setDepth(c.depth));
    tree->clear();
    ASSERT_TRUE(tree->setBounds(-60.0f, 40.0f, 40.0f, -60.0f));
    std::mt19937 random(c.depth + c.boxes + 88);
    std::uniform_real_distribution<float> x(-10.0f - c.half, -10.0f + c.half);
    std::uniform_real_distribution<float> z(-10.0f - c.half, -10.0f + c.half);
    std::uniform_real_distribution<float> radius(c.minRadius, c.maxRadius);
    struct Box {
      float minX, maxZ, maxX, minZ;
    };
    std::vector<Box> boxes;
    for (std::uint16_t id = 0; id < c.boxes; ++id) {
      const float cx = x(random), cz = z(random), r = radius(random);
      boxes.push_back({cx - r, cz + r, cx + r, cz - r});
      ASSERT_TRUE(tree->insert(cx - r, cz + r, cx + r, cz - r, id));
    }
    const Pairs pairs = pairsOf(*tree);
    std::set<std::pair<std::uint16_t, std::uint16_t>> found;
    for (const auto& [a, b] : pairs) {
      EXPECT_NE(a, b);
      EXPECT_TRUE(found.emplace(std::min(a, b), std::max(a, b)).second);
    }
    std::size_t overlapping = 0;
    for (std::uint16_t a = 0; a < c.boxes; ++a) {
      for (std::uint16_t b = a + 1; b < c.boxes; ++b) {
        const Box& p = boxes[a];
        const Box& q = boxes[b];
        if (p.minX < q.maxX && q.minX < p.maxX && p.minZ < q.maxZ && q.minZ < p.maxZ) {
          ++overlapping;
          EXPECT_TRUE(found.count({a, b})) << a << " " << b;
        }
      }
    }
    EXPECT_GT(overlapping, 10u);
    // The deep tree spares most pairs of a spread crowd.
    if (c.depth == 5 && c.half > 20.0f) {
      EXPECT_LT(found.size(), std::size_t{c.boxes} * (c.boxes - 1u) / 8u);
    }
    if (c.half == 20.0f) {
      EXPECT_GT(pairs.size(), 25000u);
    }
  }
}

}  // namespace enemy_quad_tree_test
}  // namespace vask
