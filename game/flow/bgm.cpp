#include "game/flow/bgm.h"

#include "engine/core/name_id.h"

namespace vask {

namespace {

BgmRequest lastRequest;
std::uint32_t requestCount = 0;

}  // namespace

void playBgm(const char* cueName, std::int32_t priority, std::int32_t level, std::int32_t flag, float fadeIn,
             float fadeOut, float volume, std::int32_t option) {
  // Waits for the sound stream: without it no request is queued and message
  // 63 is not posted.
  lastRequest = {ovn::crc32String(cueName), priority, level, flag, fadeIn, fadeOut, volume, option};
  ++requestCount;
}

const BgmRequest& lastBgmRequest() { return lastRequest; }

std::uint32_t bgmRequestCount() { return requestCount; }

void playStageBgm(const char* cueName, float a, float b, float c) { playBgm(cueName, 1, 1, 1, a, b, c, 0); }

void resetBgmState() {}

}  // namespace vask
