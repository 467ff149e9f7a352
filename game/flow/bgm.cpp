#include "game/flow/bgm.h"

namespace vask {

void playBgm(const char* /*cueName*/, std::int32_t /*priority*/, std::int32_t /*level*/, std::int32_t /*flag*/,
             float /*fadeIn*/, float /*fadeOut*/, float /*volume*/, std::int32_t /*option*/) {
  // Waits for the sound stream: without it no request is queued and message
  // 63 is not posted.
}

void playStageBgm(const char* cueName, float a, float b, float c) { playBgm(cueName, 1, 1, 1, a, b, c, 0); }

void resetBgmState() {}

}  // namespace vask
