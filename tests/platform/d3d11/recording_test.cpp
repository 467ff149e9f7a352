// Recording levels, byte-capped logs and the queries that read them.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/d3d11/d3d11.h"
#include "platform/d3d11/inspect.h"
#include "tests/platform/d3d11/d3d11_fixture.h"
#include "tests/support/d3d11_scene.h"

namespace {

using namespace platform::d3d11;
using d3d11_test::DeviceTest;

// Markers opened through annotation_ and draws made on context_ meet in the logs of one context,
// so each test can ask which draws ran inside which event.
class RecordingTest : public DeviceTest {
protected:
  // The base set-up runs first because the query needs its context_. A failed assertion here skips
  // the test body.
  void SetUp() override {
    DeviceTest::SetUp();
    ASSERT_EQ(context_->queryInterface(&annotation_), kOk);
  }
  // TearDown runs even after a failed SetUp, when annotation_ may still be null. The interface is
  // given back before the base class takes its own objects down.
  void TearDown() override {
    if (annotation_ != nullptr) annotation_->release();
    DeviceTest::TearDown();
  }
  // Draws count times inside the named event; draw i has i vertices.
  void drawInside(const char16_t* name, std::uint32_t count, std::uint32_t first = 0) {
    annotation_->beginEvent(name);
    for (std::uint32_t i = 0; i < count; ++i) context_->draw(first + i, 0);
    annotation_->endEvent();
  }

