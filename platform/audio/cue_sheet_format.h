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
//   Nothing may follow the last cue; ids and names are unique in a sheet.
// Audio configuration (ACF): "VACF", then anything.

#include <cstdint>

namespace platform::audio {

inline constexpr char kCueSheetMagic[4] = {'V', 'A', 'C', 'B'};
inline constexpr char kAcfMagic[4] = {'V', 'A', 'C', 'F'};
inline constexpr std::uint32_t kCueSheetVersion = 1;
inline constexpr std::uint32_t kCueSheetStreamed = 1;
inline constexpr std::uint32_t kCueSheetHeaderSize = 16;
inline constexpr std::uint32_t kMaxCues = 4096;
inline constexpr std::uint32_t kMaxCueName = 63;
inline constexpr std::uint32_t kMaxAisacs = 8;

}  // namespace platform::audio
