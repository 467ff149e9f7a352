#pragma once
// The forwarded message packet: how a message routed to peers travels to the
// other machines of an online session (event packet type 49, 160 bytes,
// little-endian), and how a received one is posted again.
//
//   offset size field
//   0      4    i32 category mask
//   4      4    i32 code
//   8      4    i32 tag of the payload
//   12     1    u8 count of the intsB list   (entries at 20)
//   13     1    u8 count of the intsA list   (entries at 40)
//   14     1    u8 count of the floats list  (entries at 60)
//   15     1    u8 count of the vectors list (entries at 80)
//   16     1    u8 count of the bools list   (entries at 140)
//   17     3    zero
//   20     20   intsB, 5 x 32 bits
//   40     20   intsA, 5 x 32 bits
//   60     20   floats, 5 x 32 bits
//   80     60   vectors, 5 x (f32 x, y, z); w is not carried
//   140    20   bools, 5 x i32, each 0 or 1
// At most five entries of a list travel; a count byte holds the list's true
// size (255 for 255 or more), so a receiver can tell a cut list and drops it.
// Not carried: target, extra, routing, sender, context.
//
// Threads: the main task thread (the packet layer's receive path).

#include <cstdint>

#include "engine/app/message/message_data.h"

namespace vask {

// Entries of a list that travel.
inline constexpr std::uint32_t kMessagePacketSlots = 5;

// Writes the 160-byte payload for a message of category and code whose
// payload is message->data; the whole payload is written (unused slots 0).
void packMessagePacket(void* payload, std::int32_t category, std::int32_t code,
                       const message::messageData* message);

// The handler of event packet type 49 from member sender, with the record's
// payload bytes. Accepts only a payload of exactly 160 bytes from a member
// that the active session reports present and that is not this machine;
// then, when the message system exists, rebuilds the payload (routing 1, the
// packet's tag, sender = sender; a list whose count is 0 or above 5 stays
// empty) and posts it into the main queue with target 0 and extra -1.
// Anything else is dropped. Always reports the packet as consumed.
bool receiveMessagePacket(std::uint16_t type, std::int32_t sender, const void* payload, std::uint32_t length);

}  // namespace vask
