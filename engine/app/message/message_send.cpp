/*
 * Builds message payloads from plain values and hands them to the message system. Each helper
 * fills the payload's typed lists and passes it on to sendMessage, which works on its own copy and
 * calls sendMessageStamped, where routing, tag and sender are written and the queue is chosen.
 * Posting only queues: handlers run at a later dispatch. Receivers read values by list and
 * position, so the push order in each helper is part of the message's format.
 */
#include "engine/app/message/message_send.h"

#include "engine/app/message/message_network.h"
#include "engine/app/message/message_system.h"

namespace vask::message {

// Taking data by value keeps the stamps out of the caller's payload.
void sendMessage(const MessageHeader& header, std::int32_t routing, bool immediate, appendData data) {
  sendMessageStamped(header, routing, immediate, data);
}

// Overwrites any routing, tag and sender already in data, but leaves it untouched when there is no
// message system. The queue slot receives a copy, so the caller may change or resend data as soon
// as this returns.
void sendMessageStamped(const MessageHeader& header, std::int32_t routing, bool immediate, appendData& data) {
  MessageSystem* system = MessageSystem::getInstance();
  if (!system) return;
  // The routing is a set of bits that dispatch tests separately: 3 both forwards the message to
  // the network and delivers it here, while 2 only forwards it.
  data.routing = routing;
  data.tag = header.tag;
  data.sender = getNetworkSenderId();
  if (immediate) {
    system->postImmediate(header.category, header.code, &data);
  } else {
    // Target 0 addresses the handlers whose category mask shares a bit with the message; any other
    // target would reach just the handler with that id.
    system->post(header.category, header.code, &data, 0, -1);
  }
}

void postMessageWithData(const MessageHeader& header, const appendData& data) {
  sendMessage(header, ROUTE_LOCAL, false, data);
}

// Despite the name, both values are integers. A float argument would be converted, not carried as
// bits: 1.5f would arrive as 1.
void postMessageFloatFloat(const MessageHeader& header, std::int32_t routing, std::int32_t a, std::int32_t b) {
  appendData data;
  data.intsB.push(a);
  data.intsB.push(b);
  sendMessage(header, routing, false, data);
}

void sendMessageData(const MessageHeader& header, std::int32_t routing, bool immediate) {
  sendMessage(header, routing, immediate, appendData());
}

void sendMessageData(const MessageHeader& header) { sendMessageData(header, ROUTE_LOCAL, false); }

void sendMessageWithBool(const MessageHeader& header, std::int32_t routing, bool immediate, bool value) {
  appendData data;
  data.pushBool(value);
  sendMessage(header, routing, immediate, data);
}

void sendMessageWithBool(const MessageHeader& header, bool value) {
  sendMessageWithBool(header, ROUTE_LOCAL, false, value);
}

void sendMessageWithInt(const MessageHeader& header, std::int32_t routing, bool immediate, std::int32_t value) {
  appendData data;
  data.pushInt(value);
  sendMessage(header, routing, immediate, data);
}

void sendMessageWithIntFloat(const MessageHeader& header, std::int32_t routing, bool immediate, std::int32_t value,
                             float real) {
  appendData data;
  data.pushInt(value);
  data.pushFloat(real);
  sendMessage(header, routing, immediate, data);
}

void sendMessageCopy(const MessageHeader& header, const appendData& data) {
  sendMessage(header, ROUTE_LOCAL, false, data);
}

// Two integers of the same type go to different lists, so swapped arguments still compile:
// intValue 3 and value 9 give intsA [3], intsB [9].
void postMessageIntValue(const MessageHeader& header, std::int32_t intValue, std::int32_t value, bool immediate) {
  appendData data;
  data.pushInt(intValue);
  data.intsB.push(value);
  sendMessage(header, ROUTE_LOCAL, immediate, data);
}

void postMessageIntInt(const MessageHeader& header, std::int32_t a, std::int32_t b, bool immediate) {
  appendData data;
  data.pushInt(a);
  data.pushInt(b);
  sendMessage(header, ROUTE_LOCAL, immediate, data);
}

void postMessageFloatBool(const MessageHeader& header, std::int32_t routing, bool immediate, std::int32_t value,
                          std::uint8_t flag) {
  // Skips building a payload that sendMessageStamped would discard anyway; the result is the same
  // without this test.
  if (!MessageSystem::getInstance()) return;
  appendData data;
  data.intsB.push(value);
  data.bools.push(flag);
  sendMessage(header, routing, immediate, data);
}

void postMessageIntBool(const MessageHeader& header, std::int32_t routing, bool immediate, std::int32_t value,
                        bool flag) {
  if (!MessageSystem::getInstance()) return;
  appendData data;
  data.pushInt(value);
  data.pushBool(flag);
  sendMessage(header, routing, immediate, data);
}

void postMessageIntIntIntBool(const MessageHeader& header, std::int32_t routing, bool immediate, std::int32_t a,
                              std::int32_t b, std::int32_t c, std::uint8_t flag) {
  if (!MessageSystem::getInstance()) return;
  appendData data;
  data.pushInt(a);
  data.pushInt(b);
  data.pushInt(c);
  // The byte is pushed as given, not reduced to 0 or 1 as a bool parameter would be.
  data.bools.push(flag);
  sendMessage(header, routing, immediate, data);
}

void postMessageIntInt(const MessageHeader& header, std::int32_t routing, bool immediate, std::int32_t a,
                       std::int32_t b) {
  if (!MessageSystem::getInstance()) return;
  appendData data;
  data.pushInt(a);
  data.pushInt(b);
  sendMessage(header, routing, immediate, data);
}

// The lists follow the types, so the receiver finds b first in intsA and a first in intsB.
// message_packing.h puts unsigned values in intsA instead, so the two ways of sending are not
// interchangeable for one code.
void postMessageUIntInt(const MessageHeader& header, std::int32_t routing, bool immediate, std::uint32_t a,
                        std::int32_t b) {
  if (!MessageSystem::getInstance()) return;
  appendData data;
  data.intsB.push(idToInt(a));
  data.pushInt(b);
  sendMessage(header, routing, immediate, data);
}

void postMessageIntIntUInt(const MessageHeader& header, std::int32_t routing, bool immediate, std::int32_t a,
                           std::int32_t b, std::uint32_t c) {
  if (!MessageSystem::getInstance()) return;
  appendData data;
  data.pushInt(a);
  data.pushInt(b);
  data.intsB.push(idToInt(c));
  sendMessage(header, routing, immediate, data);
}

void postMessageIntIntBool(const MessageHeader& header, std::int32_t routing, bool immediate, std::int32_t a,
                           std::int32_t b, std::uint8_t flag) {
  if (!MessageSystem::getInstance()) return;
  appendData data;
  data.pushInt(a);
  data.pushInt(b);
  data.bools.push(flag);
  sendMessage(header, routing, immediate, data);
}

// With a = 1, b = 2, c = 3, d = 4 and e = 9, intsA is [2, 3, 4] and intsB is [1, 9]: e lands right
// behind a, although it is the last argument.
void postMessageUIntIntIntIntBoolBoolUInt(const MessageHeader& header, std::int32_t routing, bool immediate,
                                          std::uint32_t a, std::int32_t b, std::int32_t c, std::int32_t d,
                                          std::uint8_t flagA, std::uint8_t flagB, std::uint32_t e) {
  if (!MessageSystem::getInstance()) return;
  appendData data;
  data.intsB.push(idToInt(a));
  data.pushInt(b);
  data.pushInt(c);
  data.pushInt(d);
  data.bools.push(flagA);
  data.bools.push(flagB);
  data.intsB.push(idToInt(e));
  sendMessage(header, routing, immediate, data);
}

void postMessageFloat(const MessageHeader& header, std::int32_t routing, bool immediate, std::int32_t value) {
  if (!MessageSystem::getInstance()) return;
  appendData data;
  data.intsB.push(value);
  sendMessage(header, routing, immediate, data);
}

void postMessageFloatLocal(const MessageHeader& header, std::int32_t value) {
  postMessageFloat(header, ROUTE_LOCAL, false, value);
}

void postMessageIntFloatFloat(const MessageHeader& header, std::int32_t routing, bool immediate, std::int32_t value,
                              float a, float b) {
  if (!MessageSystem::getInstance()) return;
  appendData data;
  appendIntFloatFloat(data, value, a, b);
  sendMessage(header, routing, immediate, data);
}

void postMessageIntFloatFloatLocal(const MessageHeader& header, std::int32_t value, float a, float b) {
  postMessageIntFloatFloat(header, ROUTE_LOCAL, false, value, a, b);
}

// Adds behind whatever the payload already holds: floats [9] followed by a = 1, b = 2 becomes [9,
// 1, 2].
void appendIntFloatFloat(appendData& data, std::int32_t value, float a, float b) {
  data.pushInt(value);
  appendFloatFloat(data, a, b);
}

void appendFloatFloat(appendData& data, float a, float b) {
  data.pushFloat(a);
  data.pushFloat(b);
}

}  // namespace vask::message
