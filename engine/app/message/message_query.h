#pragma once
// vask::MessageQuery: collects the answers to one request sent over the
// message bus and says when the request counts as complete.
//
// Starting a query is the owner's job: reset(), set the request and answer
// codes and the mode, then send the request (sendMessage / sendMessageData)
// with the query's category, the request code and the query's tag. The query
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
  message::MessageSubscription subscription_;
  ovn::SimpleVector<messageData> answers_;
  std::int32_t requestCode_ = -1;
  std::int32_t answerCode_ = -1;
  std::int32_t tag_;
  std::int32_t mode_ = MODE_IDLE;
  Filter filter_;
};

}  // namespace vask
