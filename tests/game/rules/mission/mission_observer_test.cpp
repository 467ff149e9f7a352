// The mission observer: item, cycle and state questions, held requests on
// items and targets, the target markers, and the host's magic-base relay.

#include "game/rules/mission/mission_observer.h"

#include "game/database/game_rule_db.h"
#include "game/net/net_task.h"
#include "tests/game/rules/mission/mission_fixture.h"

namespace vask::test {
namespace {

class MissionObserverTest : public MissionTest {
protected:
  void SetUp() override {
    MissionTest::SetUp();
    observer_ = MissionObserver::create(&root_);
    deliver();
  }
  void TearDown() override {
    // The observer is a child of root_ and has to go before the base TearDown destroys the message
    // system.
    root_.destroyChildren();
    MissionTest::TearDown();
  }
  // The answer to request of code with key tag.
  bool ask(std::int32_t code, std::int32_t tag, appendData data) {
    // Earlier answers are removed so that the count below covers this question alone.
    seen_.clear();
    post(256, code, tag, data);
    deliver();
    // An answer uses the code after its request, so 160003 is answered by 160004, and repeats its
    // tag. A missing answer also returns false, but the EXPECT fails as well, which keeps it apart
    // from a real no.
    const auto answers = seen(code + 1);
    EXPECT_EQ(answers.size(), 1u);
    return !answers.empty() && answers[0].data.tag == tag && answers[0].data.bools.at(0) != 0;
  }
  std::size_t answered(std::int32_t code) const { return seen(code).size(); }
  // Messages alone do not run the observer's per-frame work. This runs one execute phase over the
  // children of root_ and delivers what they posted in it.
  void execute() {
    root_.queryChildren();
    root_.updatePauseFlags(false);
    ovn::TaskBase::runPhase(&root_, ovn::TaskBase::kPhaseExecute, kFrame);
    deliver();
  }