  UserDefinedAnnotation* annotation_ = nullptr;
};

TEST_F(RecordingTest, EachLevelKeepsWhatItPromises) {
  ExpectErrors expected({ErrorCode::DrawWithoutVertexShader});
  struct Case {
    RecordLevel level;
    std::uint64_t inShadow;  // drawCountInMarker
    std::size_t draws;       // records kept
    std::size_t markers;
  };
  // Each round makes three draws inside one event and one after it. Counts keeps the tally of 3
  // for the marker but no records; Full keeps all 4 draws and two marker entries for the single
  // event.
  const Case cases[] = {
      {RecordLevel::Off, 0, 0, 0},
      {RecordLevel::Counts, 3, 0, 0},
      {RecordLevel::Full, 3, 4, 2},
  };
  // Draws without a vertex shader are reported; the bound state does not
  // matter here.
  for (const Case& c : cases) {
    setRecordLevel(device_, c.level);
    // Clearing the draw log must restart the counters too: without that the second round would
    // count 8 draws instead of 4.
    clearDrawLog(context_);
    clearMarkerLog(context_);
    drawInside(u"LayerShadow", 3);
    context_->draw(3, 0);
    EXPECT_EQ(drawCount(context_), 4u) << "every level counts";
    EXPECT_EQ(drawCountInMarker(context_, u"LayerShadow"), c.inShadow);
    EXPECT_EQ(drawLog(context_).size(), c.draws);
    EXPECT_EQ(markerLog(context_).size(), c.markers);
    // The last draw is read from the kept records, so it is absent under Counts although four
    // draws were counted.
    EXPECT_EQ(lastDraw(context_).has_value(), c.draws > 0);
  }
}

TEST_F(RecordingTest, DrawsInsideAMarkerAreFoundWithoutTheWholeLog) {
  ExpectErrors expected({ErrorCode::DrawWithoutVertexShader});
  // The vertex counts serve as names for the draws: 10 and 11 here, 20 in the inner "Effect", 30
  // in the outer one.
  drawInside(u"3D Object", 2, 10);
  annotation_->beginEvent(u"Effect");
  drawInside(u"Effect", 1, 20);  // nested in itself: counted once
  context_->draw(30, 0);
  annotation_->endEvent();
  EXPECT_EQ(drawCountInMarker(context_, u"3D Object"), 2u);
  EXPECT_EQ(drawCountInMarker(context_, u"Effect"), 2u);
  EXPECT_EQ(drawCountInMarker(context_, u"never opened"), 0u);
  const std::vector<DrawRecord> effects = drawsInMarker(context_, u"Effect");
  ASSERT_EQ(effects.size(), 2u);
  EXPECT_EQ(effects[0].count, 20u);
  // The record lists both open events of the same name, though the marker's count took this draw
  // once.
  EXPECT_EQ(effects[0].markers, (std::vector<std::u16string>{u"Effect", u"Effect"}));
  EXPECT_EQ(effects[1].count, 30u);
  ASSERT_TRUE(lastDraw(context_).has_value());
  EXPECT_EQ(lastDraw(context_)->count, 30u);
  EXPECT_TRUE(drawsInMarker(context_, u"never opened").empty());
}

TEST_F(RecordingTest, LogsAreCappedByBytesAndDropTheOldestFirst) {
  ExpectErrors expected({ErrorCode::DrawWithoutVertexShader});
  constexpr std::size_t kBudget = 16 * 1024;
  setLogBudget(device_, kBudget);
  for (std::uint32_t i = 0; i < 1000; ++i) context_->draw(i, 0);
  const LogStats stats = drawLogStats(context_);
  EXPECT_LE(stats.bytes, kBudget);
  EXPECT_GT(stats.dropped, 0u);
  EXPECT_EQ(stats.records + stats.dropped, 1000u);
  const std::vector<DrawRecord> kept = drawLog(context_);
  ASSERT_EQ(kept.size(), stats.records);
  // Draw i has i vertices, so the first kept count equals the number dropped: if 900 records went,
  // those of draws 0 to 899 are gone and the front one reads 900.
  EXPECT_EQ(kept.front().count, stats.dropped) << "the oldest went first";
  EXPECT_EQ(kept.back().count, 999u);
  EXPECT_EQ(drawCount(context_), 1000u) << "dropping records does not change the count";

  // The markers' log has its own budget of the same size.
  for (int i = 0; i < 2000; ++i) drawInside(u"x", 0);
  // Events without draws grow the markers' log alone.
  EXPECT_LE(markerLogStats(context_).bytes, kBudget);
  EXPECT_GT(markerLogStats(context_).dropped, 0u);
}

// Two runs of the same frame record the same stream: only the sequence
// numbers and contents versions differ, and the hashes of the contents
// agree. A frame that draws other constants differs.
TEST_F(RecordingTest, TheSameFrameRecordsTheSameStream) {
  setContentHashing(device_, true);
  ovn::test::TypicalScene scene;
  ASSERT_TRUE(scene.create(device_, context_, 64, 32));
  const auto frame = [&](std::uint32_t shift) {
    clearDrawLog(context_);
    annotation_->beginEvent(u"2D Object");
    scene.bind(context_);
    // With a shift of 1 the frame draws 1 to 5 instead of 0 to 4, so its constants differ at every
    // index compared below.
    for (std::uint32_t i = 0; i < 5; ++i) scene.draw(context_, i + shift);
    annotation_->endEvent();
    return drawLog(context_);
  };
  const std::vector<DrawRecord> first = frame(0);
  const std::vector<DrawRecord> second = frame(0);
  const std::vector<DrawRecord> other = frame(1);
  ASSERT_EQ(first.size(), 5u);
  ASSERT_EQ(second.size(), 5u);
  for (std::size_t i = 0; i < first.size(); ++i) {
    EXPECT_TRUE(sameDraw(first[i], second[i])) << i;
    // Clearing the log between frames does not restart the sequence numbers.
    EXPECT_NE(first[i].sequence, second[i].sequence);
    EXPECT_NE(first[i].vs.constantBuffers.at(0).second.version, second[i].vs.constantBuffers.at(0).second.version);
    EXPECT_FALSE(sameDraw(first[i], other[i])) << i << ": other constants";
  }
  EXPECT_EQ(first[0].ps.resources.size(), 4u);
  EXPECT_NE(first[0].renderTargets.at(0).second.hash, 0u);
  scene.release();
}

}  // namespace
