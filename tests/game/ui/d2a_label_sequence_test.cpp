// Label sequences over a timeline of "in" (0-10), "loop" (10-20) and
// "out" (20-30): lists played in order, the last label looped with its
// overshoot, pending lists, idling and rebinding.
#include "game/ui/d2a_label_sequence.h"

#include <gtest/gtest.h>

#include "tests/game/ui/d2a_layout_files.h"

namespace vask {
namespace {

constexpr float kFrame = 1.0f / 30.0f;

class D2aLabelSequenceTest : public test::D2aLayoutFiles {
protected:
  void SetUp() override {
    D2aLayoutFiles::SetUp();
    addFile("seq.d2b", ovn::test::writeD2bTimeline({{"in", 0, 10}, {"loop", 10, 20}, {"out", 20, 30}}));
    layout_ = loadFile("seq.d2b");
    ASSERT_EQ(layout_->state(), ovn::D2aTask::kStateReady);
  }
  // frames updates of one frame each, the owner stepping the layout.
  void run(D2aLabelSequence& sequence, int frames) {
    for (int i = 0; i < frames; ++i) {
      layout_->update(kFrame);
      sequence.update(kFrame);
    }
  }
  ovn::D2aTask* layout_ = nullptr;
};

TEST_F(D2aLabelSequenceTest, InThenLoopCarriesTheOvershootIntoTheLoop) {
  D2aLabelSequence sequence(layout_, false);
  EXPECT_TRUE(sequence.isIdle());
  sequence.setLabels({"in", "loop"}, true, false);
  EXPECT_FALSE(sequence.isIdle());
  EXPECT_TRUE(layout_->isPlayingLabel("in"));
  EXPECT_FLOAT_EQ(layout_->frame(), 0.0f);
  run(sequence, 10);
  EXPECT_TRUE(layout_->isPlayingLabel("loop"));
  EXPECT_FLOAT_EQ(layout_->frame(), 10.0f);
  run(sequence, 10);
  // At the end of "loop" the frame goes back to its start.
  EXPECT_FLOAT_EQ(layout_->frame(), 10.0f);
  EXPECT_EQ(sequence.labelIndex(), 1u);
  // A frame past the end keeps what it passed, also past a whole loop.
  layout_->setFrame(21.5f);
  sequence.update(0.0f);
  EXPECT_FLOAT_EQ(layout_->frame(), 11.5f);
  layout_->setFrame(43.0f);
  sequence.update(0.0f);
  EXPECT_FLOAT_EQ(layout_->frame(), 13.0f);
  EXPECT_FALSE(sequence.isIdle());
}

TEST_F(D2aLabelSequenceTest, WithoutLoopLastItIdlesOnTheLastFrame) {
  D2aLabelSequence sequence(layout_, false);
  sequence.setLabels({"out"}, false, false);
  run(sequence, 14);
  EXPECT_TRUE(sequence.isIdle());
  EXPECT_FLOAT_EQ(layout_->frame(), 30.0f);
  EXPECT_TRUE(layout_->isPlayingLabel("out"));
}

TEST_F(D2aLabelSequenceTest, PendingListWaitsUnlessItInterrupts) {
  D2aLabelSequence sequence(layout_, false);
  sequence.setLabels({"in", "loop"}, false, false);
  run(sequence, 3);
  sequence.setLabels({"out"}, false, false);
  EXPECT_TRUE(sequence.isPendingStart());
  EXPECT_TRUE(layout_->isPlayingLabel("in"));
  run(sequence, 10);
  EXPECT_TRUE(layout_->isPlayingLabel("loop"));
  // "loop" ends at 20 (after 17 frames): only then does "out" start.
  run(sequence, 7);
  EXPECT_TRUE(layout_->isPlayingLabel("out"));
  EXPECT_FALSE(sequence.isPendingStart());
  EXPECT_FLOAT_EQ(layout_->frame(), 20.0f);

  sequence.setLabels({"in"}, false, true);
  EXPECT_TRUE(layout_->isPlayingLabel("in"));
  EXPECT_FLOAT_EQ(layout_->frame(), 0.0f);
}

TEST_F(D2aLabelSequenceTest, EmptyListsRebindAndStop) {
  D2aLabelSequence sequence(layout_, false);
  sequence.setLabels({"in"}, true, false);
  // A list without a label changes nothing.
  sequence.setLabels(static_cast<const char* const*>(nullptr), 3, false, true);
  const char* none[] = {nullptr};
  sequence.setLabels(none, 1, false, true);
  EXPECT_STREQ(sequence.currentLabel(), "in");
  sequence.stop();
  EXPECT_EQ(layout_->flags_ & ovn::D2aTask::kFlagPlaying, 0);
  EXPECT_FLOAT_EQ(layout_->frame(), 0.0f);
  // Not playing: update waits.
  sequence.update(kFrame);
  EXPECT_FALSE(sequence.isIdle());

  sequence.rebindLabelSequence(layout_, true);
  EXPECT_TRUE(sequence.isIdle());
  EXPECT_EQ(sequence.currentLabel(), nullptr);
  // Driving the layout: update advances it and writes the root scale.
  ovn::SimpleVector<ovn::SimpleString> labels;
  labels.push(ovn::SimpleString("loop"));
  sequence.setLabels(labels, false, false);
  sequence.update(kFrame);
  EXPECT_FLOAT_EQ(layout_->frame(), 11.0f);

  D2aLabelSequence unbound(nullptr, true);
  unbound.setLabels({"in"}, true, true);
  unbound.update(kFrame);
  unbound.stop();
  EXPECT_FALSE(unbound.isIdle());
}

}  // namespace
}  // namespace vask
