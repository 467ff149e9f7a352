#pragma once
// Ogg Vorbis cue sounds (cue_sheet_format.h's kSoundVorbis), decoded whole
// when their sheet loads so the mixing thread only ever reads PCM.

#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/audio/mixer.h"

namespace platform::audio {

// The sound of size bytes of one Ogg Vorbis stream, or of a chain of them
// played one after another: 1 or 2 channels at kMinSoundRate..kMaxSoundRate,
// at most maxFrames frames, the same channels and rate throughout. Null, with why in reason, for anything else,
// for a hole (a page lost to its checksum) or a damaged packet; a stream cut
// short gives what it holds.
std::shared_ptr<const Wave> decodeVorbis(const std::uint8_t* bytes, std::size_t size, std::uint64_t maxFrames,
                                         const char** reason);

}  // namespace platform::audio
