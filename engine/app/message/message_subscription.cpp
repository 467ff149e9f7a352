#include "engine/app/message/message_subscription.h"

#include <utility>

namespace vask::message {

MessageSubscription::MessageSubscription(std::int32_t category, MessageSystem::HandlerFunction function,
                                         void* context)
    : category_(category) {
  if (MessageSystem* system = MessageSystem::getInstance()) id_ = system->subscribe(category, function, context);
}

MessageSubscription::MessageSubscription(std::int32_t category, MessageSystem::HandlerCallable callable)
    : category_(category) {
  if (MessageSystem* system = MessageSystem::getInstance()) id_ = system->subscribe(category, std::move(callable));
}

MessageSubscription::~MessageSubscription() {
  if (id_ < 0) return;
  if (MessageSystem* system = MessageSystem::getInstance()) system->detach(id_);
}

}  // namespace vask::message
