#pragma once
// The stand-in kit's real output: the mix (48000 Hz, 16-bit stereo) queued
// to SDL2's audio device. OVN_AUDIO_OUTPUT=null (the test programs set it)
// asks for no device; without a working device the mix goes nowhere.

#include <memory>
#include <string>

#include "platform/audio/mixer.h"

namespace platform::audio {

// The device output, or null with why in reason ("" when null was asked
// for). Blocks are queued as they are mixed; while more than a quarter of a
// second waits unplayed (a program running faster than real time), blocks
// are dropped rather than queued without bound.
std::unique_ptr<Output> openOutput(std::string* reason);

}  // namespace platform::audio
