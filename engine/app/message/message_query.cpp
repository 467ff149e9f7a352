/*
 * Tracks one request at a time on the message bus, together with the answers that come back to it.
 * An asking form clears the previous state, records the codes and the mode, then posts the
 * request. Later dispatches call onMessage, which keeps matching answers, and the owner polls
 * isComplete, which judges them by the mode. On a client, the forms limited to the host record the
 * codes but leave the query idle and post nothing.
 */
#include "engine/app/message/message_query.h"

#include "engine/app/message/message_network.h"
#include "engine/app/message/message_packing.h"
#include "engine/app/message/message_send.h"
#include "engine/online/matching.h"

namespace vask {

MessageQuery::MessageQuery(std::int32_t category, std::int32_t tag)
    : subscription_(category, [this](const messageData& message) { onMessage(message); }), tag_(tag) {
  answers_.reserve(16);
}

MessageQuery::~MessageQuery() = default;

void MessageQuery::reset() {
  if (answers_.count() > 0) answers_.clear();
  requestCode_ = -1;
  answerCode_ = -1;
  mode_ = MODE_IDLE;
}

bool MessageQuery::hasAnswerFrom(std::int32_t member) const {
  for (const messageData& answer : answers_) {
    if (answer.data.sender == member) return true;
  }
  return false;
}

bool MessageQuery::isComplete() const {
  switch (mode_) {
    case MODE_EVERY_MEMBER: {
      // This machine's own answer is required even with no session. With members 0 and 2 present
      // and this machine being 0, an answer from 0 alone fails at member 2; a member that leaves
      // is no longer waited for.
      if (!hasAnswerFrom(message::getNetworkSenderId())) return false;
      ovn::Matching* matching = ovn::Matching::getInstance();
      if (!matching) return true;
      for (std::int32_t member = 0; member < ovn::Matching::kMemberSlots; ++member) {
        if (matching->isMemberPresent(member) && !hasAnswerFrom(member)) return false;
      }
      return true;
    }
    case MODE_ANY:
    case MODE_FIRST:
      return answers_.count() > 0;
    case MODE_NONE_NEEDED:
      return true;
    default:
      return false;
  }
}

void MessageQuery::onMessage(const messageData& message) {
  if (message.code != answerCode_ || message.data.tag != tag_) return;
  if (filter_ && !filter_(message)) return;
  // Only this mode stops at one answer. The others keep each match, so a member that answers twice
  // has two entries.
  if (mode_ == MODE_FIRST && answers_.count() > 0) return;
  answers_.push(message);
}

void MessageQuery::ask(std::int32_t code, std::int32_t answerCode, std::int32_t mode, std::int32_t routing,
                       const message::appendData& data) {
  // Must come first: it would wipe the codes and mode set below. A post that gets lost is not
  // reported here, so the query then just stays incomplete.
  reset();
  requestCode_ = code;
  answerCode_ = answerCode;
  mode_ = mode;
  message::sendMessage({category(), code, tag_}, routing, false, data);
}

void MessageQuery::setQuery(std::int32_t code, std::int32_t answerCode, message::appendData data) {
  ask(code, answerCode, MODE_ANY, message::ROUTE_LOCAL, data);
}

// The position picks the list: a = 5, b = 7 gives intsA [5], intsB [7], and the receiver must read
// them from there.
void MessageQuery::setQuery(std::int32_t code, std::int32_t answerCode, std::int32_t a, std::int32_t b) {
  message::appendData data;
  data.pushInt(a);
  data.intsB.push(b);
  setQuery(code, answerCode, data);
}

void MessageQuery::setQuery(std::int32_t code, std::int32_t answerCode, std::int32_t a, float b) {
  message::appendData data;
  data.pushInt(a);
  data.pushFloat(b);
  setQuery(code, answerCode, data);
}

void MessageQuery::setQuery(std::int32_t code, std::int32_t answerCode, std::int32_t a, std::int32_t b,
                            std::int32_t c) {
  message::appendData data;
  data.pushInt(a);
  data.pushInt(b);
  data.pushInt(c);
  setQuery(code, answerCode, data);
}

void MessageQuery::setQuery(std::int32_t code, std::int32_t answerCode, std::int32_t a, std::int32_t b,
                            std::int32_t c, std::int32_t d) {
  message::appendData data;
  data.pushInt(a);
  data.pushInt(b);
  data.intsB.push(c);
  data.intsB.push(d);
  setQuery(code, answerCode, data);
}

void MessageQuery::setQuery(std::int32_t code, std::int32_t answerCode, std::int32_t a, std::int32_t b,
                            std::int32_t c, std::int32_t d, std::int32_t e, std::uint8_t f) {
  message::appendData data;
  data.pushInt(a);
  data.pushInt(b);
  data.intsB.push(c);
  data.intsB.push(d);
  data.intsB.push(e);
  data.bools.push(f);
  setQuery(code, answerCode, data);
}

void MessageQuery::queryMembers(std::int32_t code, std::int32_t answerCode, message::appendData data) {
  // A client stays in idle mode, so isComplete is false until someone sets a mode. Since the codes
  // are recorded, onMessage still keeps answers that match them.
  if (!message::isHostOrOffline()) {
    reset();
    requestCode_ = code;
    answerCode_ = answerCode;
    return;
  }
  ask(code, answerCode, MODE_EVERY_MEMBER, message::ROUTE_LOCAL_AND_HOST, data);
}

void MessageQuery::queryMembers(std::int32_t code, std::int32_t answerCode, std::int32_t a, std::int32_t b,
                                std::int32_t c) {
  message::appendData data;
  data.pushInt(a);
  data.pushInt(b);
  data.pushInt(c);
  queryMembers(code, answerCode, data);
}

// The parameter types choose the lists through the packValue overloads: unsigned values go to
// intsA and signed ones to intsB, whereas setQuery puts its leading signed values in intsA.
// Changing a type here would move the value to another list.
void MessageQuery::setPackedQuery(std::int32_t code, std::int32_t answerCode, std::uint32_t a, std::int32_t b,
                                  float c, std::uint32_t d, std::int32_t e, std::uint32_t f, std::int32_t g, bool h,
                                  bool i) {
  reset();
  requestCode_ = code;
  answerCode_ = answerCode;
  if (!message::isHostOrOffline()) return;
  mode_ = MODE_EVERY_MEMBER;
  message::sendMessagePacked({category(), code, tag_}, message::ROUTE_LOCAL_AND_HOST, false, a, b, c, d, e, f, g, h,
                             i);
}

void MessageQuery::post(std::int32_t code, message::appendData data) {
  ask(code, -1, MODE_NONE_NEEDED, message::ROUTE_LOCAL, data);
}

// Call it before the awaited answer is dispatched, because onMessage drops whatever does not match
// the current answer code.
void MessageQuery::waitFor(std::int32_t answerCode, std::int32_t mode) {
  reset();
  answerCode_ = answerCode;
  mode_ = mode;
}

void MessageQuery::setHostQuery(std::int32_t code, std::int32_t answerCode, bool value) {
  if (!message::isHostOrOffline()) {
    reset();
    requestCode_ = code;
    answerCode_ = answerCode;
    return;
  }
  message::appendData data;
  data.pushBool(value);
  ask(code, answerCode, MODE_ANY, message::ROUTE_LOCAL, data);
}

}  // namespace vask
