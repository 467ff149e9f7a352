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

// Movie header (the stand-in's own ".usm" form, little-endian; writer
// tests/support/movie_writer.h): "VUSM", u32 version 1, u32 width and u32
// height (1..4096), u32 frames (1..1000000), u32 frames a second (1..240).
// A file that does not start with a whole header ends in the error status.
// Version 1 is the header alone (frames are flat grey pictures); version 2
// follows it with the movie as Theora video in an Ogg stream (the rest of the
// file, at most kMaxMovieStream bytes), of the header's picture size.
inline constexpr char kMovieMagic[4] = {'V', 'U', 'S', 'M'};
inline constexpr std::uint32_t kMovieVersion = 1;
inline constexpr std::uint32_t kMovieStreamVersion = 2;
inline constexpr std::uint64_t kMaxMovieStream = 256ull << 20;
inline constexpr std::uint32_t kMovieHeaderSize = 24;
inline constexpr std::uint32_t kMaxMovieSide = 4096;
inline constexpr std::uint32_t kMaxMovieFrames = 1000000;
inline constexpr std::uint32_t kMaxMovieRate = 240;

struct Player;

struct FrameInfo {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::uint32_t frameNumber = 0;
};

// Library: initialise and finalise (counted), and the per-frame processing
// that advances every player one step. The allocation pair, the H.264
// decoder set-up, the library setting and the global value are only kept.
using Allocate = void* (*)(void* context, std::uint32_t size);
using Release = void (*)(void* context, void* block);
void setAllocator(Allocate allocate, Release release, void* context);
void setUpH264();
void setLibrarySetting(std::int32_t value);
void setGlobalValue(float value);
void initialize();
void finalize();
void executeMain();
bool isInitialized();

// Player life. createPlayer returns null before initialize.
Player* createPlayer();
void destroyPlayer(Player* player);
// The player's allocation callbacks (with their value) and its three
// settings: kept only.
void setPlayerAllocator(Player* player, std::int32_t value);
void setPlayerSettings(Player* player, std::int32_t first, std::int32_t second, std::int32_t third);
// Reads the movie's header now (a file that cannot be read or holds no
// whole header makes header decoding end in the error status).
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
// Playback speed as a fraction (kept; frames still come one a step).
void setSpeed(Player* player, std::int32_t numerator, std::int32_t denominator);
void getSpeed(const Player* player, std::int32_t* numerator, std::int32_t* denominator);
void setVolume(Player* player, float volume);
float getVolume(const Player* player);
// The movie time as (count, unit): frames played at frames a second.
void getTime(const Player* player, std::uint64_t* count, std::uint64_t* unit);
// The frame at time (in 1/unit seconds); 0 for a unit of 0.
std::uint32_t timeToFrame(const Player* player, std::uint64_t time, std::uint64_t unit);
// The frame the next start plays from (at most the movie's frames).
void seekFrame(Player* player, std::uint32_t frame);

// Switches for tests; they stay until changed.
struct Faults {
  bool failHeader = false;
  bool failPrepare = false;
  bool ignoreStop = false;
  // Decoded frames are one pixel wider than the movie information says.
  bool widerFrames = false;
};
void setFaults(const Faults& faults);
// Clears the faults and what the library keeps.
void resetSettings();
// What the library keeps (tests).
struct LibraryRecord {
  bool allocatorSet = false;
  bool h264 = false;
  std::int32_t setting = 0;
  float globalValue = 0.0f;
};
LibraryRecord libraryRecord();

}  // namespace platform::movie
