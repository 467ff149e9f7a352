#pragma once
// vask::MessageQuery: collects the answers to one request sent over the
// message bus and says when the request counts as complete.
//
// Starting a query: one of the asking forms below, or by hand reset(), the
// request and answer codes and the mode, then the request sent (sendMessage /
// sendMessageData) with the query's category, the request code and the
// query's tag. The query
// keeps every message that carries its answer code and its tag (and passes
// the filter, when one is set); the owner polls isComplete() each frame and
// pairs it with a time-out of its own.
//
// Completion modes:
//   0 idle: never complete
//   1 every member answers: an answer from this machine's member index is
//     kept, and either no matching session is active or every member index
//     0 to 7 that the session reports present has an answer
//   2 any answer: at least one
//   3 first answer only: at least one; later answers are not kept
//   4 no answer needed: at once
//   any other value: never complete
// An answer comes from member j when the sender word of its payload is j.
//
// The handler can be called until the dispatch after destruction begins; the
// owner must outlive that (tasks do: they are freed frames after their kill).
// Threads: the message system's thread only.

#include <cstdint>
#include <functional>

#include "engine/app/message/message_data.h"
#include "engine/app/message/message_subscription.h"
#include "engine/core/simple_vector.h"

namespace vask {

class MessageQuery {
public:
  using messageData = message::messageData;
  using Filter = std::function<bool(const messageData& message)>;

  enum Mode : std::int32_t {
    MODE_IDLE = 0,
    MODE_EVERY_MEMBER = 1,
    MODE_ANY = 2,
    MODE_FIRST = 3,
    MODE_NONE_NEEDED = 4,
  };

  // Subscribes for category; idle (codes -1, mode 0), 16 answers reserved.
  MessageQuery(std::int32_t category, std::int32_t tag);
  virtual ~MessageQuery();
  MessageQuery(const MessageQuery&) = delete;
  MessageQuery& operator=(const MessageQuery&) = delete;

  // Drops the kept answers (releasing their array when any were kept), sets
  // both codes to -1 and the mode to 0. The filter stays.
  void reset();
  void setFilter(Filter filter) { filter_ = std::move(filter); }
  bool isComplete() const;
  // True when a kept answer has member in the sender word of its payload.
  bool hasAnswerFrom(std::int32_t member) const;
  // The subscription's handler.
  void onMessage(const messageData& message);

  // ---- Asking forms ----------------------------------------------------------
  // Each resets the query, sets its request code, answer code and mode, then
  // posts the request {category(), code, tag()} with the payload through the
  // main queue.
  //
  // Ask: mode 2 (one answer is enough), routing 1.
  void setQuery(std::int32_t code, std::int32_t answerCode, message::appendData data);
  // Typed asks, the values appended in argument order to the lists their
  // positions select: (a, b) intsA [a], intsB [b]; (a, float b) intsA [a],
  // floats [b]; (a, b, c) intsA [a, b, c]; (a, b, c, d) intsA [a, b],
  // intsB [c, d]; (a, b, c, d, e, f) intsA [a, b], intsB [c, d, e], bools [f].
  void setQuery(std::int32_t code, std::int32_t answerCode, std::int32_t a, std::int32_t b);
  void setQuery(std::int32_t code, std::int32_t answerCode, std::int32_t a, float b);
  void setQuery(std::int32_t code, std::int32_t answerCode, std::int32_t a, std::int32_t b, std::int32_t c);
  void setQuery(std::int32_t code, std::int32_t answerCode, std::int32_t a, std::int32_t b, std::int32_t c,
                std::int32_t d);
  void setQuery(std::int32_t code, std::int32_t answerCode, std::int32_t a, std::int32_t b, std::int32_t c,
                std::int32_t d, std::int32_t e, std::uint8_t f);
  // Ask every member: the codes are set; only on the host or offline
  // (isHostOrOffline) mode 1 and the post, routing 3 (here and to the other
  // members). Elsewhere the query stays idle and nothing is sent.
  void queryMembers(std::int32_t code, std::int32_t answerCode, message::appendData data);
  // The same with a, b, c in intsA.
  void queryMembers(std::int32_t code, std::int32_t answerCode, std::int32_t a, std::int32_t b, std::int32_t c);
  // Ask every member with nine values packed as message_packing.h packs
  // them: intsA [a, d, f], intsB [b, e, g], floats [c], bools [h, i]. As
  // queryMembers: only on the host or offline mode 1 and the post, routing
  // 3; elsewhere the query stays idle (mode 0) and nothing is sent.
  void setPackedQuery(std::int32_t code, std::int32_t answerCode, std::uint32_t a, std::int32_t b, float c,
                      std::uint32_t d, std::int32_t e, std::uint32_t f, std::int32_t g, bool h, bool i);
  // Post: answer code -1, mode 4 (complete at once), routing 1.
  void post(std::int32_t code, message::appendData data);
  // Wait: request code -1, the answer code and the mode (2 or 1); posts
  // nothing: the answer comes from another party.
  void waitFor(std::int32_t answerCode, std::int32_t mode);
  // Host-only ask with one byte: the codes are set; only on the host or
  // offline mode 2 and the post with value in bools, routing 1.
  void setHostQuery(std::int32_t code, std::int32_t answerCode, bool value);

  void setRequestCode(std::int32_t code) { requestCode_ = code; }
  void setAnswerCode(std::int32_t code) { answerCode_ = code; }
  void setMode(std::int32_t mode) { mode_ = mode; }
  std::int32_t requestCode() const { return requestCode_; }
  std::int32_t answerCode() const { return answerCode_; }
  std::int32_t mode() const { return mode_; }
  std::int32_t category() const { return subscription_.category(); }
  std::int32_t tag() const { return tag_; }
  // The kept answers, in arrival order.
  const ovn::SimpleVector<messageData>& answers() const { return answers_; }

private:
  void ask(std::int32_t code, std::int32_t answerCode, std::int32_t mode, std::int32_t routing,
           const message::appendData& data);

  message::MessageSubscription subscription_;
  ovn::SimpleVector<messageData> answers_;
  std::int32_t requestCode_ = -1;
  std::int32_t answerCode_ = -1;
  std::int32_t tag_;
  std::int32_t mode_ = MODE_IDLE;
  Filter filter_;
};

}  // namespace vask
