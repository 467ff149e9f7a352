#include "engine/app/message/message_answer.h"

#include "engine/app/message/message_send.h"
#include "engine/core/error_message.h"

namespace vask {

MessageAnswer::MessageAnswer(std::int32_t category)
    : message::MessageSubscription(category, [this](const messageData& message) { onMessage(message); }) {}

MessageAnswer::~MessageAnswer() {
  for (const Slot& slot : pending_) delete slot.request;
  for (PendingRequest* request : spare_) delete request;
}

MessageAnswer::PendingRequest* MessageAnswer::takeRequest() {
  if (spare_.count() == 0) return new PendingRequest();
  PendingRequest* request = spare_[spare_.count() - 1];
  spare_.truncate(spare_.count() - 1);
  return request;
}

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
    spare_.push(pending_[oldest].request);
    pending_.eraseAt(oldest);
    if (ovn::ErrorMessage* list = ovn::ErrorMessage::instance_) {
      list->addFormat("MessageAnswer: too many requests for %d, the oldest dropped", deferred->second);
    }
  }
  PendingRequest* entry = takeRequest();
  if (!entry) return;
  entry->replyCode = deferred->second;
  entry->request = message;
  pending_.push(Slot{entry->replyCode, entry});
  if (onDeferred_) onDeferred_(message);
}

void MessageAnswer::answer(std::int32_t replyCode, const appendData& info) {
  const auto code = static_cast<std::uint32_t>(replyCode);
  // Without a fill every reply is the same one true: it is made once and
  // stamped with each request's tag as it goes out.
  appendData reply;
  reply.pushBool(true);
  std::uint32_t first = pending_.count();
  for (std::uint32_t i = 0; i < pending_.count(); ++i) {
    if (pending_[i].replyCode != replyCode) continue;
    // The request's block stays where it is; the list may grow while the
    // reply goes out, so the slot is looked up again after.
    PendingRequest* pending = pending_[i].request;
    if (replyFilter_ && !replyFilter_(code, pending->request, info)) continue;
    if (replyFill_) {
      reply = appendData();
      reply.pushBool(true);
      replyFill_(reply, code, info);
    }
    message::MessageHeader header{category(), replyCode, pending->request.data.tag};
    message::sendMessageStamped(header, message::ROUTE_LOCAL, false, reply);
    pending_[i].replyCode = -1;
    pending->replyCode = -1;
    if (first > i) first = i;
  }
  // One stable pass from the first answered: erasing each answered request
  // would shift the list once per answer.
  std::uint32_t kept = first;
  for (std::uint32_t i = first; i < pending_.count(); ++i) {
    if (pending_[i].replyCode == -1) {
      spare_.push(pending_[i].request);
      continue;
    }
    pending_[kept++] = pending_[i];
  }
  pending_.truncate(kept);
}

}  // namespace vask
