#pragma once
// The input of the HUD message harness (fuzz/game/hud): the battle's kind,
// then a script of messages, each posted after a number of frames, for
// tests and fuzz seeds. Little-endian:
//
//   u8 battle    bit 0: network play; bit 1: the game task's override id is
//                set (not -1); bit 5: the game-over screen is cancelled
//                (it may run again); bit 6: the skill-kill counter takes
//                counts
//   then records, one after another:
//   u8 frames    frames to run before the message is posted (the harness
//                takes the low 3 bits)
//   u8 category  index into kHudMessageCategories: the low 2 bits, or 4
//                with bit 3 (kHudMessageFifthCategoryBit), or 5 with bit 4
//                (kHudMessageSixthCategoryBit), or 6 with bit 5
//                (kHudMessageSeventhCategoryBit), or 7 with bit 6
//                (kHudMessageEighthCategoryBit); bit 2: the record carries
//                a player status
//   u16 code     the code's place in its category: the code is the
//                category's first code plus this value modulo 20000
//   u8 lists     the count of intsA (low 4 bits) and of intsB (high 4 bits)
//   u8 bools     the count of bools (low 4 bits) and of floats (high 4
//                bits)
//   the values   i32 each of intsA, then of intsB, one byte each of bools,
//                then f32 each of floats
//   the status   with bit 2 of category: 6 f32, the player hero's hit
//                points and their maximum, the drive gauge's value and
//                maximum, the ultimate gauge's value and maximum, set
//                before the record's frames run
//
// A record whose values run past the end of the input ends the script.

#include <cstdint>
#include <vector>

namespace ovn::test {

// Category masks; a category's codes run from kHudMessageFirstCodes[i] for
// 20000 codes (mask = 1 << (code / 20000)).
inline constexpr std::int32_t kHudMessageCategories[] = {0x1, 0x20, 0x200, 0x800, 0x100, 0x4, 0x10, 0x400};
inline constexpr std::int32_t kHudMessageFirstCodes[] = {0, 100000, 180000, 220000, 160000, 40000, 80000, 200000};
inline constexpr std::uint8_t kHudMessageCategoryCount = 8;
inline constexpr std::uint8_t kHudMessageFifthCategoryBit = 8;
inline constexpr std::uint8_t kHudMessageSixthCategoryBit = 16;
inline constexpr std::uint8_t kHudMessageSeventhCategoryBit = 32;
inline constexpr std::uint8_t kHudMessageEighthCategoryBit = 64;
inline constexpr std::uint32_t kHudMessageHeaderBytes = 6;
inline constexpr std::uint8_t kHudMessageStatusBit = 4;
inline constexpr std::uint32_t kHudMessageStatusValues = 6;

struct HudMessage {
  std::uint8_t frames = 0;
  std::int32_t code = 0;  // in one of the categories
  std::vector<std::int32_t> intsA = {};
  std::vector<std::int32_t> intsB = {};
  std::vector<std::uint8_t> bools = {};
  std::vector<float> floats = {};
  // Empty, or the 6 values of the player status (hit points, maximum,
  // drive, maximum, ultimate, maximum).
  std::vector<float> status = {};
};

struct HudMessageScript {
  bool online = false;
  bool overrideSet = false;
  bool cancelGameOver = false;
  bool skillKills = false;
  std::vector<HudMessage> messages;
};

// Each list is written with at most 15 entries; a code outside the
// categories is written as the first code of category 1.
std::vector<std::uint8_t> writeHudMessages(const HudMessageScript& script);

}  // namespace ovn::test
