#pragma once
// MessageHeader and the send helpers that game code posts messages with.
//
// A sender names a category bit and a code (the game numbers codes in blocks
// of 20,000 per category bit: category 1 << (code / 20000)), and a routing:
// 1 (ROUTE_LOCAL) when isHostOrOffline() holds, 2 (ROUTE_HOST) otherwise, so
// that a client's message reaches only the host, which delivers it locally.
// Every helper stamps the payload with the routing, the header's tag and this
// machine's member index (getNetworkSenderId), then posts it: into the
// immediate queue when immediate is set, else into the main queue with
// target 0 and extra -1. Without a message system the helpers do nothing.
//
// Threads: the message system's thread only.

#include <cstdint>

#include "engine/app/message/message_data.h"

namespace vask::message {

struct MessageHeader {
  std::int32_t category = 0;
  std::int32_t code = 0;
  std::int32_t tag = -1;
};

void sendMessage(const MessageHeader& header, std::int32_t routing, bool immediate, appendData data);
// sendMessage over the caller's payload: stamps data itself (routing, tag,
// sender) and posts it, with no copy of its own; for a sender that sends one
// payload many times.
void sendMessageStamped(const MessageHeader& header, std::int32_t routing, bool immediate, appendData& data);
// A copy of data, routing 1, through the main queue to every handler of the
// header's category (the actor framework's name for sendMessageCopy).
void postMessageWithData(const MessageHeader& header, const appendData& data);
// The two values, in order, in intsB (ids and counts travel there bit for
// bit), sent as sendMessageData sends.
void postMessageFloatFloat(const MessageHeader& header, std::int32_t routing, std::int32_t a, std::int32_t b);
// sendMessage with an empty payload.
void sendMessageData(const MessageHeader& header, std::int32_t routing, bool immediate);
void sendMessageData(const MessageHeader& header);  // routing 1, main queue
// sendMessage with a payload whose bools list holds value.
void sendMessageWithBool(const MessageHeader& header, std::int32_t routing, bool immediate, bool value);
void sendMessageWithBool(const MessageHeader& header, bool value);  // routing 1, main queue
// sendMessage with a payload whose intsA holds value.
void sendMessageWithInt(const MessageHeader& header, std::int32_t routing, bool immediate, std::int32_t value);
// sendMessage with a payload whose intsA holds value and whose floats hold
// real.
void sendMessageWithIntFloat(const MessageHeader& header, std::int32_t routing, bool immediate, std::int32_t value,
                             float real);

// Local posts (routing 1). sendMessageCopy posts a copy of an assembled
// payload through the main queue; the others build the payload from their
// values: value goes to intsB, the ints to intsA in argument order.
void sendMessageCopy(const MessageHeader& header, const appendData& data);
void postMessageIntValue(const MessageHeader& header, std::int32_t intValue, std::int32_t value, bool immediate);
void postMessageIntInt(const MessageHeader& header, std::int32_t a, std::int32_t b, bool immediate);

// Posts with a fixed payload shape. A "Float" value is a 32-bit value that
// travels bit for bit in intsB (callers pass ids and counts); flags go to
// the bools list as the byte given. The Local forms route 1 through the
// main queue. Without a message system nothing is built or posted.
// intsB [value], bools [flag].
void postMessageFloatBool(const MessageHeader& header, std::int32_t routing, bool immediate, std::int32_t value,
                          std::uint8_t flag);
// intsA [value], bools [flag].
void postMessageIntBool(const MessageHeader& header, std::int32_t routing, bool immediate, std::int32_t value,
                        bool flag);
// intsA [a, b, c], bools [flag].
void postMessageIntIntIntBool(const MessageHeader& header, std::int32_t routing, bool immediate, std::int32_t a,
                              std::int32_t b, std::int32_t c, std::uint8_t flag);
// The typed posts: each value goes, in argument order, to the list of its
// type: signed values to intsA, unsigned ones (bit for bit) to intsB,
// bytes to bools.
void postMessageIntInt(const MessageHeader& header, std::int32_t routing, bool immediate, std::int32_t a,
                       std::int32_t b);
void postMessageUIntInt(const MessageHeader& header, std::int32_t routing, bool immediate, std::uint32_t a,
                        std::int32_t b);
void postMessageIntIntUInt(const MessageHeader& header, std::int32_t routing, bool immediate, std::int32_t a,
                           std::int32_t b, std::uint32_t c);
void postMessageIntIntBool(const MessageHeader& header, std::int32_t routing, bool immediate, std::int32_t a,
                           std::int32_t b, std::uint8_t flag);
void postMessageUIntIntIntIntBoolBoolUInt(const MessageHeader& header, std::int32_t routing, bool immediate,
                                          std::uint32_t a, std::int32_t b, std::int32_t c, std::int32_t d,
                                          std::uint8_t flagA, std::uint8_t flagB, std::uint32_t e);
// intsB [value].
void postMessageFloat(const MessageHeader& header, std::int32_t routing, bool immediate, std::int32_t value);
void postMessageFloatLocal(const MessageHeader& header, std::int32_t value);
// intsA [value], floats [a, b].
void postMessageIntFloatFloat(const MessageHeader& header, std::int32_t routing, bool immediate, std::int32_t value,
                              float a, float b);
void postMessageIntFloatFloatLocal(const MessageHeader& header, std::int32_t value, float a, float b);
// Appends to a payload being assembled (no post): value to intsA and a, b
// to floats; or a, b to floats.
void appendIntFloatFloat(appendData& data, std::int32_t value, float a, float b);
void appendFloatFloat(appendData& data, float a, float b);

}  // namespace vask::message
