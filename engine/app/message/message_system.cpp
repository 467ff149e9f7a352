#include "engine/app/message/message_system.h"

#include <cassert>
#include <utility>

#include "engine/app/message/message_network.h"
#include "engine/core/error_message.h"
#include "engine/online/matching.h"
#include "tools/debug/profiler.h"

namespace vask::message {

namespace {
MessageSystem* instance = nullptr;
std::uint64_t lastSerial = 0;
}  // namespace

// ---- Queue ---------------------------------------------------------------------

MessageSystem::MessageQueue::MessageQueue() {
  for (Buffer& buffer : buffers) {
    buffer.slots.setGrowth(1.2f);
    buffer.slots.resize(kQueueCapacity);
  }
}

bool MessageSystem::MessageQueue::push(std::int32_t category, std::int32_t code, const appendData* data,
                                       std::int32_t target, std::int32_t extra) {
  Buffer& buffer = buffers[writeIndex];
  if (buffer.count >= kQueueCapacity) return false;
  messageData& slot = buffer.slots[buffer.count];
  slot.category = category;
  slot.code = code;
  slot.target = target;
  slot.extra = extra;
  slot.context = nullptr;
  if (data) {
    slot.data = *data;
  } else {
    slot.data = appendData();
  }
  ++buffer.count;
  return true;
}

// ---- Instance ------------------------------------------------------------------

MessageSystem* MessageSystem::create(ovn::TaskBase* parent) {
  if (!instance) instance = new ("MessageSystem") MessageSystem(parent);
  return instance;
}

MessageSystem* MessageSystem::getInstance() { return instance; }

MessageSystem::MessageSystem(ovn::TaskBase* parent)
    : ovn::TaskBase(parent, "MessageSystem", 0, 0), serial_(++lastSerial) {}

MessageSystem::~MessageSystem() {
  if (instance == this) instance = nullptr;
}

// ---- Registration --------------------------------------------------------------

std::int32_t MessageSystem::allocateHandlerId() const {
  // usedIds_ marks every id of the handler list and of the pending additions;
  // no id below firstFreeHint_ is free.
  for (std::uint32_t id = firstFreeHint_; id <= kMaxHandlerId; ++id) {
    const std::uint64_t word = usedIds_[id / 64];
    if (word == ~std::uint64_t{0} && id % 64 == 0) {
      id += 63;
      continue;
    }
    if ((word & (std::uint64_t{1} << (id % 64))) == 0) {
      firstFreeHint_ = id;
      return static_cast<std::int32_t>(id);
    }
  }
  firstFreeHint_ = kMaxHandlerId + 1;
  return 0;
}

void MessageSystem::markId(std::int32_t id, bool used) {
  if (id < 1 || id > kMaxHandlerId) return;
  const std::uint64_t bit = std::uint64_t{1} << (id % 64);
  if (used) {
    usedIds_[id / 64] |= bit;
  } else {
    usedIds_[id / 64] &= ~bit;
    if (static_cast<std::uint32_t>(id) < firstFreeHint_) firstFreeHint_ = static_cast<std::uint32_t>(id);
  }
}

std::int32_t MessageSystem::queueRegistration(HandlerEntry entry) {
  const std::int32_t id = allocateHandlerId();
  if (id == 0) return 0;
  entry.id = id;
  markId(id, true);
  handlers_.pendingAdds.push(entry);
  return id;
}

std::int32_t MessageSystem::subscribe(std::int32_t category, HandlerFunction function, void* context) {
  HandlerEntry entry;
  entry.category = category;
  entry.function = function;
  entry.context = context;
  return queueRegistration(std::move(entry));
}

std::int32_t MessageSystem::subscribe(std::int32_t category, HandlerCallable callable) {
  HandlerEntry entry;
  entry.category = category;
  entry.callable = std::move(callable);
  return queueRegistration(std::move(entry));
}

void MessageSystem::unsubscribe(std::int32_t id) { handlers_.pendingRemoves.push(id); }

void MessageSystem::detach(std::int32_t id) {
  unsubscribe(id);
  if (id <= 0) return;
  for (HandlerEntry& entry : handlers_.handlers) {
    if (entry.id == id) entry.detached = true;
  }
  for (HandlerEntry& entry : handlers_.pendingAdds) {
    if (entry.id == id) entry.detached = true;
  }
}

void MessageSystem::applyPendingChanges() {
  for (const HandlerEntry& entry : handlers_.pendingAdds) handlers_.handlers.push(entry);
  handlers_.pendingAdds.clear();
  for (std::int32_t id : handlers_.pendingRemoves) {
    for (std::uint32_t i = 0; i < handlers_.handlers.count(); ++i) {
      if (handlers_.handlers[i].id == id) {
        markId(id, false);
        handlers_.handlers.eraseAt(i);
        // The slot left past the end still holds the moved-up last entry;
        // reset it so that its callable does not outlive the removal.
        handlers_.handlers.data()[handlers_.handlers.count()] = HandlerEntry();
        break;
      }
    }
  }
  handlers_.pendingRemoves.clear();
}

// ---- Posting -------------------------------------------------------------------

void MessageSystem::post(std::int32_t category, std::int32_t code, const appendData* data, std::int32_t target,
                         std::int32_t extra) {
  if (!mainQueue_.push(category, code, data, target, extra)) countDropped();
}

void MessageSystem::post(std::int32_t category, std::int32_t code, std::int32_t target, std::int32_t extra) {
  if (!mainQueue_.push(category, code, nullptr, target, extra)) countDropped();
}

void MessageSystem::postImmediate(std::int32_t category, std::int32_t code, const appendData* data) {
  if (!immediateQueue_.push(category, code, data, 0, -1)) countDropped();
}

void MessageSystem::countDropped() {
  ++droppedTotal_;
  ++droppedUnreported_;
}

// ---- Pumping -------------------------------------------------------------------

void MessageSystem::dispatchImmediate(float dt) { dispatch(immediateQueue_, dt); }

void MessageSystem::dispatchMain(float dt) {
  static const float kMarkColor[4] = {0.2f, 1.0f, 1.0f, 1.0f};
  ovn::Profiler::begin(kMarkColor, "MessageSystem");
  dispatch(mainQueue_, dt);
  ovn::Profiler::end();
}

void MessageSystem::dispatch(MessageQueue& queue, float /*dt*/) {
  // A handler that pumps the bus would change the handler list under the
  // delivery that is calling it.
  assert(!dispatching_ && "MessageSystem dispatched from a handler");
  if (dispatching_) return;
  dispatching_ = true;

  std::swap(queue.writeIndex, queue.readIndex);
  applyPendingChanges();
  if (droppedUnreported_ > 0) {
    // A lost message can stall whoever waits for it: say so once a frame.
    if (ovn::ErrorMessage* list = ovn::ErrorMessage::instance_) {
      list->addFormat("MessageSystem: %u messages dropped, queue full (%u a frame)", droppedUnreported_,
                      kQueueCapacity);
    }
    droppedUnreported_ = 0;
  }

  MessageQueue::Buffer& read = queue.buffers[queue.readIndex];
  const std::uint32_t n = read.count;
  for (std::uint32_t i = 0; i < n; ++i) {
    const messageData& message = read.slots[i];
    if ((message.data.routing & (ROUTE_HOST | ROUTE_ALL)) != 0) forward(message);
    if ((message.data.routing & ROUTE_LOCAL) != 0) {
      messageData copy = message;
      deliver(copy);
    }
  }
  read.count = 0;
  dispatching_ = false;
}

void MessageSystem::deliver(messageData& copy) {
  // Indexed: handlers may subscribe while being called, which grows only the
  // pending list; the handler list itself changes only between dispatches.
  for (std::uint32_t i = 0; i < handlers_.handlers.count(); ++i) {
    HandlerEntry& handler = handlers_.handlers[i];
    if (handler.detached) continue;
    const bool matches = copy.target != 0 ? copy.target == handler.id : (copy.category & handler.category) != 0;
    if (!matches) continue;
    copy.context = handler.context;
    if (handler.function) {
      handler.function(&copy);
    } else if (handler.callable) {
      handler.callable(copy);
    }
  }
}

void MessageSystem::forward(const messageData& message) {
  const EventPacketHook* hook = eventPacketHook();
  ovn::Matching* matching = ovn::Matching::getInstance();
  if (!hook || !matching) return;
  std::int32_t member = ovn::Matching::kAllMembers;
  if ((message.data.routing & ROUTE_ALL) == 0 && !isHostOrOffline()) member = matching->getHostIndex();
  std::uint8_t payload[kMessagePacketSize] = {};
  hook->packMessagePacket(payload, message.category, message.code, &message);
  hook->send(member, kMessagePacketType, kMessagePacketSize, payload);
}

}  // namespace vask::message
