// Tween key tables: segment search at boundaries, empty and zero-length
// segments, the default outside every segment, the capacity, and the quad
// corner helpers at and past their ends.

#include "game/item/tween_key_table.h"

#include <gtest/gtest.h>

namespace vask {
namespace {

// The helper builds keys with y fixed at 0, equal x and y scale and white colour, so a case needs
// just three numbers to tell position, scale and alpha apart. The table tests sample one time
// through the position, scale and colour lookups, which have to agree on the segment they pick.
// The quad tests need no table and check pure helpers, then a timer whose elapsed time carries
// over from one check to the next.
TweenKey key(float x, float scale, float alpha) { return TweenKey{{x, 0.0f}, {scale, scale}, {1.0f, 1.0f, 1.0f, alpha}}; }

TEST(TweenKeyTable, ABoundaryBelongsToTheEarlierSegment) {
  // The untimed first argument is the default. At t = 1.0 both timed segments match, and x = 10
  // rather than 20 shows the earlier one wins; at -0.1 and 2.5 neither matches, so x = -5 comes
  // back.
  const TweenKeyTable table = TweenKeyTable::initWith3Keys(TweenSegment(key(-5.0f, 9.0f, 0.5f)),
                                                           TweenSegment(0.0f, key(0.0f, 1.0f, 0.0f), 1.0f, key(10.0f, 2.0f, 1.0f)),
                                                           TweenSegment(1.0f, key(20.0f, 3.0f, 0.0f), 2.0f, key(30.0f, 4.0f, 0.0f)));
  struct Case {
    float t;
    float x;
    float scale;
    float alpha;
  };
  for (const Case& c : {Case{0.5f, 5.0f, 1.5f, 0.5f}, Case{1.0f, 10.0f, 2.0f, 1.0f}, Case{1.5f, 25.0f, 3.5f, 0.0f},
                        Case{-0.1f, -5.0f, 9.0f, 0.5f}, Case{2.5f, -5.0f, 9.0f, 0.5f}}) {
    SCOPED_TRACE(c.t);
    EXPECT_FLOAT_EQ(table.positionAt(c.t).x, c.x);
    EXPECT_FLOAT_EQ(table.scaleAt(c.t).y, c.scale);
    EXPECT_FLOAT_EQ(table.colorAt(c.t).w, c.alpha);
  }
}

TEST(TweenKeyTable, EmptyZeroLengthAndUntimedSegments) {
  TweenKeyTable empty(TweenSegment(key(7.0f, 1.0f, 0.25f)));
  EXPECT_EQ(empty.count(), 0u);
  EXPECT_EQ(empty.positionAt(0.0f).x, 7.0f);
  EXPECT_EQ(empty.colorAt(100.0f).w, 0.25f);

  TweenKeyTable table;
  ASSERT_TRUE(table.addSegment(TweenSegment(0.5f, key(1.0f, 1.0f, 0.0f), 0.5f, key(2.0f, 1.0f, 1.0f))));
  EXPECT_EQ(table.positionAt(0.5f).x, 2.0f);  // equal times: the end value
  // Filling the table: the 21st segment is refused.
  for (std::uint64_t i = 1; i < TweenKeyTable::kCapacity; ++i) EXPECT_TRUE(table.addSegment(TweenSegment()));
  // This segment has a valid time span, so only the full table can refuse it, and the count must
  // stay as it was.
  EXPECT_FALSE(table.addSegment(TweenSegment(3.0f, key(1.0f, 1.0f, 0.0f), 4.0f, key(1.0f, 1.0f, 0.0f))));
  EXPECT_EQ(table.count(), TweenKeyTable::kCapacity);
}

TEST(QuadCorners, VerticesCornersAndRectangles) {
  struct Case {
    std::int32_t k;
    float x;
    float y;
    std::int32_t corner;
  };
  // Six vertices form two triangles over corners 0, 1, 2 and 1, 3, 2. Bit 0 of a corner picks the
  // right side and bit 1 the larger y; an index outside 0 to 5 gives corner -1 and the origin.
  for (const Case& c : {Case{0, -0.5f, -0.5f, 0}, Case{1, 0.5f, -0.5f, 1}, Case{2, -0.5f, 0.5f, 2},
                        Case{3, 0.5f, -0.5f, 1}, Case{4, 0.5f, 0.5f, 3}, Case{5, -0.5f, 0.5f, 2},
                        Case{6, 0.0f, 0.0f, -1}, Case{-1, 0.0f, 0.0f, -1}}) {
    SCOPED_TRACE(c.k);
    EXPECT_EQ(unitQuadCorner(c.k).x, c.x);
    EXPECT_EQ(unitQuadCorner(c.k).y, c.y);
    EXPECT_EQ(quadVertexCorner(c.k), c.corner);
  }
  const Float4 uv{0.0f, 0.25f, 1.0f, 0.75f};
  Float2 out{9.0f, 9.0f};
  // Vertex 4 is corner 3, which takes z and w of the rectangle: (1.0, 0.75).
  rectCornerForVertex(uv, 4, out);
  EXPECT_EQ(out.x, 1.0f);
  EXPECT_EQ(out.y, 0.75f);
  rectCornerForVertex(uv, 6, out);  // unchanged
  EXPECT_EQ(out.x, 1.0f);
  rectCorner(uv, 7, out);
  EXPECT_EQ(out.y, 0.75f);
}

TEST(QuadCorners, RatiosOfRangesAndTimers) {
  EXPECT_FLOAT_EQ(rangeRatio(1.5f, Float2{1.0f, 3.0f}), 0.25f);
  // A range of no width would divide by zero; it counts as fully passed.
  EXPECT_EQ(rangeRatio(5.0f, Float2{2.0f, 2.0f}), 1.0f);
  ProgressTimer timer;
  timer.update(0.25f);
  EXPECT_FLOAT_EQ(remainingRatio(timer), 0.75f);
  // Elapsed time is held to the duration, here 1.
  timer.update(5.0f);
  EXPECT_EQ(timer.elapsed, 1.0f);
  timer.duration = 0.0f;
  EXPECT_EQ(remainingRatio(timer), 0.0f);
}

}  // namespace
}  // namespace vask
