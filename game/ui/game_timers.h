#pragma once
// The game's pause-aware timers: timers of the game world (status effects,
// gauges) stand still while the game is paused.
//
// Whether the game is paused is asked of the installed query: the pause
// task installs its own while it exists. Without a query the game is never
// paused and the timers move by dt.
//
// Threads: any; the query is read atomically.

namespace vask {

// timer + dt, or timer unchanged while the game is paused.
float advanceTimer(float timer, float dt);
// timer - dt, or timer unchanged while the game is paused.
float countDownTimer(float timer, float dt);

using GamePausedQuery = bool (*)();
// Installs the pause query (null removes it).
void setGamePausedQuery(GamePausedQuery query);

}  // namespace vask
