#pragma once
// Background-music requests of the scenes, made on the sound stream
// (SoundStream). Every function does nothing while there is no stream.
//
// playBgm names a cue and the stream's play values (level, layer 1 to 4 or
// 0 for the level's, immediate, fade-in, fade-out, volume, force); it queues
// the play and posts {1, 63} with intsA [the cue's name id], routing 1. The
// last request given to playBgm is kept (lastBgmRequest) whether or not a
// stream exists, so that callers can be checked without one.
//
// Threads: MainThread (task code).

#include <cstdint>

#include "engine/core/simple_string.h"
#include "engine/sound/sound_handle.h"

namespace vask {

// A request as playBgm received it.
struct BgmRequest {
  std::uint32_t cueId = 0;  // name id of the cue
  std::int32_t level = 0;
  std::int32_t layer = 0;
  bool immediate = false;
  float fadeIn = 0.0f;
  float fadeOut = 0.0f;
  float volume = 0.0f;
  bool force = false;
};

// The message announcing a music change: {1, 63}.
inline constexpr std::int32_t kBgmChangedCode = 63;

void playBgm(const char* cueName, std::int32_t level, std::int32_t layer, bool immediate, float fadeIn,
             float fadeOut, float volume, bool force);
// The stage music start: playBgm with level 1, layer 1, immediate, the
// three values and no force.
void playStageBgm(const char* cueName, float fadeIn, float fadeOut, float volume);
// The title theme: with the game sound manager, posts {1, 63} with the name
// id of "BGM_MAINTHEME" and plays "BGM_MAINTHEME_M" of cue sheet 12 into
// out; else out is emptied.
void playTitleTheme(ovn::sound::SoundHandle& out);
// Stops: a layer (its own fade-out with a negative fade), the BGM of a
// name, the current layer.
void stopBgmLayer(std::int32_t layer, float fade, bool stopAll);
void stopBgmByName(const char* cueName, float fade, bool stopAll);
void stopBgm(float fade, bool stopAll);
// True when music plays or is about to; its name is copied to out.
bool findPlayingBgm(ovn::SimpleString& out);
// The name of the stream's current BGM ("" without a stream or one).
const char* getCurrentBgmName();
// Clears the sound stream's request state (each scene as it starts).
void resetBgmRequests();
// Stops the current BGM layer with its own fade (a stage's end).
void releaseBgmLayers();
// The last request given to playBgm (all zero before any) and their number.
const BgmRequest& lastBgmRequest();
std::uint32_t bgmRequestCount();

}  // namespace vask
