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
  message::sendMessageWithInt({1, kBgmChangedCode}, 1, false, static_cast<std::int32_t>(cueId));
}

}  // namespace

void playBgm(const char* cueName, std::int32_t priority, std::int32_t level, std::int32_t flag, float fadeIn,
             float fadeOut, float volume, std::int32_t option) {
  const std::uint32_t cueId = ovn::crc32String(cueName ? cueName : "");
  lastRequest = {cueId, priority, level, flag, fadeIn, fadeOut, volume, option};
  ++requestCount;
  SoundStream* stream = SoundStream::getInstance();
  if (!stream || !cueName) return;
  stream->requestPlay(cueName, priority, level, flag, fadeIn, fadeOut, volume, option);
  postBgmChanged(cueId);
}

const BgmRequest& lastBgmRequest() { return lastRequest; }

std::uint32_t bgmRequestCount() { return requestCount; }

void playStageBgm(const char* cueName, float a, float b, float c) { playBgm(cueName, 1, 1, 1, a, b, c, 0); }

void playTitleTheme(ovn::sound::SoundHandle& out) {
  SoundManager* sound = SoundManager::getInstance();
  if (!sound) {
    out = ovn::sound::SoundHandle();
    return;
  }
  postBgmChanged(ovn::crc32String("BGM_MAINTHEME"));
  out = sound->playCueByName(SoundManager::kMainThemeSheet, "BGM_MAINTHEME_M", nullptr, 0, 1.0f);
}

void queueBgmRequestById(std::int32_t id, float fadeTime, std::int32_t flag) {
  if (SoundStream* stream = SoundStream::getInstance()) stream->requestById(id, fadeTime, flag);
}

void queueBgmRequestByName(const char* cueName, float fadeTime, std::int32_t flag) {
  if (SoundStream* stream = SoundStream::getInstance()) stream->requestByName(cueName, fadeTime, flag);
}

void stopBgm(float fadeTime, std::int32_t flag) {
  if (SoundStream* stream = SoundStream::getInstance()) stream->requestStop(fadeTime, flag);
}

bool findPlayingBgm(ovn::SimpleString& out) {
  SoundStream* stream = SoundStream::getInstance();
  return stream && stream->findPlaying(out);
}

void setBgmStreamFlag(std::uint8_t value) {
  if (SoundStream* stream = SoundStream::getInstance()) stream->setChannelFlag(value);
}

const char* getCurrentBgmName() {
  SoundStream* stream = SoundStream::getInstance();
  return stream ? stream->currentRequestName() : "";
}

void releaseBgmLayers() {
  if (SoundStream* stream = SoundStream::getInstance()) stream->releaseBgmLayer();
}

void resetBgmRequests() {
  if (SoundStream* stream = SoundStream::getInstance()) stream->clearRequests();
}

}  // namespace vask
