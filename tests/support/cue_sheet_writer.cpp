/*
 * Serialises cue sheets and a minimal audio config to bytes, encoding 16-bit samples to Ogg Vorbis
 * where a sound asks for it. The sheet writer first scans the sounds to choose a format version,
 * then writes one entry per cue, with the sound of the same index behind it. Which fields an entry
 * has depends on that version, so header and entries must change together. The two helpers at the
 * end wrap a single cue and go through the same writer.
 */
#include "tests/support/cue_sheet_writer.h"

#include <vorbis/vorbisenc.h>

#include "platform/audio/cue_sheet_format.h"
#include "tests/support/byte_writer.h"

namespace ovn::test {

namespace {

// Copies header and body at once, because the page points into the stream's own buffers, which
// later libogg calls reuse.
void appendPage(const ogg_page& page, std::vector<std::uint8_t>& out) {
  out.insert(out.end(), page.header, page.header + page.header_len);
  out.insert(out.end(), page.body, page.body + page.body_len);
}

}  // namespace

std::vector<std::uint8_t> encodeVorbis(const std::vector<std::int16_t>& samples, std::int32_t channels,
                                       std::int32_t rate, std::uint32_t serial) {
  std::vector<std::uint8_t> out;
  // Unsupported channel counts, like settings the encoder refuses below, give an empty result
  // rather than an error.
  if (channels < 1 || channels > 2) return out;
  vorbis_info info;
  vorbis_info_init(&info);
  if (vorbis_encode_init_vbr(&info, channels, rate, 0.4f) != 0) {
    vorbis_info_clear(&info);
    return out;
  }
  vorbis_comment comment;
  vorbis_comment_init(&comment);
  vorbis_dsp_state dsp;
  vorbis_analysis_init(&dsp, &info);
  vorbis_block block;
  vorbis_block_init(&dsp, &block);
  ogg_stream_state stream;
  ogg_stream_init(&stream, static_cast<int>(serial));  // a fixed serial number: the same bytes every build
  ogg_packet header;
  ogg_packet commentPacket;
  ogg_packet codebooks;
  vorbis_analysis_headerout(&dsp, &comment, &header, &commentPacket, &codebooks);
  ogg_stream_packetin(&stream, &header);
  ogg_stream_packetin(&stream, &commentPacket);
  ogg_stream_packetin(&stream, &codebooks);
  // Flushing, not pageout, forces the three header packets out now, so the first audio packet
  // begins on a fresh page as Ogg Vorbis requires.
  ogg_page page;
  while (ogg_stream_flush(&stream, &page) != 0) appendPage(page, out);
  const std::size_t frames = samples.size() / static_cast<std::size_t>(channels);
  constexpr std::size_t kChunk = 1024;
  // Has no end condition because one extra pass with count 0 must tell the encoder the input is
  // over: 2500 frames go in as 1024, 1024, 452 and then 0.
  for (std::size_t at = 0;; at += kChunk) {
    const std::size_t count = at < frames ? (frames - at < kChunk ? frames - at : kChunk) : 0;
    if (count > 0) {
      float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(count));
      for (std::size_t i = 0; i < count; ++i) {
        for (std::int32_t c = 0; c < channels; ++c) {
          // Splits interleaved samples into one buffer per channel, scaled to -1 up to just under
          // 1; in stereo, frame 3 of channel 1 is sample 7.
          buffer[c][i] = samples[(at + i) * static_cast<std::size_t>(channels) + static_cast<std::size_t>(c)] / 32768.0f;
        }
      }
    }
    vorbis_analysis_wrote(&dsp, static_cast<int>(count));  // 0: the end of the stream
    // One chunk may complete several blocks or none, so everything ready is drained before more
    // input is given.
    while (vorbis_analysis_blockout(&dsp, &block) == 1) {
      vorbis_analysis(&block, nullptr);
      vorbis_bitrate_addblock(&block);
      ogg_packet packet;
      while (vorbis_bitrate_flushpacket(&dsp, &packet) == 1) {
        ogg_stream_packetin(&stream, &packet);
        while (ogg_stream_pageout(&stream, &page) != 0) appendPage(page, out);
      }
    }
    if (count == 0) break;
  }
  while (ogg_stream_flush(&stream, &page) != 0) appendPage(page, out);
  // The info is cleared last, since the dsp state refers to it.
  ogg_stream_clear(&stream);
  vorbis_block_clear(&block);
  vorbis_dsp_clear(&dsp);
  vorbis_comment_clear(&comment);
  vorbis_info_clear(&info);
  return out;
}

