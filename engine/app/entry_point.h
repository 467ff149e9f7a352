#pragma once
// The program's lifetime on the process's first thread: the working
// directory, the store client, the window settings and the Application,
// the thread "AppRunThread" that runs the frame loop, the text input box,
// the message pump, and the shutdown in a fixed order (runGame).
//
// The first thread runs no game code after start-up: it pumps window
// messages, runs the idle steps of the window settings and the text input,
// and computes whether the main window may be closed (not before the boot
// has finished, nor while a loading screen shows).
//
// Threads: runGame and everything it calls run on the first thread, except
// the frame loop on AppRunThread; the quit flag (written once by
// AppRunThread), the close-permission flag and the end request are atomics.
// requestEnd may be called from a signal handler.

#include <cstdint>

namespace ovn {

class Application;

// What runGame does beyond the program's own behaviour.
struct RunOptions {
  // Frames to run before the program ends by itself; negative: until the
  // window is closed.
  std::int64_t frames = -1;
  // One status line a second on standard output (frame count, frame rate,
  // what the boot is doing).
  bool statusLine = true;
  // Deterministic frames (FrameLoopOptions::fixedStep, frame_loop.h): with
  // them a run of `frames` frames ends after exactly that many.
  bool fixedStep = false;
  // The seed of the engine's random generator (random.h), 0..32767;
  // negative: from the time of day.
  std::int32_t seed = -1;
  // Called at the start of every frame with its index (FrameLoopOptions).
  void (*frameStart)(std::uint64_t frame) = nullptr;
};

// The longest "configuration.winpath" taken, in bytes (a path buffer of 260
// with its terminator).
inline constexpr std::uint64_t kWorkingDirectoryFileLimit = 259;
inline constexpr const char* kWorkingDirectoryFile = "configuration.winpath";

// When executableDirectory (with or without its trailing '/') holds
// "configuration.winpath", changes the working directory to the path the
// file holds: the line end at its second-to-last byte, or else at its last
// byte, ends the path; no other trimming. An empty path, a file longer than
// kWorkingDirectoryFileLimit bytes or one that holds a NUL byte changes
// nothing. True when the working directory was changed.
bool setWorkingDirectoryFromFile(const char* executableDirectory);

// The close permission, recomputed on every idle pass of the pump; the
// main window's close query.
bool isCloseAllowed();
// Asks whether the game's loading screen shows (installed by the game;
// none: no loading screen).
using LoadingScreenQuery = bool (*)();
void setLoadingScreenQuery(LoadingScreenQuery query);

// Ends the game in whatever scene it is (signal-safe: SIGINT and SIGTERM
// ask it). The pump then destroys the main window, which ends the frame loop
// whether or not closing is allowed, also while the boot's notices wait for
// their answer, and starts the shutdown watchdog (shutdown_watchdog.h): a
// thread that does not stop within its time ends the process with a non-zero
// exit code. The window's own close request keeps the close permission.
void requestEnd();

// The whole program; returns the exit code: 0 in every case (also when the
// store client cannot start). Only the shutdown watchdog ends the process
// otherwise.
int runGame(const RunOptions& options);

}  // namespace ovn
