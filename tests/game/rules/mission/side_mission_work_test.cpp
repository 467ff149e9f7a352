// Side-mission conditions: counting and judging by kind, the time limit and
// the health check, the targets of database rows and the formatted texts.

#include "game/rules/mission/side_mission_work.h"

#include <limits>

#include "engine/core/name_id.h"
#include "tests/game/rules/mission/mission_fixture.h"

namespace vask::test {
namespace {

// Drives one side-mission condition at a time through the message queue. A test builds the
// condition with make and usually arms it with start, then posts reports as the game would and
// calls deliver so that the condition sees them. What it did is read from its count and result, or
// from the progress (160022) and result (160023) messages collected by the base fixture. A result
// of 0 is undecided, 1 is reached and 2 is failed. The condition under test lives in work_, so a
// test that builds several destroys each before making the next.
constexpr std::int32_t kKey = 77;

class SideMissionWorkTest : public MissionTest {
protected:
  // Also reached by tests that never call make, so null is passed to the destroy call there. The
  // condition goes before the base fixture it was running on.
  void TearDown() override {
    destroySideMissionWork(work_);
    MissionTest::TearDown();
  }
  // Overwrites work_ without releasing the previous condition. The default time limit of 0 and the
  // border of -1 are for tests that do not examine those checks.
  SideMissionWork* make(std::int32_t kind, std::int32_t target, std::int32_t timeLimit = 0, float hpBorder = -1.0f,
                        std::int32_t tracked = 0) {
    SideMissionParams params;
    params.key = kKey;
    params.target = target;
    params.timeLimit = timeLimit;
    params.hpBorder = hpBorder;
    params.trackedChara = tracked;
    work_ = createSideMissionWork(nullptr, kind, params);
    return work_;
  }
  // Delivers what activation and arming posted and then forgets it, so later counts cover only the
  // test's own reports. Tests that examine the start requests call activate and deliver
  // themselves.
  void start() {
    work_->activate();
    work_->arm();
    deliver();
    seen_.clear();
  }
  SideMissionWork* work_ = nullptr;
};

TEST_F(SideMissionWorkTest, AKillReportOverTheTargetReportsItsCountThenTheResult) {
  make(2, 3);
  start();
  post(512, 180046, 0, ints({5}));
  deliver();
  ASSERT_EQ(seen(160022).size(), 1u);
  // The progress message carries the raw 5 against the target 3, while getCount below is held at
  // the target.
  EXPECT_EQ(intsOf(seen(160022)[0]), (std::vector<std::int32_t>{kKey, 5, 3}));
  ASSERT_EQ(seen(160023).size(), 1u);
  EXPECT_EQ(intsOf(seen(160023)[0]), (std::vector<std::int32_t>{kKey, 1}));
  EXPECT_EQ(work_->getCount(), 3);
  // A decided condition ignores everything after.
  post(512, 180046, 0, ints({5}));
  deliver();
  EXPECT_EQ(seen(160022).size(), 1u);
}

TEST_F(SideMissionWorkTest, KindsCountOnlyTheirReports) {
  // One report and the count it must leave: ints, values and flags fill intsA, intsB and bools,
  // and tag is what answers are matched to the key by.
  struct Case {
    std::int32_t kind;
    std::int32_t category;
    std::int32_t code;
    std::vector<std::int32_t> ints;
    std::vector<std::int32_t> values;
    std::vector<std::uint8_t> flags;
    std::int32_t tag;
    std::int32_t count;
  };
  const Case cases[] = {
      {4, 512, 180046, {4}, {}, {1}, 0, 4},          // sky kills need flag 0
      {4, 512, 180046, {4}, {}, {}, 0, 0},           // a missing flag is 0
      {6, 512, 180046, {4}, {}, {0, 1, 1}, 0, 4},    // flags 1 and 2
      {6, 512, 180046, {4}, {}, {0, 1, 0}, 0, 0},
      {3, 1024, 200094, {1}, {1}, {1}, 0, 1},        // area taken with the player
      {3, 1024, 200094, {1}, {2}, {1}, 0, 0},        // by the other side
      {11, 1024, 200097, {10, 0, 0, 5}, {0, 12}, {}, 0, 1},   // any hero, by number
      {11, 1024, 200097, {10, 0, 0, 5}, {0, 31}, {}, 0, 0},   // not a hero
      {11, 1024, 200097, {22, 0, 0, 5}, {0, 12}, {}, 0, 0},   // not a defeat
      {12, 512, 180041, {1}, {}, {}, kKey, 1},       // the answer with its key
      {12, 512, 180041, {1}, {}, {}, 5, 0},          // another condition's answer
      {13, 512, 180045, {}, {}, {}, kKey, 1},
      {7, 512, 180043, {}, {}, {}, 5, 10},            // whatever its key: the target
      {8, 512, 180005, {}, {}, {}, 0, 1},
      {10, 1, 47, {}, {}, {}, 0, 1},
      {1, 512, 180049, {1}, {}, {}, 0, 1},
      {17, 1, 47, {}, {}, {}, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << c.kind << " code " << c.code);
    // The target of 10 lies above the counts of 4 and 1, so these are not clamped, and it is
    // itself the count kind 7 jumps to.
    make(c.kind, 10);
    start();
    appendData data;
    for (std::int32_t v : c.ints) data.intsA.push(v);
    for (std::int32_t v : c.values) data.intsB.push(v);
    for (std::uint8_t f : c.flags) data.bools.push(f);
    // The category is the bit of the code's block of 20000: 180046 / 20000 is 9, giving 512, and
    // 200094 gives 10 and 1024.
    post(c.category, c.code, c.tag, data);
    deliver();
    EXPECT_EQ(work_->getCount(), c.count);
    destroySideMissionWork(work_);
  }
}

TEST_F(SideMissionWorkTest, ComboKeepsItsHighestAndKillsSaturate) {
  make(1, 300);
  start();
  // The lower 20 neither replaces the 40 nor posts a second progress message.
  post(512, 180049, 0, ints({40}));
  post(512, 180049, 0, ints({20}));
  deliver();
  EXPECT_EQ(work_->getCount(), 40);
  EXPECT_EQ(seen(160022).size(), 1u);
  destroySideMissionWork(work_);

  make(2, std::numeric_limits<std::int32_t>::max());
  start();
  // The first report stops one short of the target, so the condition is still open when the second
  // would push the sum past the 32-bit range.
  post(512, 180046, 0, ints({std::numeric_limits<std::int32_t>::max() - 1}));
  post(512, 180046, 0, ints({std::numeric_limits<std::int32_t>::max()}));
  deliver();
  EXPECT_EQ(work_->getCount(), std::numeric_limits<std::int32_t>::max());
  EXPECT_EQ(work_->getResult(), 1);
}

TEST_F(SideMissionWorkTest, StartRequestsCarryTheKey) {
  make(13, 1);
  work_->targetValue = 99;
  start();
  destroySideMissionWork(work_);
  make(15, 1);
  // start would clear the request before it could be checked.
  work_->activate();
  deliver();
  const auto requests = seen(180044);
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].data.tag, kKey);
  EXPECT_EQ(requests[0].data.bools.at(0), 1);
  EXPECT_EQ(requests[0].data.bools.at(1), 1);
}

