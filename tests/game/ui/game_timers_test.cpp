// The pause-aware timers move by dt unless the installed query reports a
// pause.
#include "game/ui/game_timers.h"

#include <gtest/gtest.h>

namespace vask {
namespace {

bool paused = false;
bool queryPaused() { return paused; }

TEST(GameTimersTest, TimersStandStillWhileTheGameIsPaused) {
  EXPECT_FLOAT_EQ(advanceTimer(1.0f, 0.25f), 1.25f);  // no query installed
  EXPECT_FLOAT_EQ(countDownTimer(1.0f, 0.25f), 0.75f);
  setGamePausedQuery(&queryPaused);
  paused = true;
  EXPECT_FLOAT_EQ(advanceTimer(1.0f, 0.25f), 1.0f);
  EXPECT_FLOAT_EQ(countDownTimer(1.0f, 0.25f), 1.0f);
  paused = false;
  EXPECT_FLOAT_EQ(countDownTimer(1.0f, 0.25f), 0.75f);
  setGamePausedQuery(nullptr);
}

}  // namespace
}  // namespace vask
