#pragma once
// The stand-in kit's bank formats, little-endian (writers: tests/support/
// cue_sheet_writer.h).
//
// Cue sheet (ACB):
//   0  "VACB"
//   4  u32 version (1)
//   8  u32 flags: bit 0 the sheet streams from its AWB
//   12 u32 cue count (at most kMaxCues)
//   16 cues, each: u32 id, u32 length in ms (0: loops for ever), u32 loop
//      start, u32 loop length, u8 name length (1..kMaxCueName), the name,
//      u8 AISAC count (at most kMaxAisacs), that many u32 AISAC ids.
//   Version 2 follows each cue's AISAC ids with its sound: u8 category
//   (kNoCategory, or 0..15 whose category volume applies; category
//   0's volume applies to every cue), in version 3 then u8 DSP bus (0 to
//   kBusCount - 1, the bus of rack 0 it mixes through; 0 in version 2),
//   u8 encoding
//   (kSoundNone; kSoundPcm16: u8 channels 1 or 2, u32 rate
//   kMinSoundRate..kMaxSoundRate, u32 frames at most kMaxSoundFrames, then
//   frames * channels signed 16-bit samples, interleaved; or kSoundVorbis:
//   u32 size, then size bytes of one Ogg Vorbis stream whose channels and
//   rate keep the same bounds; a sheet's Vorbis streams decode to at most
//   kMaxSoundFrames frames together). Version 1 cues carry no sound and play
//   silent.
//   Nothing may follow the last cue; ids and names are unique in a sheet.
// Audio configuration (ACF): "VACF", then anything.

#include <cstdint>

namespace platform::audio {

inline constexpr char kCueSheetMagic[4] = {'V', 'A', 'C', 'B'};
inline constexpr char kAcfMagic[4] = {'V', 'A', 'C', 'F'};
inline constexpr std::uint32_t kCueSheetVersion = 1;
inline constexpr std::uint32_t kCueSheetSoundVersion = 2;
inline constexpr std::uint32_t kCueSheetBusVersion = 3;
inline constexpr std::uint8_t kSheetBusCount = 8;
inline constexpr std::uint8_t kNoCategory = 0xFF;
inline constexpr std::uint8_t kSoundNone = 0;
inline constexpr std::uint8_t kSoundPcm16 = 1;
inline constexpr std::uint8_t kSoundVorbis = 2;
inline constexpr std::uint32_t kMinSoundRate = 4000;
inline constexpr std::uint32_t kMaxSoundRate = 192000;
inline constexpr std::uint32_t kMaxSoundFrames = 48000u * 600u;
inline constexpr std::uint32_t kCueSheetStreamed = 1;
inline constexpr std::uint32_t kCueSheetHeaderSize = 16;
inline constexpr std::uint32_t kMaxCues = 4096;
inline constexpr std::uint32_t kMaxCueName = 63;
inline constexpr std::uint32_t kMaxAisacs = 8;

}  // namespace platform::audio
