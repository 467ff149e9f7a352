#include "engine/app/message/message_answer.h"

#include "engine/app/message/message_send.h"
#include "engine/core/error_message.h"

namespace vask {

MessageAnswer::MessageAnswer(std::int32_t category)
    : message::MessageSubscription(category, [this](const messageData& message) { onMessage(message); }) {}

MessageAnswer::~MessageAnswer() = default;

void MessageAnswer::onMessage(const messageData& message) {
  if (immediateReply_) {
    auto immediate = immediateCodes_.find(message.code);
    if (immediate != immediateCodes_.end()) {
      const bool result = immediateReply_(message);
      message::MessageHeader header{category(), immediate->second, message.data.tag};
      message::sendMessageWithBool(header, message::ROUTE_LOCAL, false, result);
      return;
    }
  }
  auto deferred = deferredCodes_.find(message.code);
  if (deferred == deferredCodes_.end()) return;
  std::uint32_t waiting = 0;
  std::uint32_t oldest = pending_.count();
  for (std::uint32_t i = 0; i < pending_.count(); ++i) {
    if (pending_[i].replyCode != deferred->second) continue;
    if (waiting++ == 0) oldest = i;
  }
  if (waiting >= kMaxPendingPerReply) {
    pending_.eraseAt(oldest);
    if (ovn::ErrorMessage* list = ovn::ErrorMessage::instance_) {
      list->addFormat("MessageAnswer: too many requests for %d, the oldest dropped", deferred->second);
    }
  }
  PendingRequest entry;
  entry.replyCode = deferred->second;
  entry.request = message;
  pending_.push(entry);
  if (onDeferred_) onDeferred_(message);
}

void MessageAnswer::answer(std::int32_t replyCode, const appendData& info) {
  const auto code = static_cast<std::uint32_t>(replyCode);
  for (std::uint32_t i = 0; i < pending_.count(); ++i) {
    if (pending_[i].replyCode != replyCode) continue;
    if (replyFilter_ && !replyFilter_(code, pending_[i].request, info)) continue;
    appendData reply;
    reply.pushBool(true);
    if (replyFill_) replyFill_(reply, code, info);
    message::MessageHeader header{category(), replyCode, pending_[i].request.data.tag};
    message::sendMessage(header, message::ROUTE_LOCAL, false, reply);
    pending_[i].replyCode = -1;
  }
  // One stable pass: erasing each answered request would shift the list
  // once per answer.
  std::uint32_t kept = 0;
  for (std::uint32_t i = 0; i < pending_.count(); ++i) {
    if (pending_[i].replyCode == -1) continue;
    if (kept != i) pending_[kept] = pending_[i];
    ++kept;
  }
  while (pending_.count() > kept) pending_.eraseAt(pending_.count() - 1);
}

}  // namespace vask
