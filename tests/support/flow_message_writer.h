#pragma once
// The input of the game-flow message harness (fuzz/game/flow): a script of
// requests to the game sequence controller, each posted after a number of
// frames, for tests and fuzz seeds. Little-endian records, one after another:
//
//   u8 frames    frames to run before the message is posted (the harness
//                takes the low 5 bits)
//   u8 code      index into kFlowMessageCodes (taken modulo its size)
//   u8 counts    of intsA, intsB and bools, in that order
//   the values   i32 each of intsA, then of intsB, one byte each of bools
//
// A record whose values run past the end of the input ends the script.

#include <cstdint>
#include <vector>

namespace ovn::test {

// The scene's end and the save, load, unlock and hero codes.
inline constexpr std::int32_t kFlowMessageCodes[] = {6, 23, 24, 26, 28, 29, 30, 70, 88, 94, 95};
inline constexpr std::uint32_t kFlowMessageCodeCount = sizeof(kFlowMessageCodes) / sizeof(kFlowMessageCodes[0]);
inline constexpr std::uint32_t kFlowMessageHeaderBytes = 5;

struct FlowMessage {
  std::uint8_t frames = 0;
  std::int32_t code = kFlowMessageCodes[0];  // one of kFlowMessageCodes
  std::vector<std::int32_t> intsA = {};
  std::vector<std::int32_t> intsB = {};
  std::vector<std::uint8_t> bools = {};
};

// Each list is written with at most 255 entries; a code outside the table
// is written as index 0.
std::vector<std::uint8_t> writeFlowMessages(const std::vector<FlowMessage>& messages);

}  // namespace ovn::test
