/*
 * Ties a handler's registration to an object's lifetime, keeping the id and the serial of the
 * message system that issued it.
 */
#include "engine/app/message/message_subscription.h"

#include <utility>

namespace vask::message {

MessageSubscription::MessageSubscription(std::int32_t category, MessageSystem::HandlerFunction function,
                                         void* context)
    : category_(category) {
  if (MessageSystem* system = MessageSystem::getInstance()) {
    id_ = system->subscribe(category, function, context);
    systemSerial_ = system->serial();
  }
}

MessageSubscription::MessageSubscription(std::int32_t category, MessageSystem::HandlerCallable callable)
    : category_(category) {
  if (MessageSystem* system = MessageSystem::getInstance()) {
    id_ = system->subscribe(category, std::move(callable));
    systemSerial_ = system->serial();
  }
}

MessageSubscription::~MessageSubscription() {
  // An id of 0 passes this test, but detach finds no handler for it.
  if (id_ < 0) return;
  MessageSystem* system = MessageSystem::getInstance();
  // Another system may have given the same id to a different owner's handler, which must stay
  // attached.
  if (system && system->serial() == systemSerial_) system->detach(id_);
}

}  // namespace vask::message
