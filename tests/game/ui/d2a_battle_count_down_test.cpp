// The online battle's countdown over its sample layout: the numbers a
// second apart with their sounds, 220062 once the count passed zero, the
// message's time and closing label, and 220063 with the answer value.
#include "game/ui/d2a_battle_count_down.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/app/message/message_system.h"
#include "tests/game/ui/d2a_layout_files.h"
#include "tests/game/ui/d2a_object_reads.h"
#include "tests/support/multi_hud_layout_writer.h"

namespace vask::test {
namespace {

class BattleCountDownTest : public D2aLayoutFiles {
protected:
  // The sample files are registered before the task is made, because the loop then pumps the
  // loader until the countdown's query reports it ready. The pass limit keeps a layout that never
  // loads from hanging the test.
  void SetUp() override {
    D2aLayoutFiles::SetUp();
    for (const ovn::test::MultiHudLayoutFile& file : ovn::test::multiHudLayoutFiles()) addFile(file.name, file.bytes);
    messages_ = message::MessageSystem::create(root_);
    messages_->subscribe(2048, [this](const message::messageData& m) { heard_.push_back(m); });
    countDown_ = D2aBattleCountDown::setTask(root_);
    for (int pass = 0; pass < 100 && !countDown_->query(); ++pass) ovn::Loader::getInstance()->update();
  }
  // Runs frames of dt for seconds; the codes heard meanwhile.
  std::vector<std::int32_t> run(float seconds, float dt = 1.0f / 30.0f) {
    // Both dispatches run after each update, so a code sent by an update is heard in the same
    // frame. The result holds what was heard since the previous run, and clearing heard_ keeps one
    // run's codes out of the next.
    std::vector<std::int32_t> codes;
    // The small margin absorbs the rounding of the summed steps, which could otherwise add a
    // frame: 0.9 s gives 27 steps of 1/30 s.
    for (float t = 0.0f; t < seconds - 1e-4f; t += dt) {
      countDown_->execute(dt);
      messages_->dispatchImmediate(0.0f);
      messages_->dispatchMain(0.0f);
    }
    for (const message::messageData& m : heard_) codes.push_back(m.code);
    heard_.clear();
    return codes;
  }
  std::u16string number() { return messageText(countDown_->layout(), "m_num_count_03"); }

  message::MessageSystem* messages_ = nullptr;
  std::vector<message::messageData> heard_;
  D2aBattleCountDown* countDown_ = nullptr;
};

TEST_F(BattleCountDownTest, CountsThreeSecondsThenShowsTheStartMessageAndClosesWithoutAnAnswer) {
  EXPECT_EQ(D2aBattleCountDown::setTask(nullptr), nullptr);
  EXPECT_FALSE(countDown_->isActive());
  countDown_->startCount(3, 1);
  EXPECT_EQ(number(), u"3");
  EXPECT_EQ(played().last, "SYS_COUNTDOWN");
  // The runs add up: 0.9 s still shows 3, 1.1 s shows 2, 2.1 s shows 1, and 3.1 s has passed zero,
  // so the message is by then about 0.1 s old.
  EXPECT_TRUE(run(0.9f).empty());
  EXPECT_EQ(number(), u"3");
  run(0.2f);
  EXPECT_EQ(number(), u"2");
  EXPECT_EQ(played().count, 1u);
  run(1.0f);
  EXPECT_EQ(number(), u"1");
  EXPECT_EQ(played().last, "SYS_COUNTDOWN");
  EXPECT_EQ(run(1.0f), std::vector<std::int32_t>{D2aBattleCountDown::kCodeCountOver});
  EXPECT_EQ(countDown_->mode(), D2aBattleCountDown::kMessage);
  EXPECT_EQ(playingState(countDown_->countObj()), 2);  // "in_start"
  EXPECT_EQ(played().last, "SYS_COUNTDOWN_ZERO");
  run(0.4f);
  EXPECT_EQ(playingState(countDown_->countObj()), 3);  // its loop
  run(0.2f);  // past 0.6 s of message
  EXPECT_EQ(countDown_->mode(), D2aBattleCountDown::kIdle);
  EXPECT_EQ(playingState(countDown_->countObj()), 4);  // "out_start"
  EXPECT_TRUE(countDown_->isActive());
  // The task stays active while its closing label plays and goes inactive only after that.
  EXPECT_TRUE(run(0.3f).empty());  // no answer value: no 220063
  EXPECT_FALSE(countDown_->isActive());
}

TEST_F(BattleCountDownTest, ACountWithoutMessageVanishesAndTheEndMessageAnswersItsValue) {
  countDown_->startCount(5, 0);
  EXPECT_TRUE(run(4.9f).empty());
  EXPECT_EQ(number(), u"1");
  EXPECT_EQ(run(0.2f), std::vector<std::int32_t>{D2aBattleCountDown::kCodeCountOver});
  EXPECT_FALSE(countDown_->isActive());
  EXPECT_EQ(countDown_->mode(), D2aBattleCountDown::kIdle);

  // The end message has a longer time than the start message: it is still up after 1.7 s and
  // closing after 1.9 s. The empty run shows that the answer is not sent when the closing begins.
  countDown_->startMessage(2);
  countDown_->setAnswerValue(7);
  EXPECT_EQ(playingState(countDown_->countObj()), 5);  // "in_end"
  run(1.7f);
  EXPECT_EQ(countDown_->mode(), D2aBattleCountDown::kMessage);
  EXPECT_TRUE(run(0.2f).empty());
  EXPECT_EQ(playingState(countDown_->countObj()), 7);  // "out_end"
  ASSERT_TRUE(countDown_->isActive());
  // Stepped by hand because run() clears heard_ and returns codes only, while the value carried in
  // the message is checked below.
  for (int i = 0; i < 30 && countDown_->isActive(); ++i) {
    countDown_->execute(1.0f / 30.0f);
    messages_->dispatchImmediate(0.0f);
    messages_->dispatchMain(0.0f);
  }
  ASSERT_EQ(heard_.size(), 1u);
  EXPECT_EQ(heard_[0].code, D2aBattleCountDown::kCodeMessageGone);
  EXPECT_EQ(heard_[0].data.intsB.at(0), 7);
  // The value is back at -1 once sent, so a later message does not answer with it again.
  EXPECT_EQ(countDown_->answerValue(), -1);
}

// A count of 0 or less has passed zero at once; a kind without a message
// plays nothing and stops on the next update, even after a number.
TEST_F(BattleCountDownTest, ACountOfZeroOrLessStartsTheMessageAndAnUnknownKindStops) {
  for (std::int32_t count : {0, -4}) {
    SCOPED_TRACE(count);
    countDown_->startCount(count, 3);
    EXPECT_EQ(countDown_->mode(), D2aBattleCountDown::kMessage);
    EXPECT_EQ(playingState(countDown_->countObj()), 8);  // "in_extra"
    EXPECT_EQ(run(1.0f / 30.0f), std::vector<std::int32_t>{D2aBattleCountDown::kCodeCountOver});
    run(1.5f);
    EXPECT_FALSE(countDown_->isActive());
  }
  countDown_->startCount(3, 1);
  // Starting a message while the count still runs replaces the count, so no kCodeCountOver is
  // heard, only the answer.
  countDown_->startMessage(9);
  countDown_->setAnswerValue(2);
  EXPECT_EQ(run(1.0f / 30.0f), std::vector<std::int32_t>{D2aBattleCountDown::kCodeMessageGone});
  EXPECT_FALSE(countDown_->isActive());
}

}  // namespace
}  // namespace vask::test
