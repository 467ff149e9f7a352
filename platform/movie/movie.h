#pragma once
// Stand-in for the movie library of the audio and movie kit. See README.md.
//
// Threads: the caller's thread; the engine drives it from the movie task on
// MainThread (update, draw) and its swap step (frames).

#include <cstdint>

namespace platform::movie {

// Player statuses as the kit reports them.
enum Status : std::int32_t {
  kStatusStop = 0,
  kStatusDecodeHeader = 1,
  kStatusWaitPrepare = 2,
  kStatusPrepare = 3,
  kStatusReady = 4,
  kStatusPlaying = 5,
  kStatusPlayEnd = 6,
  kStatusError = 7,
};

struct Player;

struct FrameInfo {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::uint32_t frameNumber = 0;
};

// Library: initialise and finalise (counted), and the per-frame processing
// that advances every player one step.
void initialize();
void finalize();
void executeMain();
bool isInitialized();

// Player life. createPlayer returns null before initialize.
Player* createPlayer();
void destroyPlayer(Player* player);
void setFile(Player* player, const char* path);
void decodeHeader(Player* player);
void prepare(Player* player);
void start(Player* player);
void stop(Player* player);
void pause(Player* player, bool paused);
Status getStatus(const Player* player);
// The movie's size; false before the header is decoded.
bool getMovieInfo(const Player* player, std::uint32_t* width, std::uint32_t* height);
// The next decoded frame, when one waits; false otherwise.
bool getFrame(Player* player, FrameInfo* info);
// Copies the waiting frame as 32-bit pixels into pixels (pitch bytes per
// row, size bytes in all); false when nothing waits or it does not fit.
bool copyFrame(Player* player, void* pixels, std::uint64_t size, std::uint32_t pitch);
void releaseFrame(Player* player);
// Frames the movie still has to play.
std::uint32_t framesLeft(const Player* player);

// Switches for tests; they stay until changed.
struct Faults {
  bool failHeader = false;
  bool failPrepare = false;
  bool ignoreStop = false;
};
void setFaults(const Faults& faults);
void setMovieShape(std::uint32_t width, std::uint32_t height, std::uint32_t frames);
// Restores the default shape and clears the faults.
void resetSettings();

}  // namespace platform::movie
