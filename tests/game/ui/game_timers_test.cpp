// The game timers: each hold stops both counters, a seamless event holds
// nothing, and the battle's result state stops only advance.
#include "game/ui/game_timers.h"

#include <gtest/gtest.h>

namespace vask {
namespace {

// The state that the timer's questions read. The lambdas below capture nothing, so a test changes
// their answers by writing to the one shared object.
struct World {
  bool stopped = false;
  std::int32_t eventMode = -1;  // the mode of the playing event, -1 none
  bool event3d = false;
  bool ultimate = false;
  bool result = false;
};
World world;

// setHolds takes the address of this table, so it has static storage and outlives each test that
// installs it.
const GameTimer::Holds kHolds = [] {
  GameTimer::Holds holds;
  holds.isBattleStopped = [] { return world.stopped; };
  holds.isEventPlayingByMode = [](std::int32_t mode) { return world.eventMode == mode; };
  holds.isEvent3dPlaying = [] { return world.event3d; };
  holds.isUltimateActive = [] { return world.ultimate; };
  holds.isResultSet = [] { return world.result; };
  return holds;
}();

class GameTimerTest : public ::testing::Test {
protected:
  void SetUp() override {
    world = World{};
    GameTimer::setHolds(&kHolds);
  }
  // Takes the table out again, so that no later test is held by what this world was left at.
  void TearDown() override { GameTimer::setHolds(nullptr); }
};

TEST_F(GameTimerTest, EachHoldStopsBothCountersAndASeamlessEventHoldsNothing) {
  struct Case {
    const char* what;
    World state;
    bool held;
  };
  // The event cases differ only in the mode: 0 and 2 hold, 1 does not, and -1 matches no event.
  // The result flag stays false throughout, because it does not stop both counters.
  const Case cases[] = {
      {"nothing", World{}, false},
      {"battle stopped", World{true, -1, false, false, false}, true},
      {"normal event", World{false, 0, false, false, false}, true},
      {"seamless event", World{false, 1, false, false, false}, false},
      {"quick event", World{false, 2, false, false, false}, true},
      {"3D event", World{false, -1, true, false, false}, true},
      {"special attack", World{false, -1, false, true, false}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    world = c.state;
    EXPECT_EQ(GameTimer::isHeld(), c.held);
    // A held counter comes back unchanged; a free one moves by the delta, up to 1.25 in advance
    // and down to 0.75 in remainingAfter.
    EXPECT_FLOAT_EQ(GameTimer::advance(1.0f, 0.25f), c.held ? 1.0f : 1.25f);
    EXPECT_FLOAT_EQ(GameTimer::remainingAfter(1.0f, 0.25f), c.held ? 1.0f : 0.75f);
  }
}

TEST_F(GameTimerTest, OnceTheResultIsSetAdvanceStopsWhileRemainingAfterRunsOn) {
  world.result = true;
  EXPECT_FLOAT_EQ(GameTimer::advance(1.0f, 0.25f), 1.0f);
  EXPECT_FLOAT_EQ(GameTimer::remainingAfter(1.0f, 0.25f), 0.75f);
  world.eventMode = 2;  // another hold still stops it
  EXPECT_FLOAT_EQ(GameTimer::remainingAfter(1.0f, 0.25f), 1.0f);
}

TEST_F(GameTimerTest, WithoutQuestionsTheCountersMoveByTheDelta) {
  GameTimer::setHolds(nullptr);
  EXPECT_FLOAT_EQ(GameTimer::advance(1.0f, 0.25f), 1.25f);
  EXPECT_FLOAT_EQ(GameTimer::remainingAfter(1.0f, 0.25f), 0.75f);
  // A table with no question set must act like no table at all: an unset question counts as "not
  // held" and must not be called.
  const GameTimer::Holds none;
  GameTimer::setHolds(&none);
  EXPECT_FLOAT_EQ(GameTimer::advance(1.0f, 0.25f), 1.25f);
  EXPECT_FALSE(GameTimer::isHeld());
}

}  // namespace
}  // namespace vask
