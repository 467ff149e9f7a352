#pragma once
// Writers of the audio kit stand-in's banks (platform/audio/
// cue_sheet_format.h): cue sheets (ACB) and the audio configuration (ACF).

#include <cstdint>
#include <string>
#include <vector>

namespace ovn::test {

struct CueSpec {
  std::int32_t id = 0;
  std::string name;
  std::uint32_t lengthMs = 1000;  // 0: plays for ever
  std::uint32_t loopStart = 0;
  std::uint32_t loopLength = 0;
  std::vector<std::int32_t> aisacIds;
};

// A cue's sound: interleaved 16-bit samples of channels at rate (no
// samples: silent) and its category (0xFF: none); written as PCM, or with
// vorbis as an Ogg Vorbis stream of them (with chained, a chain of two
// streams, each of half the frames).
struct CueSound {
  std::vector<std::int16_t> samples;
  std::int32_t channels = 1;
  std::int32_t rate = 22050;
  std::uint8_t category = 0xFF;
  bool vorbis = false;
  std::uint8_t bus = 0;  // the DSP bus; a sheet with any not 0 is written in the bus version
  bool chained = false;
};

// An Ogg Vorbis stream of interleaved samples (1 or 2 channels), the same
// bytes every time for the same samples. Streams of other serial numbers
// written one after another make a chained stream.
std::vector<std::uint8_t> encodeVorbis(const std::vector<std::int16_t>& samples, std::int32_t channels,
                                       std::int32_t rate, std::uint32_t serial = 0x5641434B);

// A cue sheet of cues; streamed sets the flag that makes it play from an AWB.
// With sounds (one for each cue) the sheet is written in the sound version.
std::vector<std::uint8_t> writeCueSheet(const std::vector<CueSpec>& cues, bool streamed = false,
                                        const std::vector<CueSound>& sounds = {});
// One cue of id 0 named name, looping (a stream or a theme).
std::vector<std::uint8_t> writeLoopingCueSheet(const std::string& name, bool streamed);
// One cue of id 0 named name that loops the mono sound samples at rate (as
// Ogg Vorbis with vorbis).
std::vector<std::uint8_t> writeSoundCueSheet(const std::string& name, std::vector<std::int16_t> samples,
                                             std::int32_t rate, std::uint8_t category, bool vorbis = false);
// An audio configuration the kit takes.
std::vector<std::uint8_t> writeAudioConfig();

}  // namespace ovn::test
