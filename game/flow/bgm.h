#pragma once
// Background-music requests of the scenes.
//
// A request names a cue and seven values the sound stream takes as they are
// (a priority, an explicit level, a flag and four play settings). With the
// stream running it queues the request and posts {1, 63} with intsA [the
// cue's name id], routing 1. The sound stream is not built yet, so today a
// request only stays behind as the last request (lastBgmRequest), counted.
//
// Threads: MainThread (task code).

#include <cstdint>

namespace vask {

// A request as playBgm received it.
struct BgmRequest {
  std::uint32_t cueId = 0;  // name id of the cue
  std::int32_t priority = 0;
  std::int32_t level = 0;
  std::int32_t flag = 0;
  float fadeIn = 0.0f;
  float fadeOut = 0.0f;
  float volume = 0.0f;
  std::int32_t option = 0;
};

void playBgm(const char* cueName, std::int32_t priority, std::int32_t level, std::int32_t flag, float fadeIn,
             float fadeOut, float volume, std::int32_t option);
// The stage music start: playBgm with the values 1, 1, 1, a, b, c, 0.
void playStageBgm(const char* cueName, float a, float b, float c);
// Clears the sound stream's pending music request state (each scene as it
// starts); nothing while there is no sound stream.
void resetBgmState();
// The last request made (all zero before any) and the number made so far.
const BgmRequest& lastBgmRequest();
std::uint32_t bgmRequestCount();

}  // namespace vask
