#pragma once
// MessageSubscription: the object an owner embeds (or derives from) to hold
// one registration with the message system.
//
// The constructor registers the handler when the message system exists; the
// registration takes effect at the start of the next dispatch. The destructor
// removes it, and from that moment the handler is not called again, even for
// the rest of a dispatch under way: the owner that the handler reaches is
// going away. (A plain MessageSystem::unsubscribe keeps the handler for the
// rest of the dispatch.) A subscription that outlives the message system it
// registered with does nothing at its end: its id means nothing to a later
// message system.
//
// Threads: the message system's thread only.

#include <cstdint>

#include "engine/app/message/message_system.h"

namespace vask::message {

class MessageSubscription {
public:
  // id: -1 while unregistered (no message system), 0 when no id was free.
  MessageSubscription(std::int32_t category, MessageSystem::HandlerFunction function, void* context);
  // callable: typically the owner's member function bound to the owner.
  MessageSubscription(std::int32_t category, MessageSystem::HandlerCallable callable);
  virtual ~MessageSubscription();
  MessageSubscription(const MessageSubscription&) = delete;
  MessageSubscription& operator=(const MessageSubscription&) = delete;

  std::int32_t id() const { return id_; }
  std::int32_t category() const { return category_; }

private:
  std::int32_t id_ = -1;
  std::int32_t category_ = 0;
  std::uint64_t systemSerial_ = 0;  // the message system registered with
};

}  // namespace vask::message
