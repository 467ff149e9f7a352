// The alternating glow: B starts 25 frames before A's loop ends, A rests
// once it has ended, and the turns go back and forth until stopped.
#include "game/ui/alternating_loop_pair.h"

#include <gtest/gtest.h>

#include "engine/text/d2a_task.h"
#include "tests/game/ui/d2a_layout_files.h"

namespace vask {
namespace {

class AlternatingLoopPairTest : public test::D2aLayoutFiles {
protected:
  static bool active(const ovn::D2aTask* task) { return (task->flags_ & ovn::D2aTask::kFlagActive) != 0; }
  // One frame of 1/30 s: both layouts stepped as their parent would, then
  // the pair.
  static void frame(AlternatingLoopPair& pair, ovn::D2aTask* a, ovn::D2aTask* b) {
    a->update(1.0f / 30.0f);
    b->update(1.0f / 30.0f);
    pair.update(1.0f / 30.0f);
  }
};

TEST_F(AlternatingLoopPairTest, TheLayoutsTakeTurnsWithTwentyFiveFramesOfOverlap) {
  addFile("glow_a.d2b", ovn::test::writeD2bTimeline({{"loop_A", 0, 60}}));
  addFile("glow_b.d2b", ovn::test::writeD2bTimeline({{"loop_B", 0, 60}}));
  ovn::D2aTask* a = loadFile("glow_a.d2b");
  ovn::D2aTask* b = loadFile("glow_b.d2b");
  AlternatingLoopPair pair(a, b);
  pair.play();
  EXPECT_TRUE(active(a));
  EXPECT_FALSE(active(b));
  int frames = 0;
  while (!active(b) && frames < 100) {
    frame(pair, a, b);
    ++frames;
  }
  EXPECT_EQ(frames, 35);
  EXPECT_TRUE(active(a));
  while (active(a) && frames < 200) {
    frame(pair, a, b);
    ++frames;
  }
  EXPECT_EQ(frames, 60);
  EXPECT_EQ(a->frame(), 0.0f);
  // B hands back to A 25 frames before its own end.
  while (!active(a) && frames < 300) {
    frame(pair, a, b);
    ++frames;
  }
  EXPECT_EQ(frames, 70);
  pair.stop();
  EXPECT_FALSE(active(a));
  EXPECT_FALSE(active(b));
  frame(pair, a, b);
  EXPECT_FALSE(active(a) || active(b));
  // A pair without layouts does nothing.
  AlternatingLoopPair empty;
  empty.play();
  empty.update(1.0f);
  EXPECT_TRUE(empty.isPlaying());
}

}  // namespace
}  // namespace vask
