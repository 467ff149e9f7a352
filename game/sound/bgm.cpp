/*
 * Passes the scenes' music calls on to the sound stream's request queue and announces each started
 * piece by message. A play is noted in lastRequest and counted before the stream is looked up,
 * while the stop functions leave no such note. The title theme takes another path: it is played as
 * a cue of the sound manager, so it neither enters the queue nor changes lastRequest. The two
 * file-scope variables have no lock.
 */
#include "game/sound/bgm.h"

#include "engine/app/message/message_send.h"
#include "engine/core/name_id.h"
#include "game/sound/sound_manager.h"
#include "game/sound/sound_stream.h"

namespace vask {

namespace {

BgmRequest lastRequest;
std::uint32_t requestCount = 0;

void postBgmChanged(std::uint32_t cueId) {
  // The message carries a signed int, so an id of 0x80000000 arrives as -2147483648; a receiver
  // casts it back to unsigned to compare it with a name id.
  message::sendMessageWithInt({1, kBgmChangedCode}, 1, false, static_cast<std::int32_t>(cueId));
}

}  // namespace

void playBgm(const char* cueName, std::int32_t level, std::int32_t layer, bool immediate, float fadeIn,
             float fadeOut, float volume, bool force) {
  const std::uint32_t cueId = ovn::crc32String(cueName ? cueName : "");
  lastRequest = {cueId, level, layer, immediate, fadeIn, fadeOut, volume, force};
  ++requestCount;
  SoundStream* stream = SoundStream::getInstance();
  // An empty or null name is still counted above, under the id of the empty string, but queues and
  // posts nothing.
  if (!stream || !cueName || !cueName[0]) return;
  stream->requestBgm(cueName, level, layer, immediate, fadeIn, fadeOut, volume, force);
  postBgmChanged(cueId);
}

const BgmRequest& lastBgmRequest() { return lastRequest; }

std::uint32_t bgmRequestCount() { return requestCount; }

void playStageBgm(const char* cueName, float fadeIn, float fadeOut, float volume) {
  playBgm(cueName, 1, 1, true, fadeIn, fadeOut, volume, false);
}

void playTitleTheme(ovn::sound::SoundHandle& out) {
  SoundManager* sound = SoundManager::getInstance();
  if (!sound) {
    out = ovn::sound::SoundHandle();
    return;
  }
  postBgmChanged(ovn::crc32String("BGM_MAINTHEME"));
  out = sound->playCueByName(SoundManager::kMainThemeSheet, "BGM_MAINTHEME_M", nullptr, 0, 1.0f);
}

void stopBgmLayer(std::int32_t layer, float fade, bool stopAll) {
  if (SoundStream* stream = SoundStream::getInstance()) stream->requestStopLayer(layer, fade, stopAll);
}

void stopBgmByName(const char* cueName, float fade, bool stopAll) {
  if (SoundStream* stream = SoundStream::getInstance()) stream->requestStopByName(cueName, fade, stopAll);
}

void stopBgm(float fade, bool stopAll) {
  if (SoundStream* stream = SoundStream::getInstance()) stream->requestStopCurrent(fade, stopAll);
}

bool findPlayingBgm(ovn::SimpleString& out) {
  const SoundStream* stream = SoundStream::getInstance();
  if (!stream) return false;
  // The latest queued request decides what is about to play.
  for (std::uint32_t i = stream->queuedCount(); i > 0; --i) {
    // The loop returns in its first pass, so just the newest entry counts: a stop queued last
    // gives false even while a BGM is still sounding.
    const SoundStream::BgmRequest request = stream->queuedAt(i - 1);
    if (!request.isPlay) return false;
    out.assignCStr(request.name);
    return true;
  }
  const char* current = stream->currentBgmName();
  if (!current[0]) {
    // A delayed start waits for its old BGM's fade-out.
    if (!stream->isPending()) return false;
    current = stream->pendingLayer().name;
  }
  out.assignCStr(current);
  return true;
}

const char* getCurrentBgmName() {
  const SoundStream* stream = SoundStream::getInstance();
  return stream ? stream->currentBgmName() : "";
}

void releaseBgmLayers() {
  SoundStream* stream = SoundStream::getInstance();
  // With no current BGM no stop is queued.
  if (stream && stream->currentBgmName()[0]) stream->requestStopCurrent(-1.0f, false);
}

void resetBgmRequests() {
  if (SoundStream* stream = SoundStream::getInstance()) stream->clearRequests();
}

}  // namespace vask
