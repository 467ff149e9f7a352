#pragma once
// The script of the packet_link fuzz target: each input byte is one step,
// its low 3 bits the operation and its high 5 bits an argument.

#include <cstdint>

namespace ovn::fuzz::packet_link {

enum Op : std::uint8_t {
  kSendEvent = 0,    // queue argument + 1 event records to the peer
  kFrame = 1,        // a frame of (argument + 1) x 50 ms: flush, age, resend
  kDeliver = 2,      // the link's datagram at argument hands over
  kDrop = 3,         // the link loses its datagram at argument
  kDuplicate = 4,    // the link carries its datagram at argument twice
  kReorder = 5,      // the link's datagram at argument goes last
  kStartBulk = 6,    // a transfer of (argument + 1) x 97 bytes, when none runs
  kSync = 7,         // the sync stream's sender on (argument odd) or off
};

constexpr std::uint8_t step(Op op, std::uint8_t argument) {
  return static_cast<std::uint8_t>(op | (argument << 3));
}

}  // namespace ovn::fuzz::packet_link
