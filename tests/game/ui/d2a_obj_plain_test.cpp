// The plain animation-state kinds over one layout with "in", "loop", "out",
// "input" and button labels, each 5 frames long: each goes on by its own
// rule once the frame has reached its label's end.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/ui/d2a_list_items.h"
#include "game/ui/d2a_obj_base.h"
#include "tests/game/ui/d2a_layout_files.h"
#include "tests/support/d2b_writer.h"

namespace vask {
namespace {

constexpr float kFrame = 1.0f / 30.0f;

class D2aObjPlainTest : public test::D2aLayoutFiles {
protected:
  void SetUp() override {
    D2aLayoutFiles::SetUp();
    addFile("plain.d2b", ovn::test::writeD2bTimeline({{"in", 10, 15}, {"loop", 20, 25}, {"out", 30, 35},
                                                      {"input", 40, 45}, {"to_active", 50, 55},
                                                      {"loop_active", 60, 65}, {"exe_active_btnup", 70, 75}}));
    task_ = loadFile("plain.d2b");
    ASSERT_EQ(task_->state(), ovn::D2aTask::kStateReady);
  }
  // The layout's frame put at offset from the start of label, then the
  // object's update.
  void at(D2aObjPlainBase& object, const char* label, float offset) {
    task_->setFrame(task_->getLabelStart(label) + offset);
    object.update(kFrame);
  }

  ovn::D2aTask* task_ = nullptr;
};

// Each kind from a state, one frame before its label's end and at it:
// the state it is in and whether it still plays.
TEST_F(D2aObjPlainTest, EachKindGoesOnByItsRule) {
  struct Case {
    const char* name;
    std::function<std::unique_ptr<D2aObjPlainBase>(ovn::D2aTask*)> make;
    std::int32_t from;
    std::int32_t to;
    const char* label;  // the label playing afterwards (the held one when stopped)
    bool playing;
  };
  const std::vector<Case> cases = {
      {"loop", [](ovn::D2aTask* t) { return std::make_unique<D2aObjPlainLoop>(t); }, 0, 0, "loop", true},
      {"in-loop in", [](ovn::D2aTask* t) { return std::make_unique<D2aObjPlainInLoop>(t); }, 0, 1, "loop", true},
      {"in-loop loop", [](ovn::D2aTask* t) { return std::make_unique<D2aObjPlainInLoop>(t); }, 1, 1, "loop", true},
      {"in-loop-out in", [](ovn::D2aTask* t) { return std::make_unique<D2aObjPlainInLoopOut>(t); }, 0, 1, "loop", true},
      {"in-loop-out out", [](ovn::D2aTask* t) { return std::make_unique<D2aObjPlainInLoopOut>(t); }, 2, 2, "out", false},
      {"in-loop-input in", [](ovn::D2aTask* t) { return std::make_unique<D2aObjPlainInLoopInput>(t); }, 0, 1, "loop",
       true},
      {"in-loop-input input", [](ovn::D2aTask* t) { return std::make_unique<D2aObjPlainInLoopInput>(t); }, 2, 2,
       "input", false},
      {"button to_active", [](ovn::D2aTask* t) { return std::make_unique<D2aObjPlainButton>(t); }, 1, 2,
       "loop_active", true},
      {"button btnup", [](ovn::D2aTask* t) { return std::make_unique<D2aObjPlainButton>(t); }, 6, 6,
       "exe_active_btnup", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<D2aObjPlainBase> object = c.make(task_);
    object->playState(c.from);
    const char* from = object->labelName(c.from);
    at(*object, from, 4.0f);
    EXPECT_EQ(object->state(), c.from);  // not yet at the label's end
    at(*object, from, 5.0f);
    EXPECT_EQ(object->state(), c.to);
    EXPECT_EQ(object->isPlaying(), c.playing);
    EXPECT_TRUE(task_->isPlayingLabel(c.label));
    if (c.playing) {
      EXPECT_LT(task_->frame(), task_->getLabelEnd(c.label));
    } else {
      EXPECT_EQ(task_->frame(), task_->getLabelEnd(c.label));  // held on the last frame
      object->update(kFrame);
      EXPECT_EQ(task_->frame(), task_->getLabelEnd(c.label));
    }
  }
}

// playState keeps the speed and loop flag; playFromStart only turns the
// speed's sign, and playing backwards from the start the state never ends.
TEST_F(D2aObjPlainTest, SpeedIsKeptAndOnlyItsSignTurns) {
  D2aObjPlainInLoop object(task_);
  object.setSpeed(2.0f);
  task_->flags_ |= ovn::D2aTask::kFlagLoop;
  object.playState(D2aObjPlainInLoop::kIn);
  EXPECT_EQ(object.getSpeed(), 2.0f);
  EXPECT_NE(task_->flags_ & ovn::D2aTask::kFlagLoop, 0);
  task_->flags_ &= static_cast<std::uint8_t>(~ovn::D2aTask::kFlagLoop);
  object.playFromStart(D2aObjPlainInLoop::kIn, true);
  EXPECT_EQ(object.getSpeed(), -2.0f);
  EXPECT_EQ(object.getFrame(), task_->getLabelStart("in"));
  for (int i = 0; i < 10; ++i) {
    task_->update(kFrame);
    object.update(kFrame);
  }
  EXPECT_EQ(object.getFrame(), task_->getLabelStart("in"));  // held on the start, never over
  EXPECT_EQ(object.state(), D2aObjPlainInLoop::kIn);
  object.playFromEnd(D2aObjPlainInLoop::kLoop, false);
  EXPECT_EQ(object.getSpeed(), 2.0f);
  EXPECT_EQ(object.getFrame(), task_->getLabelEnd("loop"));
  // Without a task the state is still kept and nothing else happens.
  D2aObjPlainInLoopOut none;
  none.playState(D2aObjPlainInLoopOut::kOut);
  none.update(kFrame);
  none.stop();
  EXPECT_EQ(none.state(), D2aObjPlainInLoopOut::kOut);
  EXPECT_FALSE(none.isPlaying());
}

}  // namespace
}  // namespace vask
