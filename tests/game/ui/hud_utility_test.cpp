// The HUD helpers on plain values: nine-slice cells (squeezed borders, flat
// UV rectangles), strict segment crossings, rotation, ".dds" names, the
// skill icon cells, the colour tables, colour-tag conversion and the
// replacement scan; and ProgressTimer's clock. Boost.Geometry is the
// crossing test's oracle away from end points.
#include "game/ui/hud_utility.h"

#include <gtest/gtest.h>

#include <boost/geometry.hpp>

#include <cmath>
#include <random>
#include <string>

#include "engine/core/simple_string.h"
#include "engine/core/simple_string_wide.h"
#include "game/ui/dialog_services.h"
#include "game/ui/progress_timer.h"

namespace vask {
namespace {

// An empty text takes its own branch and never reaches c_str(), and returning a std::u16string
// makes EXPECT_EQ compare contents rather than pointers.
std::u16string textOf(const ovn::SimpleStringWide& text) { return text.empty() ? std::u16string() : text.c_str(); }

// Each table row lists three column widths and three row heights, and the loop combines them into
// nine cells, so a column's numbers have to hold in all three rows.
TEST(HudUtility, NineSliceCellsSqueezeBordersAndKeepTheirTexels) {
  struct Case {
    const char* what;
    NineSliceSource in;
    float columnWidths[3], rowHeights[3];
    float columnCentres[3], rowCentres[3];
    // Four lines bound three cells: column c runs from uLines[c] to uLines[c + 1], so neighbouring
    // cells share an edge and leave no gap in the texture.
    float uLines[4], vLines[4];
  };
  // The first row has 64 + 64 of side border in a width of 100, so both shrink to 50 and the
  // middle gets 0, while the U lines stay at 64 / 256 = 0.25 and 0.75. In the second, the middle
  // cell sits on the given centre and the others adjoin it: 100 - (170 + 10) / 2 = 10 and 100 +
  // (170 + 20) / 2 = 195. In the third, the cells keep their 10-unit borders, but all U lines stay
  // at 0.5 and all V lines at 0.
  const Case cases[] = {
      {"narrower than its side borders",
       {{0, 0, 1, 1}, {0, 0}, {100, 40}, {64, 64, 16, 16}, {256, 128}},
       {50, 0, 50},
       {16, 8, 16},
       {-25, 0, 25},
       {-12, 0, 12},
       {0, 0.25f, 0.75f, 1},
       {0, 0.125f, 0.875f, 1}},
      {"roomy, off centre, part of the texture",
       {{0.5f, 0, 1, 0.5f}, {100, 50}, {200, 100}, {10, 20, 5, 15}, {256, 256}},
       {10, 170, 20},
       {5, 80, 15},
       {10, 100, 195},
       {7.5f, 50, 97.5f},
       {0.5f, 0.5f + 10.0f / 256, 1 - 20.0f / 256, 1},
       {0, 5.0f / 256, 0.5f - 15.0f / 256, 0.5f}},
      {"a flat UV rectangle has no insets",
       {{0.5f, 0, 0.5f, 0}, {0, 0}, {100, 40}, {10, 10, 10, 10}, {256, 128}},
       {10, 80, 10},
       {10, 20, 10},
       {-45, 0, 45},
       {-15, 0, 15},
       {0.5f, 0.5f, 0.5f, 0.5f},
       {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    NineSliceQuads out;
    hudUtility::buildNineSliceQuads(out, c.in);
    for (int row = 0; row < 3; ++row) {
      for (int column = 0; column < 3; ++column) {
        // Cells are stored row by row, so cell 5 is row 1, column 2. The uv array holds the low U,
        // low V, high U and high V in that order.
        const NineSliceQuads::Cell& cell = out.cells[row * 3 + column];
        SCOPED_TRACE(row * 3 + column);
        EXPECT_FLOAT_EQ(cell.size[0], c.columnWidths[column]);
        EXPECT_FLOAT_EQ(cell.size[1], c.rowHeights[row]);
        EXPECT_FLOAT_EQ(cell.centre[0], c.columnCentres[column]);
        EXPECT_FLOAT_EQ(cell.centre[1], c.rowCentres[row]);
        EXPECT_FLOAT_EQ(cell.uv[0], c.uLines[column]);
        EXPECT_FLOAT_EQ(cell.uv[2], c.uLines[column + 1]);
        EXPECT_FLOAT_EQ(cell.uv[1], c.vLines[row]);
        EXPECT_FLOAT_EQ(cell.uv[3], c.vLines[row + 1]);
      }
    }
  }
}

TEST(HudUtility, SegmentsCrossOnlyStrictly) {
  struct Case {
    float a1[2], a2[2], b1[2], b2[2];
    bool crossing;
    const char* what;
  };
  // In the last row the second segment lies on x = 1 and would meet the first at (1, 0), but it
  // ends at y = 1. A test of only one segment's sides would call that a crossing.
  const Case cases[] = {
      {{0, 0}, {2, 2}, {0, 2}, {2, 0}, true, "an X"},
      {{0, 0}, {1, 1}, {1, 1}, {2, 0}, false, "shared end point"},
      {{0, 0}, {2, 0}, {1, 0}, {1, 2}, false, "an end on the other segment"},
      {{0, 0}, {2, 0}, {0, 1}, {2, 1}, false, "parallel"},
      {{0, 0}, {2, 0}, {1, 0}, {3, 0}, false, "overlapping on one line"},
      {{0, 0}, {1, 1}, {2, 0}, {3, -1}, false, "apart"},
      {{0, 0}, {4, 0}, {1, 3}, {1, 1}, false, "the other's line crosses, not the segment"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(hudUtility::segmentsIntersect(c.a1, c.a2, c.b1, c.b2), c.crossing) << c.what;
    // Exchanging the two segments, or reversing one of them as the next line does, must not change
    // the answer, which catches a test that treats its arguments unevenly.
    EXPECT_EQ(hudUtility::segmentsIntersect(c.b1, c.b2, c.a1, c.a2), c.crossing) << c.what;
    EXPECT_EQ(hudUtility::segmentsIntersect(c.a2, c.a1, c.b1, c.b2), c.crossing) << c.what;
  }
}

// Away from touching and collinear cases (every end point clearly off the
// other segment's line), the crossing test agrees with Boost.Geometry.
TEST(HudUtility, SegmentsCrossAsBoostGeometrySaysAwayFromEndPoints) {
  namespace bg = boost::geometry;
  using Point = bg::model::d2::point_xy<double>;
  using Segment = bg::model::segment<Point>;
  // Cross product of q - p and r - p: its sign tells on which side of the line pq the point r
  // lies, and it is 0 on the line. It works in double so that rounding is small beside the margin
  // of 1.0 used below.
  const auto side = [](const float p[2], const float q[2], const float r[2]) {
    return (static_cast<double>(q[0]) - p[0]) * (static_cast<double>(r[1]) - p[1]) -
           (static_cast<double>(q[1]) - p[1]) * (static_cast<double>(r[0]) - p[0]);
  };
  // The fixed seed makes a failing index i reproducible with the same standard library.
  std::mt19937 random(3);
  std::uniform_real_distribution<float> coordinate(-100.0f, 100.0f);
  int compared = 0;
  int crossing = 0;
  for (int i = 0; i < 20000; ++i) {
    float p[4][2];
    for (auto& point : p) point[0] = coordinate(random), point[1] = coordinate(random);
    bool clear = true;
    for (int s = 0; s < 2 && clear; ++s) {
      const float* a = p[2 * s];
      const float* b = p[2 * s + 1];
      // For segment s the index 2 * (1 - s) + k picks the ends of the other one: points 2 and 3
      // when s is 0, points 0 and 1 when s is 1.
      for (int k = 0; k < 2 && clear; ++k) clear = std::fabs(side(a, b, p[2 * (1 - s) + k])) > 1.0;
    }
    if (!clear) continue;
    const Segment a(Point(p[0][0], p[0][1]), Point(p[1][0], p[1][1]));
    const Segment b(Point(p[2][0], p[2][1]), Point(p[3][0], p[3][1]));
    // Boost counts touching segments as intersecting while segmentsIntersect does not, so the two
    // may only be compared after the filter above has dropped the near-touching samples.
    const bool expected = bg::intersects(a, b);
    ASSERT_EQ(hudUtility::segmentsIntersect(p[0], p[1], p[2], p[3]), expected) << i;
    ++compared;
    crossing += expected ? 1 : 0;
  }
  // These two floors keep the test from passing emptily, should the filter reject nearly
  // everything or hardly any sample cross.
  EXPECT_GT(compared, 10000);
  EXPECT_GT(crossing, 1000);
}

TEST(HudUtility, RotationTurnsCounterClockwiseInPlace) {
  float v[2] = {1.0f, 0.0f};
  // Input and output are the same array. Writing the new x before reading the old one would turn
  // (1, 0) into (0, 0) instead of (0, 1).
  hudUtility::rotateVec2Degrees(v, 90.0f, v);
  EXPECT_NEAR(v[0], 0.0f, 1e-6f);
  EXPECT_NEAR(v[1], 1.0f, 1e-6f);
  const float in[2] = {2.0f, 1.0f};
  float out[2];
  // This variant takes radians, so pi is a half turn and (2, 1) becomes (-2, -1).
  hudUtility::rotateVec2(in, 3.14159265f, out);
  EXPECT_NEAR(out[0], -2.0f, 1e-6f);
  EXPECT_NEAR(out[1], -1.0f, 1e-6f);
}

TEST(HudUtility, DdsFileNamesReplaceTheFileNamesExtension) {
  struct Case {
    const char* name;
    const char* dds;
  };
  // Only a dot after the last slash starts an extension, so "a.b/icon" gains one instead of being
  // cut at "a". Of several dots the last counts, and a null name acts like an empty one.
  const Case cases[] = {{"a.png", "a.dds"},       {"a", "a.dds"},     {"a.b/icon", "a.b/icon.dds"},
                        {"dir/x.tar.tga", "dir/x.tar.dds"}, {"icon.", "icon.dds"}, {"", ".dds"},
                        {nullptr, ".dds"}};
  for (const Case& c : cases) {
    // The old content shows that the name replaces what the string held and is not appended to it.
    ovn::SimpleString out("old");
    hudUtility::makeDdsFileName(out, c.name);
    EXPECT_STREQ(out.c_str(), c.dds) << (c.name ? c.name : "(null)");
  }
}

TEST(HudUtility, SkillIconCellsComeFromTheIconNumber) {
  // The services are global state, so the previous pointer is put back at the end. The checks
  // between are EXPECTs, which do not leave the test early and skip that step.
  const DialogServices* saved = getDialogServices();
  DialogServices services;
  services.skillIconNumber = [](std::int32_t skillId) { return skillId - 100; };
  setDialogServices(&services);
  struct Case {
    std::int32_t number;
    float uv[4];
  };
  // The atlas has four columns and two rows, numbered from 1. Number 6 is index 5, hence column 1
  // and row 1: U from 0.25 to 0.5 and V from 0.5 to 1. Numbers outside 1 to 8 give an all-zero
  // rectangle.
  const Case cases[] = {{1, {0, 0, 0.25f, 0.5f}},       {4, {0.75f, 0, 1, 0.5f}}, {6, {0.25f, 0.5f, 0.5f, 1}},
                        {8, {0.75f, 0.5f, 1, 1}},       {9, {0, 0, 0, 0}},        {0, {0, 0, 0, 0}},
                        {-1, {0, 0, 0, 0}}};
  for (const Case& c : cases) {
    // Starting from 7 reveals any component left unwritten, above all for the numbers that must
    // yield zeros.
    float uv[4] = {7, 7, 7, 7};
    hudUtility::setIconAtlasRect(uv, 100 + c.number);
    for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(uv[i], c.uv[i]) << c.number << " " << i;
  }
  setDialogServices(nullptr);  // no hero database: -1
  float uv[4] = {7, 7, 7, 7};
  hudUtility::setIconAtlasRect(uv, 106);
  for (float value : uv) EXPECT_EQ(value, 0.0f);
  setDialogServices(saved);
}

TEST(HudUtility, ColourTablesFallBackToWhite) {
  struct Case {
    bool dark;
    std::int32_t id;
    float rgba[4];
  };
  // Id 6 is a real black entry in the plain table, and 7 is the first id past it here that gives
  // white. The same id differs between the tables, as id 1 shows.
  const Case cases[] = {
      {false, 1, {0.0f, 220.0f / 255, 1.0f, 1.0f}}, {false, 0, {240.0f / 255, 240.0f / 255, 240.0f / 255, 1.0f}},
      {false, 6, {0, 0, 0, 1}},                     {false, 7, {1, 1, 1, 1}},
      {false, -1, {1, 1, 1, 1}},                    {true, 5, {1, 0, 0, 1}},
      {true, 1, {0.0f, 40.0f / 255, 80.0f / 255, 1}}, {true, 9, {1, 1, 1, 1}},
  };
  for (const Case& c : cases) {
    float out[4];
    (c.dark ? hudUtility::getDarkColorById : hudUtility::getColorById)(out, c.id);
    for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(out[i], c.rgba[i]) << c.dark << " " << c.id << " " << i;
  }
}

TEST(HudUtility, ColourTagsBecomeMessageTagsForTheirKinds) {
  struct Case {
    std::int32_t kind;
    const char16_t* in;
    const char16_t* out;
  };
  // Kinds 0, 1 and 4 convert opening tags here, while 3 and -1 leave them alone. The closing tag
  // is replaced even for kind 3 and without being paired, as the doubled one shows. Matching is
  // case sensitive.
  const Case cases[] = {
      {1, u"a<color/RED>b</color>", u"a<$62>b</>"},
      {0, u"<color/BLUE><color/RED><color/GREEN><color/YELLOW>", u"<$61><$62><$63><$64>"},
      {4, u"<color/YELLOW>x</color></color>", u"<$64>x</></>"},
      {3, u"<color/RED>b</color>", u"<color/RED>b</>"},
      {-1, u"<color/BLUE>", u"<color/BLUE>"},
      {2, u"<color/red></colour>", u"<color/red></colour>"},
      {0, u"", u""},
  };
  for (const Case& c : cases) {
    ovn::SimpleStringWide out(u"old");
    hudUtility::makeColoredText(out, ovn::SimpleStringWide(c.in), c.kind);
    EXPECT_EQ(textOf(out), std::u16string(c.out)) << c.kind;
  }
}

TEST(HudUtility, ReplaceAllScansOnAfterEachReplacement) {
  struct Case {
    const char16_t* in;
    const char16_t* pattern;
    const char16_t* replacement;
    const char16_t* out;
  };
  // In "aaa" the match takes the first two letters and the scan goes on at the third, giving "ba".
  // An empty or null pattern leaves the text as it is, whereas a null replacement deletes each
  // match.
  const Case cases[] = {
      {u"[value] and [value]", u"[value]", u"12", u"12 and 12"},
      {u"aXa", u"a", u"aa", u"aaXaa"},  // the replacement holds the pattern: once per occurrence
      {u"aaa", u"aa", u"b", u"ba"},
      {u"abc", u"", u"x", u"abc"},
      {u"abc", nullptr, u"x", u"abc"},
      {u"abc", u"b", nullptr, u"ac"},
      {u"", u"a", u"b", u""},
      {u"abc", u"abcd", u"x", u"abc"},
  };
  for (const Case& c : cases) {
    ovn::SimpleStringWide out(u"old");
    hudUtility::replaceAll(out, ovn::SimpleStringWide(c.in), c.pattern, c.replacement);
    EXPECT_EQ(textOf(out), std::u16string(c.out)) << textOf(ovn::SimpleStringWide(c.in)).size();
  }
  // Source and destination are one object and the result is longer than the input, so the source
  // must not be overwritten while it is still being scanned.
  ovn::SimpleStringWide same(u"x-x");
  hudUtility::replaceAll(same, same, u"x", u"xyz");
  EXPECT_EQ(textOf(same), u"xyz-xyz");
}

TEST(ProgressTimer, RunsToItsDurationAndStopsThere) {
  ProgressTimer half(0.5f);
  half.update(0.3f);
  EXPECT_FLOAT_EQ(half.getRate(), 0.6f);
  // The sum would be 0.6, so elapsed is cut to the duration itself. That is why the next check can
  // ask for exact equality.
  half.update(0.3f);
  EXPECT_EQ(half.elapsed, 0.5f);
  EXPECT_FLOAT_EQ(half.getRate(), 1.0f);
  half.reset();
  EXPECT_EQ(half.elapsed, 0.0f);
  EXPECT_EQ(half.duration, 0.5f);

  // A duration of zero counts as finished: the rate is 1 without dividing by zero, and elapsed
  // does not move.
  ProgressTimer stopped(0.0f);
  stopped.update(1.0f);
  EXPECT_EQ(stopped.elapsed, 0.0f);
  EXPECT_EQ(stopped.getRate(), 1.0f);
  ProgressTimer negative(-2.0f);
  negative.update(1.0f);
  EXPECT_EQ(negative.elapsed, 0.0f);

  const ProgressTimer fresh;
  EXPECT_EQ(fresh.elapsed, 0.0f);
  EXPECT_EQ(fresh.duration, 1.0f);
}

}  // namespace
}  // namespace vask
