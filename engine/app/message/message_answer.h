#pragma once
// vask::MessageAnswer: answers request codes on the message bus with reply
// codes, at once from a predicate or later when its owner decides.
//
// - Immediate codes: a request whose code is mapped here is answered at once
//   with one reply carrying immediateReply's result in its bools list.
// - Deferred codes: a request whose code is mapped here (and not among the
//   immediate codes) is kept as pending; answer(replyCode, info) later
//   replies to every pending request that waits for that reply code and that
//   replyFilter accepts.
// A reply goes to the answerer's category with the mapped reply code and the
// request's tag, routing 1, through the main queue. Codes in neither map are
// ignored.
//
// The four functions are empty until the owner assigns them, usually to its
// own member functions bound to itself. The handler can be called until the
// dispatch after destruction begins; the owner must outlive that.
// Threads: the message system's thread only.

#include <cstdint>
#include <functional>
#include <map>

#include "engine/app/message/message_data.h"
#include "engine/app/message/message_subscription.h"
#include "engine/core/simple_vector.h"

namespace vask {

class MessageAnswer : public message::MessageSubscription {
public:
  using messageData = message::messageData;
  using appendData = message::appendData;
  using ImmediateReply = std::function<bool(const messageData& request)>;
  using DeferredNotice = std::function<void(const messageData& request)>;
  using ReplyFilter = std::function<bool(std::uint32_t replyCode, const messageData& request, const appendData& info)>;
  using ReplyFill = std::function<void(appendData& reply, std::uint32_t replyCode, const appendData& info)>;

  // A deferred request waiting for its reply; replyCode -1 once answered.
  struct PendingRequest {
    std::int32_t replyCode = -1;
    messageData request;
  };

private:
  // A place in the pending list: the request's reply code beside it, so
  // that a walk for one code reads the list alone.
  struct Slot {
    std::int32_t replyCode = -1;
    PendingRequest* request = nullptr;
  };

public:
  // The pending requests in their order (a view of the answerer's list,
  // good until its next change).
  class PendingList {
  public:
    std::uint32_t count() const { return slots_->count(); }
    const PendingRequest& operator[](std::uint32_t index) const { return *(*slots_)[index].request; }

  private:
    friend class MessageAnswer;
    explicit PendingList(const ovn::SimpleVector<Slot>* slots) : slots_(slots) {}
    const ovn::SimpleVector<Slot>* slots_;
  };

  // Requests waiting for one reply code; beyond it the oldest is dropped
  // (with a notice), so that askers that never get answered cannot grow the
  // list without end.
  static constexpr std::uint32_t kMaxPendingPerReply = 128;

  explicit MessageAnswer(std::int32_t category);
  ~MessageAnswer() override;
  MessageAnswer(const MessageAnswer&) = delete;
  MessageAnswer& operator=(const MessageAnswer&) = delete;

  // Maps a request code to a reply code, replacing an earlier entry.
  void setImmediateReply(std::int32_t requestCode, std::int32_t replyCode) { immediateCodes_[requestCode] = replyCode; }
  void setDeferredReply(std::int32_t requestCode, std::int32_t replyCode) { deferredCodes_[requestCode] = replyCode; }

  void setImmediateReplyFunction(ImmediateReply f) { immediateReply_ = std::move(f); }
  void setDeferredNotice(DeferredNotice f) { onDeferred_ = std::move(f); }
  void setReplyFilter(ReplyFilter f) { replyFilter_ = std::move(f); }
  void setReplyFill(ReplyFill f) { replyFill_ = std::move(f); }

  // Replies to the pending requests that wait for replyCode (see above); the
  // answered ones leave the pending list, the others keep their order.
  void answer(std::int32_t replyCode, const appendData& info);
  // The subscription's handler.
  void onMessage(const messageData& message);

  PendingList pending() const { return PendingList(&pending_); }

private:
  ImmediateReply immediateReply_;
  DeferredNotice onDeferred_;
  ReplyFilter replyFilter_;
  ReplyFill replyFill_;
  std::map<std::int32_t, std::int32_t> immediateCodes_;
  std::map<std::int32_t, std::int32_t> deferredCodes_;
  // The requests live in blocks of their own, kept for the next request
  // once answered (spare_), so that answering one moves only its slot.
  PendingRequest* takeRequest();
  ovn::SimpleVector<Slot> pending_;
  ovn::SimpleVector<PendingRequest*> spare_;
};

}  // namespace vask
