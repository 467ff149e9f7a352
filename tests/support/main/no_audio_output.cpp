// Compiled into every test program. A test program never plays to the
// speakers of the machine it runs on: the audio stand-in's mix goes to no
// device (OVN_AUDIO_OUTPUT, platform/audio/output.h) unless a test asks.
#include <cstdlib>

namespace {

struct NoAudioOutput {
  NoAudioOutput() { ::setenv("OVN_AUDIO_OUTPUT", "null", 1); }
};
const NoAudioOutput noAudioOutput;

}  // namespace
