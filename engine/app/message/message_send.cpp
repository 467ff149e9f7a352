#include "engine/app/message/message_send.h"

#include "engine/app/message/message_network.h"
#include "engine/app/message/message_system.h"

namespace vask::message {

void sendMessage(const MessageHeader& header, std::int32_t routing, bool immediate, appendData data) {
  MessageSystem* system = MessageSystem::getInstance();
  if (!system) return;
  data.routing = routing;
  data.tag = header.tag;
  data.sender = getNetworkSenderId();
  if (immediate) {
    system->postImmediate(header.category, header.code, &data);
  } else {
    system->post(header.category, header.code, &data, 0, -1);
  }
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

void postMessageValue(const MessageHeader& header, std::int32_t value, bool immediate) {
  appendData data;
  data.intsB.push(value);
  sendMessage(header, ROUTE_LOCAL, immediate, data);
}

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

}  // namespace vask::message
