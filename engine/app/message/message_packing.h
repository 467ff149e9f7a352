#pragma once
// Packing typed values into a message payload, and posting a payload packed
// on the spot. The payload never carries text: a text travels as its name
// id (crc32String).
//
//   const char*              first list: its name id (null 0xFFFFFFFF,
//                            empty 0)
//   SimpleString             first list: the name id of its text (empty 0)
//   SimpleVector<SimpleString> first list: one name id per element, in
//                            order, no count
//   uint32_t                 first list, as it is
//   int32_t                  second list
//   float                    third list
//   bool                     fifth list, the byte 0 or 1
// Values are appended first to last; nothing else (routing, tag, sender) is
// written.
//
// Threads: none of its own; sendMessagePacked is the message system's
// thread's, as every send.

#include <cstdint>
#include <type_traits>

#include "engine/app/message/message_data.h"
#include "engine/app/message/message_send.h"
#include "engine/app/message/message_system.h"
#include "engine/core/name_id.h"
#include "engine/core/simple_string.h"
#include "engine/core/simple_vector.h"

namespace vask::message {

inline void packValue(appendData& data, const char* text) { data.pushId(ovn::crc32String(text)); }
inline void packValue(appendData& data, const ovn::SimpleString& text) { data.pushId(ovn::crc32String(text.c_str())); }
inline void packValue(appendData& data, const ovn::SimpleVector<ovn::SimpleString>& texts) {
  for (const ovn::SimpleString& text : texts) packValue(data, text);
}
inline void packValue(appendData& data, std::uint32_t value) { data.pushId(value); }
inline void packValue(appendData& data, std::int32_t value) { data.intsB.push(value); }
inline void packValue(appendData& data, float value) { data.pushFloat(value); }
inline void packValue(appendData& data, bool value) { data.pushBool(value); }

// Appends each value to data, first to last.
template <class... Values>
void appendPacked(appendData& data, const Values&... values) {
  (packValue(data, values), ...);
}

// Packs the values into a new payload and sends it as sendMessage does
// (routing, the header's tag and this machine's member id stored; the
// immediate queue when immediate is set). Nothing without a message system.
template <class... Values>
void sendMessagePacked(const MessageHeader& header, std::int32_t routing, bool immediate, const Values&... values) {
  if (!MessageSystem::getInstance()) return;
  appendData data;
  appendPacked(data, values...);
  sendMessage(header, routing, immediate, data);
}

// intsA [a, b, c], floats [d], sent as sendMessage does. Nothing without a
// message system.
inline void sendMessageIntsFloat(const MessageHeader& header, std::int32_t routing, bool immediate, std::int32_t a,
                                 std::int32_t b, std::int32_t c, float d) {
  if (!MessageSystem::getInstance()) return;
  appendData data;
  data.pushInt(a);
  data.pushInt(b);
  data.pushInt(c);
  data.pushFloat(d);
  sendMessage(header, routing, immediate, data);
}

}  // namespace vask::message
