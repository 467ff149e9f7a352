/*
 * Tests the per-frame timing and memory figures of the SystemInfo singleton under a manually
 * advanced clock, so durations can be compared as exact microsecond counts. Each test stamps
 * points of a frame, moves the clock between stamps, then calls update() before reading figures in
 * seconds or memory lines.
 */
#include "engine/diag/system_info.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "platform/clock/clock.h"

namespace ovn {
namespace {

constexpr std::int64_t kUs = 1000;  // nanoseconds per microsecond

class SystemInfoTest : public ::testing::Test {
protected:
  void SetUp() override {
    // The clock turns manual before the record is created, and TearDown destroys the record before
    // handing the clock back, so the record lives entirely on manual time.
    platform::clock::setManual(true);
    SystemInfo::create();
    info_ = SystemInfo::getInstance();
    // A fatal failure here makes gtest skip the test body, so no test dereferences a null info_.
    ASSERT_NE(info_, nullptr);
  }
  void TearDown() override {
    SystemInfo::destroy();
    platform::clock::setManual(false);
  }

  SystemInfo* info_ = nullptr;
};

TEST_F(SystemInfoTest, NewRecordCountsMicroseconds) {
  EXPECT_EQ(info_->unitsPerSecond(), 1000000.0f);
  EXPECT_EQ(info_->frameInterval(), 0u);
  EXPECT_EQ(info_->workDuration(), 0u);
  SystemInfo::create();  // a second create keeps the record
  EXPECT_EQ(SystemInfo::getInstance(), info_);
}

TEST_F(SystemInfoTest, FrameIntervalIsTheTimeBetweenFrameStarts) {
  info_->stampFrameStart();
  platform::clock::advanceNs(33333 * kUs);
  info_->stampFrameStart();
  EXPECT_EQ(info_->frameInterval(), 33333u);
  info_->update();
  char line[64];
  // 33333 microseconds is 0.033333 s, whose inverse, about 30.0003, prints as 30.00.
  std::snprintf(line, sizeof(line), "%.2fFPS", 1.0f / info_->frameSeconds());
  EXPECT_STREQ(line, "30.00FPS");
}

TEST_F(SystemInfoTest, EachPartOfTheFrameGetsItsDuration) {
  info_->stampFrameStart();
  // The work stamps enclose the tree, render and swap pairs, and time advances only inside those
  // pairs, so work must equal their sum: 4000 + 3000 + 2000 = 9000.
  info_->stampWorkStart();
  info_->stampTreeStart();
  platform::clock::advanceNs(4000 * kUs);
  info_->stampTreeEnd();
  info_->stampRenderStart();
  platform::clock::advanceNs(3000 * kUs);
  info_->stampRenderEnd();
  info_->stampSwapStart();
  platform::clock::advanceNs(2000 * kUs);
  info_->stampSwapEnd();
  info_->stampWorkEnd();
  info_->update();
  EXPECT_EQ(info_->treeDuration(), 4000u);
  EXPECT_EQ(info_->renderDuration(), 3000u);
  EXPECT_EQ(info_->swapDuration(), 2000u);
  EXPECT_EQ(info_->workDuration(), 9000u);
  EXPECT_FLOAT_EQ(info_->treeSeconds(), 0.004f);
  EXPECT_FLOAT_EQ(info_->renderSeconds(), 0.003f);
  EXPECT_FLOAT_EQ(info_->swapSeconds(), 0.002f);
  EXPECT_FLOAT_EQ(info_->workSeconds(), 0.009f);
  EXPECT_EQ(info_->spareSeconds(), 0.0f);
  // Without an allocator (no VRAM yet) the figures read 0.
  EXPECT_EQ(info_->vram().total, 0.0f);
  EXPECT_GE(info_->defaultAllocator().peakUsed, 0.0f);
}

// The heaps hand out the machine's memory: their lines show its free and
// total memory, never the 0 free of an allocator that keeps no figure.
TEST_F(SystemInfoTest, HeapLinesShowTheMachinesFreeAndTotalMemory) {
  info_->update();
  const SystemInfo::MemoryFigures& global = info_->heap(0);
  EXPECT_GT(global.total, 0.0f);
  EXPECT_GT(global.free, 0.0f);
  EXPECT_LE(global.free, global.total);
  EXPECT_FLOAT_EQ(global.peakUsed, global.total - global.free);
  for (std::int32_t i = 1; i < SystemInfo::kHeapCount; ++i) EXPECT_EQ(info_->heap(i).total, global.total);
  EXPECT_EQ(info_->defaultAllocator().total, global.total);
  char line[64];
  info_->formatLine(2, nullptr, line, sizeof line);
  // rfind with position 0 can match only at the start of the line, which makes this a prefix
  // check.
  EXPECT_EQ(std::string(line).rfind("MEM_GLOBAL:    ", 0), 0u) << line;
  EXPECT_EQ(std::string(line).find("  0.00/"), std::string::npos) << line;
}

}  // namespace
}  // namespace ovn
