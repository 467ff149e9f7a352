// The online result: places and points per category, shared places, MVPs,
// and the screen closing by itself.

#include "game/menu/result/stage_result_multi.h"

#include <gtest/gtest.h>

#include "tests/support/task_frames.h"

namespace vask::test {
namespace {

// Place p of category c is worth (5 - p) * (c + 1); the human count is
// kept to check it is passed on.
std::int32_t humanCountSeen = -1;
std::int32_t points(std::int32_t humans, std::int32_t place, std::int32_t category) {
  humanCountSeen = humans;
  return (5 - place) * (category + 1);
}

class StageResultMultiTest : public ::testing::Test {
protected:
  void SetUp() override {
    root_ = new ("Root") ovn::TaskBase(nullptr, "Root", 0, 0);
    StageResultMulti::setPlacePoints(&points);
  }
  void TearDown() override {
    root_->destroyNow();
    StageResultMulti::setPlacePoints(nullptr);
  }
  StageResultMulti* run(const MultiResultRecord (&rows)[4]) {
    StageResultMulti* result = StageResultMulti::create(root_);
    result->setRecords(rows);
    result->setWon(true);
    result->setHumanCount(3);
    result->setDataReady();
    ovn::test::runExecuteFrame(root_);
    return result;
  }
  static MultiResultRecord row(std::int32_t score0, std::int32_t score1, bool valid = true) {
    MultiResultRecord r;
    r.valid = valid ? 1 : 0;
    r.scores[0] = score0;
    r.scores[1] = score1;
    return r;
  }
  ovn::TaskBase* root_ = nullptr;
};

TEST_F(StageResultMultiTest, EqualValuesSharePlacesAndTheLowFirstCategoryGivesNoBonus) {
  // Category 0: 9, 9 share first, 5 is second, the invalid slot third.
  // Category 1 (lowest first): 1 first, 2 second, 3 third, invalid fourth.
  // Categories 2-4: all equal: every valid player first, and so is the
  // invalid one (its value 0 equals theirs).
  MultiResultRecord rows[4] = {row(9, 2), row(5, 1), row(9, 3), row(7, 0, false)};
  rows[1].isSelf = 1;
  StageResultMulti* result = run(rows);
  EXPECT_EQ(humanCountSeen, 3);
  // Points: c0 4/3/4/2, c1 6/8/4/2 (the invalid row is last), c2-c4
  // 12+16+20 each.
  EXPECT_EQ(result->player(0).points, 4 + 6 + 48);
  EXPECT_EQ(result->player(1).points, 3 + 8 + 48);
  EXPECT_EQ(result->player(2).points, 4 + 4 + 48);
  EXPECT_EQ(result->player(3).points, 2 + 2 + 48);
  // Weighted: player 0 gets 58 * 10 + 1 (first in c0) + 3 (first in
  // c2-c4) = 584; player 1 59 * 10 + 3 (its first place in c1 earns no
  // bonus) = 593: player 1 alone is the MVP.
  EXPECT_EQ(result->player(0).isMvp, 0);
  EXPECT_EQ(result->player(1).isMvp, 1);
  EXPECT_TRUE(result->selfIsMvp());
  EXPECT_EQ(result->selfPoints(), 59);
  EXPECT_EQ(result->state(), StageResultMulti::kShown);
  EXPECT_EQ(StageResultMulti::create(root_), result);  // one at a time
}

TEST_F(StageResultMultiTest, EqualTopScoresAreAllMvpsAndTheScreenClosesAfterTwentySeconds) {
  StageResultMulti::setPlacePoints(nullptr);  // every place worth 0
  MultiResultRecord rows[4] = {row(1, 1), row(1, 1), row(1, 1), row(1, 1)};
  StageResultMulti* result = run(rows);
  // No points: the weighted scores are the first-place bonuses, equal.
  for (std::int32_t i = 0; i < 4; ++i) EXPECT_EQ(result->player(i).isMvp, 1) << i;
  for (int i = 0; i < 19; ++i) ovn::test::runExecuteFrame(root_, 1.0f);
  EXPECT_EQ(result->state(), StageResultMulti::kShown);
  ovn::test::runExecuteFrame(root_, 1.0f);
  EXPECT_EQ(result->state(), StageResultMulti::kClosing);
  ovn::test::runExecuteFrame(root_, 1.0f);
  EXPECT_EQ(result->state(), StageResultMulti::kClosed);
}

}  // namespace
}  // namespace vask::test
