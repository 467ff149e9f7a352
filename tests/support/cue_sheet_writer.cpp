#include "tests/support/cue_sheet_writer.h"

#include "platform/audio/cue_sheet_format.h"
#include "tests/support/byte_writer.h"

namespace ovn::test {

std::vector<std::uint8_t> writeCueSheet(const std::vector<CueSpec>& cues, bool streamed) {
  ByteWriter out;
  out.raw(platform::audio::kCueSheetMagic, 4)
      .u32(platform::audio::kCueSheetVersion)
      .u32(streamed ? platform::audio::kCueSheetStreamed : 0)
      .u32(static_cast<std::uint32_t>(cues.size()));
  for (const CueSpec& cue : cues) {
    out.i32(cue.id).u32(cue.lengthMs).u32(cue.loopStart).u32(cue.loopLength);
    out.u8(static_cast<std::uint8_t>(cue.name.size())).text(cue.name);
    out.u8(static_cast<std::uint8_t>(cue.aisacIds.size()));
    for (std::int32_t id : cue.aisacIds) out.i32(id);
  }
  return out.bytes();
}

std::vector<std::uint8_t> writeLoopingCueSheet(const std::string& name, bool streamed) {
  CueSpec cue;
  cue.name = name;
  cue.lengthMs = 60000;
  cue.loopLength = 60000;
  return writeCueSheet({cue}, streamed);
}

std::vector<std::uint8_t> writeAudioConfig() {
  ByteWriter out;
  out.raw(platform::audio::kAcfMagic, 4).u32(1);
  return out.bytes();
}

}  // namespace ovn::test