std::vector<std::uint8_t> writeCueSheet(const std::vector<CueSpec>& cues, bool streamed,
                                        const std::vector<CueSound>& sounds) {
  const bool sound = !sounds.empty();
  // A single non-zero bus raises the whole sheet's version and adds a bus byte to every cue,
  // including those whose bus is 0.
  bool buses = false;
  for (const CueSound& wave : sounds) buses = buses || wave.bus != 0;
  ByteWriter out;
  out.raw(platform::audio::kCueSheetMagic, 4)
      .u32(buses ? platform::audio::kCueSheetBusVersion
                 : (sound ? platform::audio::kCueSheetSoundVersion : platform::audio::kCueSheetVersion))
      .u32(streamed ? platform::audio::kCueSheetStreamed : 0)
      .u32(static_cast<std::uint32_t>(cues.size()));
  for (std::size_t i = 0; i < cues.size(); ++i) {
    const CueSpec& cue = cues[i];
    out.i32(cue.id).u32(cue.lengthMs).u32(cue.loopStart).u32(cue.loopLength);
    // The length goes in one byte, so a name may have at most 255 bytes; the aisac count below has
    // the same limit.
    out.u8(static_cast<std::uint8_t>(cue.name.size())).text(cue.name);
    out.u8(static_cast<std::uint8_t>(cue.aisacIds.size()));
    for (std::int32_t id : cue.aisacIds) out.i32(id);
    if (!sound) continue;
    const CueSound none;
    // Cues beyond the end of the sounds take a default sound, so their entries keep the same
    // leading fields.
    const CueSound& wave = i < sounds.size() ? sounds[i] : none;
    out.u8(wave.category);
    if (buses) out.u8(wave.bus);
    if (wave.samples.empty()) {
      out.u8(platform::audio::kSoundNone);
      continue;
    }
    // At least 1, as the counts below divide by it.
    const auto channels = static_cast<std::uint32_t>(wave.channels > 0 ? wave.channels : 1);
    if (wave.vorbis) {
      std::vector<std::uint8_t> stream;
      if (wave.chained) {
        // Cuts on a whole frame so channels stay aligned: 10 stereo samples are 5 frames, split
        // into 4 samples and 6. The halves get different serials because chained Ogg streams need
        // distinct ones.
        const auto half = wave.samples.begin() + static_cast<std::ptrdiff_t>(wave.samples.size() / channels / 2 * channels);
        stream = encodeVorbis({wave.samples.begin(), half}, static_cast<std::int32_t>(channels), wave.rate, 1);
        const std::vector<std::uint8_t> second =
            encodeVorbis({half, wave.samples.end()}, static_cast<std::int32_t>(channels), wave.rate, 2);
        stream.insert(stream.end(), second.begin(), second.end());
      } else {
        stream = encodeVorbis(wave.samples, static_cast<std::int32_t>(channels), wave.rate);
      }
      // No rate or channel count is written here, unlike for PCM: the Vorbis header carries both.
      out.u8(platform::audio::kSoundVorbis).u32(static_cast<std::uint32_t>(stream.size()));
      out.raw(stream.data(), stream.size());
      continue;
    }
    out.u8(platform::audio::kSoundPcm16).u8(static_cast<std::uint8_t>(channels)).u32(static_cast<std::uint32_t>(wave.rate));
    // Counts frames, not samples: 10 stereo samples give 5.
    out.u32(static_cast<std::uint32_t>(wave.samples.size() / channels));
    for (std::int16_t sample : wave.samples) out.u16(static_cast<std::uint16_t>(sample));
  }
  return out.bytes();
}

std::vector<std::uint8_t> writeLoopingCueSheet(const std::string& name, bool streamed) {
  CueSpec cue;
  cue.name = name;
  cue.lengthMs = 60000;
  // The loop is as long as the cue itself.
  cue.loopLength = 60000;
  return writeCueSheet({cue}, streamed);
}

std::vector<std::uint8_t> writeSoundCueSheet(const std::string& name, std::vector<std::int16_t> samples,
                                             std::int32_t rate, std::uint8_t category, bool vorbis) {
  CueSpec cue;
  cue.name = name;
  cue.lengthMs = 0;
  CueSound sound;
  sound.samples = std::move(samples);
  sound.rate = rate;
  sound.category = category;
  sound.vorbis = vorbis;
  return writeCueSheet({cue}, false, {sound});
}

std::vector<std::uint8_t> writeAudioConfig() {
  ByteWriter out;
  out.raw(platform::audio::kAcfMagic, 4).u32(1);
  return out.bytes();
}

}  // namespace ovn::test
