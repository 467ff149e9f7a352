#include "tests/support/cue_sheet_writer.h"

#include "platform/audio/cue_sheet_format.h"
#include "tests/support/byte_writer.h"

namespace ovn::test {

std::vector<std::uint8_t> writeCueSheet(const std::vector<CueSpec>& cues, bool streamed,
                                        const std::vector<CueSound>& sounds) {
  const bool sound = !sounds.empty();
  ByteWriter out;
  out.raw(platform::audio::kCueSheetMagic, 4)
      .u32(sound ? platform::audio::kCueSheetSoundVersion : platform::audio::kCueSheetVersion)
      .u32(streamed ? platform::audio::kCueSheetStreamed : 0)
      .u32(static_cast<std::uint32_t>(cues.size()));
  for (std::size_t i = 0; i < cues.size(); ++i) {
    const CueSpec& cue = cues[i];
    out.i32(cue.id).u32(cue.lengthMs).u32(cue.loopStart).u32(cue.loopLength);
    out.u8(static_cast<std::uint8_t>(cue.name.size())).text(cue.name);
    out.u8(static_cast<std::uint8_t>(cue.aisacIds.size()));
    for (std::int32_t id : cue.aisacIds) out.i32(id);
    if (!sound) continue;
    const CueSound none;
    const CueSound& wave = i < sounds.size() ? sounds[i] : none;
    out.u8(wave.category);
    if (wave.samples.empty()) {
      out.u8(platform::audio::kSoundNone);
      continue;
    }
    const auto channels = static_cast<std::uint32_t>(wave.channels > 0 ? wave.channels : 1);
    out.u8(platform::audio::kSoundPcm16).u8(static_cast<std::uint8_t>(channels)).u32(static_cast<std::uint32_t>(wave.rate));
    out.u32(static_cast<std::uint32_t>(wave.samples.size() / channels));
    for (std::int16_t sample : wave.samples) out.u16(static_cast<std::uint16_t>(sample));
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

std::vector<std::uint8_t> writeSoundCueSheet(const std::string& name, std::vector<std::int16_t> samples,
                                             std::int32_t rate, std::uint8_t category) {
  CueSpec cue;
  cue.name = name;
  cue.lengthMs = 0;
  CueSound sound;
  sound.samples = std::move(samples);
  sound.rate = rate;
  sound.category = category;
  return writeCueSheet({cue}, false, {sound});
}

std::vector<std::uint8_t> writeAudioConfig() {
  ByteWriter out;
  out.raw(platform::audio::kAcfMagic, 4).u32(1);
  return out.bytes();
}

}  // namespace ovn::test
