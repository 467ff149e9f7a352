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

// A cue sheet of cues; streamed sets the flag that makes it play from an AWB.
std::vector<std::uint8_t> writeCueSheet(const std::vector<CueSpec>& cues, bool streamed = false);
// One cue of id 0 named name, looping (a stream or a theme).
std::vector<std::uint8_t> writeLoopingCueSheet(const std::string& name, bool streamed);
// An audio configuration the kit takes.
std::vector<std::uint8_t> writeAudioConfig();

}  // namespace ovn::test