  MissionObserver* observer_ = nullptr;
};

// Item 9 answers true while it is unknown and false once 40026 has registered it. The extra bool
// of 1 turns the answer round.
TEST_F(MissionObserverTest, ItemsCyclesAndStatesAnswerAtOnce) {
  EXPECT_TRUE(ask(160003, 4, ints({9})));  // never registered
  appendData inverted = ints({9});
  inverted.bools.push(1);
  EXPECT_FALSE(ask(160003, 4, inverted));
  post(4, 40026, 0, ints({0, 9}));
  deliver();
  EXPECT_FALSE(ask(160003, 4, ints({9})));

  // Subject 5 gets the cycle 3, 5 and starts at 3. Each message 21 with tag 5 moves it one step:
  // first to 5, then round to 3 again. Subject 6 has no cycle and answers false.
  post(256, 160007, 0, ints({5, 3}));
  post(256, 160007, 0, ints({5, 5}));
  post(256, 160007, 0, ints({5, 3}));  // already there
  deliver();
  EXPECT_TRUE(ask(160005, 1, ints({5, 3})));
  post(1, 21, 5);
  deliver();
  EXPECT_TRUE(ask(160005, 1, ints({5, 5})));
  post(1, 21, 5);
  deliver();
  EXPECT_TRUE(ask(160005, 1, ints({5, 3})));
  EXPECT_FALSE(ask(160005, 1, ints({6, 3})));

  // A subject holds one state. The second post replaces 1 with 2, so asking for 1 then gives
  // false.
  post(256, 160016, 0, ints({11, 1}));
  post(256, 160016, 0, ints({11, 2}));
  deliver();
  EXPECT_TRUE(ask(160013, 2, ints({11, 2})));
  EXPECT_FALSE(ask(160013, 2, ints({11, 1})));
}

TEST_F(MissionObserverTest, HeldRequestsAreAnsweredWhenTheyBecomeTrue) {
  // Item 3 is done before anyone asks, so request 7 is answered at once. Item 4 is merely
  // registered, and request 8 is held until 40029 arrives for it.
  post(4, 40030, 0, ints({0, 3}));  // already done
  post(4, 40026, 0, ints({0, 4}));
  deliver();
  seen_.clear();
  post(256, 160001, 7, ints({3}));
  post(256, 160001, 8, ints({4}));
  deliver();
  ASSERT_EQ(answered(160002), 1u);
  EXPECT_EQ(seen(160002)[0].data.tag, 7);
  post(4, 40029, 0, ints({0, 4}));
  deliver();
  EXPECT_EQ(answered(160002), 2u);

  // Targets 7 and 8 come in by one code and 9 by another. The request on 160010 waits until both 7
  // and 8 are gone, and the one on 160008 until 9 is defeated.
  post(4, 40071, 0, ints({7}));
  post(4, 40071, 0, ints({8}));
  post(1024, 200056, 0, ints({9}));
  deliver();
  post(256, 160010, 1, ints({2}));
  post(256, 160008, 2, ints({}));
  deliver();
  seen_.clear();
  post(4, 40072, 0, ints({7}));
  deliver();
  EXPECT_EQ(answered(160011), 0u);
  post(4, 40072, 0, ints({8}));
  deliver();
  EXPECT_EQ(answered(160011), 1u);
  EXPECT_EQ(answered(160009), 0u);
  // The defeated target is the fourth int, here 9, as in the other defeat messages.
  post(1024, 200097, 0, ints({10, 0, 0, 9}));
  deliver();
  EXPECT_EQ(answered(160009), 1u);
}

TEST_F(MissionObserverTest, MarkersFollowTheTargetsAndTheirVisibility) {
  post(4, 40071, 0, ints({7}));
  post(1024, 200056, 0, ints({9}));
  post(256, 160012);
  deliver();
  seen_.clear();
  // The markers are sent from the execute phase, not on the arrival of 160012, so without this
  // call none would be seen.
  execute();
  EXPECT_EQ(answered(220043), 1u);
  EXPECT_EQ(answered(220038), 1u);
  ASSERT_EQ(answered(220081), 1u);
  EXPECT_EQ(intsOf(seen(220081)[0]), (std::vector<std::int32_t>{0, 2}));
  seen_.clear();
  // This hides the markers: the next execute sends 220044 for target 7 and 220039, but no new
  // 220081.
  post(1024, 200037);
  deliver();
  execute();
  EXPECT_EQ(answered(220044), 1u);
  EXPECT_EQ(intsOf(seen(220044)[0]), (std::vector<std::int32_t>{7}));
  EXPECT_EQ(answered(220039), 1u);
  EXPECT_EQ(answered(220081), 0u);
}

TEST_F(MissionObserverTest, TheHostRelaysMagicBasesIntoAtMost32Slots) {
  appendData capture = ints({100, 0});
  for (std::int32_t v : {1, 0, 4}) capture.intsB.push(v);
  post(4, 40027, 0, capture);
  deliver();
  // The capture of 100 is not relayed and, as the slot numbers below show, takes no slot either.
  EXPECT_EQ(answered(180085), 0u);  // offline: no network task

  NetTask* net = NetTask::create(&root_);
  ASSERT_NE(net, nullptr);
  net->setHostFlag(true);
  GameRuleDB::createInstance();
  // One more than the 32 slots. All 33 captures are relayed, but the slot count stops at 32.
  for (std::int32_t id = 1; id <= 33; ++id) {
    appendData base = ints({id, 0});
    for (std::int32_t v : {1, 0, 4}) base.intsB.push(v);
    post(4, 40027, 0, base);
  }
  deliver();
  EXPECT_EQ(answered(180085), 33u);
  EXPECT_EQ(observer_->imple()->slotCount(), 32u);
  appendData lost = ints({2, 0});
  for (std::int32_t v : {-1, 0, 4}) lost.intsB.push(v);
  post(4, 40027, 0, lost);
  deliver();
  ASSERT_EQ(answered(180086), 1u);
  // Base 2 was the second to be relayed and so has slot 1. The 4 is the last value of the posted
  // message, passed on as it came.
  EXPECT_EQ(valuesOf(seen(180086)[0]), (std::vector<std::int32_t>{1, 4}));
  EXPECT_EQ(observer_->imple()->slot(1).team, -1);
  GameRuleDB::destroyInstance();
}

}  // namespace
}  // namespace vask::test
