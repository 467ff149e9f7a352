#pragma once
// Background-music requests of the scenes, made on the sound stream
// (SoundStream). Every function does nothing while there is no stream.
//
// playBgm names a cue and seven values the stream takes as they are (a
// priority, an explicit level and five play settings); it queues the play
// and posts {1, 63} with intsA [the cue's name id], routing 1. The last
// request given to playBgm is kept (lastBgmRequest) whether or not a stream
// exists, so that callers can be checked without one.
//
// Threads: MainThread (task code).

#include <cstdint>

#include "engine/core/simple_string.h"
#include "engine/sound/sound_handle.h"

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

// The message announcing a music change: {1, 63}.
inline constexpr std::int32_t kBgmChangedCode = 63;

void playBgm(const char* cueName, std::int32_t priority, std::int32_t level, std::int32_t flag, float fadeIn,
             float fadeOut, float volume, std::int32_t option);
// The stage music start: playBgm with the values 1, 1, 1, a, b, c, 0.
void playStageBgm(const char* cueName, float a, float b, float c);
// The title theme: with the game sound manager, posts {1, 63} with the name
// id of "BGM_MAINTHEME" and plays "BGM_MAINTHEME_M" of cue sheet 12 into
// out; else out is emptied.
void playTitleTheme(ovn::sound::SoundHandle& out);
// Requests with an id, with a name, or with neither (a stop).
void queueBgmRequestById(std::int32_t id, float fadeTime, std::int32_t flag);
void queueBgmRequestByName(const char* cueName, float fadeTime, std::int32_t flag);
void stopBgm(float fadeTime, std::int32_t flag);
// True when music plays or is about to; its name is copied to out.
bool findPlayingBgm(ovn::SimpleString& out);
// Sets the flag byte of the BGM channel (kind 0).
void setBgmStreamFlag(std::uint8_t value);
// The name of the stream's current request ("" without a stream or one).
const char* getCurrentBgmName();
// Clears the sound stream's request state (each scene as it starts).
void resetBgmRequests();
// Releases every BGM layer of the stream (a stage's end).
void releaseBgmLayers();
// The last request given to playBgm (all zero before any) and their number.
const BgmRequest& lastBgmRequest();
std::uint32_t bgmRequestCount();

}  // namespace vask
