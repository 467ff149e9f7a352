// Key lists: evaluation through the four curves and their virtual end keys,
// int truncation, the degenerate spline, lookups and frame-0 overrides.
#include "engine/text/d2a_key_list.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <utility>
#include <vector>

namespace ovn {
namespace {

struct KeySpec {
  std::int32_t frame;
  float value;
  D2aCurve curve = D2aCurve::Linear;
};

template <class V>
void fill(D2aKeyList<V>& list, const std::vector<KeySpec>& keys) {
  list.allocate(static_cast<std::int32_t>(keys.size()));
  for (std::size_t i = 0; i < keys.size(); ++i) {
    D2aKey<V>* key = list.keyAt(static_cast<std::int32_t>(i));
    key->frame = keys[i].frame;
    key->value = static_cast<V>(keys[i].value);
    key->curve = static_cast<std::int32_t>(keys[i].curve);
  }
}

TEST(D2aKeyList, EmptyAndSingleKeyListsNeedNoSegment) {
  D2aKeyList<float> empty;
  EXPECT_EQ(empty.evaluate(-3.0f), 0.0f);
  EXPECT_EQ(empty.evaluate(7.0f), 0.0f);
  EXPECT_EQ(empty.findKey(0), nullptr);
  EXPECT_EQ(empty.keyAt(0), nullptr);
  empty.setValue(0, 1.0f);  // no key: nothing to set, no crash
  D2aKeyList<float> one;
  fill(one, {{5, 42.0f, static_cast<D2aCurve>(4)}});
  for (float frame : {-100.0f, 5.0f, 1000.0f}) EXPECT_EQ(one.evaluate(frame), 42.0f);
  D2aKeyList<float> refused;
  refused.allocate(-4);
  EXPECT_EQ(refused.count(), 0);
}

TEST(D2aKeyList, CurvesGiveTheirValuesAcrossSegments) {
  struct Case {
    std::vector<KeySpec> keys;
    float frame;
    float expected;
  };
  const std::vector<KeySpec> linear = {{0, 10.0f}, {10, 20.0f}};
  const std::vector<KeySpec> hold = {{0, 0.0f, D2aCurve::Hold}, {10, 100.0f}};
  const std::vector<KeySpec> halfFirst = {{0, 1.0f, D2aCurve::HalfStep}, {10, 2.0f}};
  const std::vector<KeySpec> halfSecond = {{0, 1.0f}, {10, 2.0f, D2aCurve::HalfStep}, {20, 3.0f}};
  const std::vector<KeySpec> spline = {{0, 0.0f, D2aCurve::CatmullRom},
                                       {10, 10.0f, D2aCurve::CatmullRom},
                                       {20, 20.0f, D2aCurve::CatmullRom},
                                       {30, 30.0f}};
  const std::vector<KeySpec> unknown = {{0, 5.0f, static_cast<D2aCurve>(4)}, {10, 9.0f}};
  const Case cases[] = {
      {linear, -5.0f, 10.0f},      {linear, 5.0f, 15.0f},      {linear, 10.0f, 20.0f},
      {linear, 99.0f, 20.0f},      {hold, 0.0f, 0.0f},         {hold, 9.99f, 0.0f},
      {hold, 10.0f, 100.0f},       {halfFirst, 2.0f, 1.0f},    {halfFirst, 9.0f, 1.0f},
      {halfFirst, 10.0f, 2.0f},    {halfSecond, 11.0f, 1.0f},  {halfSecond, 14.9f, 1.0f},
      {halfSecond, 15.0f, 2.0f},   {halfSecond, 19.9f, 2.0f},  {halfSecond, 20.0f, 3.0f},
      {spline, 15.0f, 15.0f},      {unknown, 5.0f, 0.0f},
  };
  for (const Case& c : cases) {
    D2aKeyList<float> list;
    fill(list, c.keys);
    EXPECT_NEAR(list.evaluate(c.frame), c.expected, 1e-4f) << "frame " << c.frame;
  }
}

TEST(D2aKeyList, IntListsTruncateTowardZero) {
  D2aKeyList<std::int32_t> rising;
  fill(rising, {{0, 10.0f}, {10, 20.0f}});
  EXPECT_EQ(rising.evaluate(5.5f), 15);  // 15.5
  D2aKeyList<std::int32_t> falling;
  fill(falling, {{0, 0.0f}, {10, -5.0f}});
  EXPECT_EQ(falling.evaluate(5.0f), -2);  // -2.5
  // Ends next to the int32 limits round past them in float: the result
  // saturates instead of overflowing the conversion.
  D2aKeyList<std::int32_t> top;
  top.allocate(2);
  *top.keyAt(0) = {0, INT32_MAX - 10, 0};
  *top.keyAt(1) = {10, INT32_MAX, 0};
  EXPECT_EQ(top.evaluate(5.0f), INT32_MAX);
  D2aKeyList<std::int32_t> wide;
  wide.allocate(2);
  *wide.keyAt(0) = {0, INT32_MIN, 0};
  *wide.keyAt(1) = {10, INT32_MAX, 0};
  // The difference is taken in 64 bits: 5% of the way up, not a wrapped -1.
  EXPECT_NEAR(static_cast<double>(wide.evaluate(0.5f)), -1932735283.0, 512.0);
}

// Keys that coincide (equal frame and value) or stand out of order give the
// spline no knot interval: the value is the linear one, never NaN.
TEST(D2aKeyList, DegenerateSplinesFallBackToTheLine) {
  D2aKeyList<float> repeated;
  fill(repeated, {{0, 4.0f, D2aCurve::CatmullRom},
                  {0, 4.0f, D2aCurve::CatmullRom},
                  {10, 14.0f, D2aCurve::CatmullRom},
                  {10, 14.0f}});
  EXPECT_FLOAT_EQ(repeated.evaluate(5.0f), 9.0f);
  D2aKeyList<float> unsorted;
  fill(unsorted, {{0, 0.0f, D2aCurve::CatmullRom}, {20, 1.0f, D2aCurve::CatmullRom}, {10, 3.0f}, {30, 2.0f}});
  for (float frame = -1.0f; frame < 31.0f; frame += 0.25f) EXPECT_TRUE(std::isfinite(unsorted.evaluate(frame)));
  EXPECT_EQ(unsorted.evaluate(std::numeric_limits<float>::quiet_NaN()), 2.0f);
}

TEST(D2aKeyList, FindKeyAndSetValueTakeExactFrames) {
  D2aKeyList<float> list;
  fill(list, {{0, 1.0f}, {5, 2.0f, D2aCurve::Hold}, {10, 3.0f}});
  ASSERT_NE(list.findKey(7), nullptr);
  EXPECT_EQ(list.findKey(7)->frame, 5);
  EXPECT_EQ(list.findKey(10)->frame, 10);
  EXPECT_EQ(list.findKey(-1), nullptr);
  list.setValue(5, 8.0f);
  list.setValue(6, 9.0f);  // no key at 6
  EXPECT_EQ(list.keyAt(1)->value, 8.0f);
  EXPECT_EQ(list.keyAt(1)->curve, static_cast<std::int32_t>(D2aCurve::Hold));
  EXPECT_EQ(list.keyAt(2)->value, 3.0f);
}

// String lists: keys start empty, take texts at frame 0, and show their
// first key's text at every frame. A copy of an owning list owns its own
// keys; a shared list's copy shares the pool and frees nothing.
TEST(D2aKeyList, StringKeysCopiesAndSharedViews) {
  D2aKeyList<SimpleStringWide> text;
  text.allocate(2);
  EXPECT_TRUE(text.keyAt(1)->value.empty());
  text.keyAt(1)->frame = 10;
  text.setValue(0, SimpleStringWide(u"A"));
  text.setValue(10, SimpleStringWide(u"B"));
  EXPECT_TRUE(text.evaluate(20.0f).equals(u"A"));
  D2aKeyList<SimpleStringWide> copy = text;
  EXPECT_TRUE(copy.ownsKeys());
  copy.setValue(10, SimpleStringWide(u"C"));
  EXPECT_TRUE(text.keyAt(1)->value.equals(u"B"));
  D2aKeyList<SimpleStringWide> moved = std::move(copy);
  EXPECT_EQ(copy.count(), 0);
  EXPECT_TRUE(moved.keyAt(1)->value.equals(u"C"));
  D2aKey<float> pool[3] = {{0, 1.0f, 0}, {10, 3.0f, 0}, {20, 5.0f, 0}};
  D2aKeyList<float> shared;
  shared.shareKeys(pool + 1, 2);
  EXPECT_EQ(shared.evaluate(15.0f), 4.0f);
  D2aKeyList<float> view = shared;
  EXPECT_FALSE(view.ownsKeys());
  view.setValue(10, 7.0f);
  EXPECT_EQ(pool[1].value, 7.0f);
  view.clear();
  shared.clear();
  EXPECT_EQ(pool[2].value, 5.0f);
}

}  // namespace
}  // namespace ovn
