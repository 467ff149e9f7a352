#include "engine/app/message/message_query.h"

#include "engine/app/message/message_network.h"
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
  if (mode_ == MODE_FIRST && answers_.count() > 0) return;
  answers_.push(message);
}

}  // namespace vask
