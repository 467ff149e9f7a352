/*
 * Checks that create() makes a single LiveStreamingWin and that a second create() keeps it, while
 * destroy() works with or without an instance and leaves getInstance() null.
 */
#include "engine/core/load/live_streaming.h"

#include <gtest/gtest.h>

namespace ovn {
namespace {

TEST(LiveStreaming, CreateMakesOneInstanceAndDestroyClearsIt) {
  ASSERT_EQ(LiveStreaming::getInstance(), nullptr);
  LiveStreaming::destroy();  // nothing to destroy
  LiveStreaming::create();
  LiveStreaming* first = LiveStreaming::getInstance();
  ASSERT_NE(first, nullptr);
  EXPECT_NE(dynamic_cast<LiveStreamingWin*>(first), nullptr);
  LiveStreaming::create();
  EXPECT_EQ(LiveStreaming::getInstance(), first);
  LiveStreaming::destroy();
  EXPECT_EQ(LiveStreaming::getInstance(), nullptr);
}

}  // namespace
}  // namespace ovn