TEST_F(SideMissionWorkTest, ATenSecondLimitCountsNineSecondsAndFailsAtTen) {
  make(2, 5, 10);
  start();
  // More updates than the ten seconds need, so the rest show that nothing more is posted after the
  // failure.
  for (int i = 0; i < 400; ++i) {
    work_->update(kFrame);
    deliver();
  }
  std::vector<std::int32_t> seconds;
  for (const messageData& m : seen(160021)) seconds.push_back(intsOf(m)[1]);
  EXPECT_EQ(seconds, (std::vector<std::int32_t>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
  ASSERT_EQ(seen(160023).size(), 1u);
  EXPECT_EQ(intsOf(seen(160023)[0])[1], 2);
  // The elapsed time stays at the limit through the remaining updates.
  EXPECT_FLOAT_EQ(work_->getElapsed(), 10.0f);
}

TEST_F(SideMissionWorkTest, HealthUnderTheBorderFails) {
  struct Case {
    float border;
    float reported;
    std::int32_t tracked;
    std::int32_t result;
  };
  // The comparison is strict: 0.49 fails a border of 0.5 but exactly 0.5 does not, and a border of
  // 0 is not failed by a health of 0.
  for (const Case& c : {Case{0.5f, 0.49f, 0, 2}, Case{0.5f, 0.5f, 0, 0}, Case{0.0f, 0.0f, 0, 0},
                        Case{0.5f, 0.2f, 8, 2}}) {
    SCOPED_TRACE(c.reported);
    make(2, 5, 0, c.border, c.tracked);
    start();
    appendData data;
    data.floats.push(c.reported);
    if (c.tracked == 0) {
      post(512, 180048, 0, data);
    } else {
      // A tracked character's health comes with 200097, whose fourth int names the character;
      // without one, 180048 is used.
      data.intsA.push(22);
      data.intsA.push(0);
      data.intsA.push(0);
      data.intsA.push(c.tracked);
      post(1024, 200097, 0, data);
    }
    deliver();
    EXPECT_EQ(work_->getResult(), c.result);
    destroySideMissionWork(work_);
  }
}

TEST_F(SideMissionWorkTest, CharmSkillsFailWhenTheUsesLeftCannotReachTheTarget) {
  make(9, 5);
  work_->activate();
  deliver();
  EXPECT_EQ(seen(180037).size(), 1u);
  appendData uses;
  // The uses add up to 2 + 2 = 4 against a target of 5, so the condition fails without being armed
  // or any skill being used.
  for (std::int32_t v : {0, 2, 0, 2}) uses.intsB.push(v);
  post(512, 180038, 0, uses);
  deliver();
  // Four uses left cannot make five.
  EXPECT_EQ(work_->getResult(), 2);
}

TEST_F(SideMissionWorkTest, TargetsOfRowsAndTheirTexts) {
  ResultDB::createInstance();
  // A rank name is looked up in the database, a numeral is taken as it is, and a negative or null
  // target becomes 0. Once the database is gone, a rank name gives 0 too.
  EXPECT_EQ(sideMissionTargetCount("KO_COUNT", 1, "RESULT_B"), 3000);
  EXPECT_EQ(sideMissionTargetCount("COMBO_COUNT", 1, "RESULT_EX"), 300);
  EXPECT_EQ(sideMissionTargetCount("KO_COUNT", 1, "120"), 120);
  EXPECT_EQ(sideMissionTargetCount("KO_COUNT", 1, "-4"), 0);
  EXPECT_EQ(sideMissionTargetCount("KO_COUNT", 1, nullptr), 0);
  ResultDB::destroyInstance();
  EXPECT_EQ(sideMissionTargetCount("KO_COUNT", 1, "RESULT_B"), 0);

  const ovn::SimpleStringWide text(u"[border_count] x [border_hp]% in [border_time]s, [border_hp]");
  // The percentage is truncated, 75.5 to 75, and a placeholder used twice is filled both times.
  EXPECT_TRUE(formatSideMissionText(text, 3, 0.755f, 60).equals(u"3 x 75% in 60s, 75"));
  EXPECT_TRUE(formatSideMissionText(ovn::SimpleStringWide(), 3, 0.5f, 1).empty());
}

TEST_F(SideMissionWorkTest, SideMissionTextsFillTheirValuesAndLeaveUnknownIdsAlone) {
  MissionRow row;
  row.id = 7;
  row.textKey = "SM_TEXT_7";
  row.type = "KO_COUNT";
  // A numeral, so this row needs no ResultDB.
  row.target = "25";
  row.timeLimit = 90;
  row.hpBorder = 0.5f;
  loadMissions({row});
  loadTexts({{"SM_TEXT_7", u"[border_count] in [border_time]s above [border_hp]%"}});
  ovn::SimpleStringWide text(u"before");
  getSideMissionText(text, 8, 1);
  EXPECT_TRUE(text.equals(u"before"));
  getSideMissionText(text, 7, 1);
  EXPECT_TRUE(text.equals(u"25 in 90s above 50%"));
}

}  // namespace
}  // namespace vask::test
