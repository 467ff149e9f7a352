#include "engine/app/message/message_system.h"

#include <bit>
#include <cassert>
#include <utility>

#include "engine/app/message/message_network.h"
#include "engine/app/root_task.h"
#include "engine/core/error_message.h"
#include "engine/diag/profiler.h"
#include "engine/online/matching.h"

namespace vask::message {

namespace {
MessageSystem* instance = nullptr;
std::uint64_t lastSerial = 0;
}  // namespace

// ---- Queue ---------------------------------------------------------------------

namespace {
// A queue slot takes the message; a null data is an empty payload.
void fillSlot(messageData& slot, std::int32_t category, std::int32_t code, const appendData* data,
              std::int32_t target, std::int32_t extra) {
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
}
}  // namespace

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
  fillSlot(buffer.slots[buffer.count], category, code, data, target, extra);
  ++buffer.count;
  return true;
}

MessageSystem::ThreadQueue::ThreadQueue() {
  slots.setGrowth(1.2f);
  slots.resize(kQueueCapacity);
}

void MessageSystem::ThreadQueue::push(bool immediate, std::int32_t category, std::int32_t code,
                                      const appendData* data, std::int32_t target, std::int32_t extra) {
  if (count >= kQueueCapacity) {
    ++dropped;
    return;
  }
  Post& post = slots[count];
  post.item = ovn::currentDistWorkItem();
  post.immediate = immediate;
  fillSlot(post.message, category, code, data, target, extra);
  ++count;
}

// ---- Instance ------------------------------------------------------------------

MessageSystem* MessageSystem::create(ovn::TaskBase* parent) {
  if (!instance) {
    instance = new ("MessageSystem") MessageSystem(parent);
    ovn::setDistributionEndHook([] {
      if (instance) instance->mergeThreadQueues();
    });
  }
  return instance;
}

MessageSystem* MessageSystem::getInstance() { return instance; }

MessageSystem::MessageSystem(ovn::TaskBase* parent)
    : ovn::TaskBase(parent, "MessageSystem", 0, 0), serial_(++lastSerial) {}

MessageSystem::~MessageSystem() {
  if (instance != this) return;
  instance = nullptr;
  ovn::setDistributionEndHook(nullptr);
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
  assert(ovn::currentDistThread() < 0 && "MessageSystem subscription from a distributed phase");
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

void MessageSystem::unsubscribe(std::int32_t id) {
  assert(ovn::currentDistThread() < 0 && "MessageSystem unsubscription from a distributed phase");
  handlers_.pendingRemoves.push(id);
}

void MessageSystem::detach(std::int32_t id) {
  unsubscribe(id);
  if (id <= 0) return;
  // Ids are unique among the listed and the pending handlers.
  const std::uint32_t i = indexOf(id);
  if (i < handlers_.handlers.count()) {
    handlers_.handlers[i].detached = true;
    handlers_.masks[i] = 0;
  }
  for (HandlerEntry& entry : handlers_.pendingAdds) {
    if (entry.id == id) entry.detached = true;
  }
}

void MessageSystem::noteIndex(std::int32_t id, std::uint32_t index) {
  if (id <= 0 || id > kMaxHandlerId) return;
  const auto slot = static_cast<std::uint32_t>(id);
  if (handlers_.indexOfId.count() <= slot) handlers_.indexOfId.resize(slot + 1);
  handlers_.indexOfId[slot] = index;
}

std::uint32_t MessageSystem::indexOf(std::int32_t id) const {
  const std::uint32_t count = handlers_.handlers.count();
  if (id <= 0 || static_cast<std::uint32_t>(id) >= handlers_.indexOfId.count()) return count;
  const std::uint32_t index = handlers_.indexOfId[static_cast<std::uint32_t>(id)];
  return index < count && handlers_.handlers[index].id == id ? index : count;
}

void MessageSystem::applyPendingChanges() {
  const bool changed = handlers_.pendingAdds.count() > 0 || handlers_.pendingRemoves.count() > 0;
  for (const HandlerEntry& entry : handlers_.pendingAdds) {
    noteIndex(entry.id, handlers_.handlers.count());
    handlers_.handlers.push(entry);
    handlers_.masks.push(entry.detached ? 0 : entry.category);
  }
  handlers_.pendingAdds.clear();
  if (handlers_.pendingRemoves.count() > 0) {
    // Each removal takes the handler of its id out (id 0 marks it: no
    // handler has it), then one pass closes up the list in registration
    // order. A search and an erase per removal moved every later handler
    // each time, and a task tree's teardown removes hundreds at once.
    for (std::int32_t id : handlers_.pendingRemoves) {
      const std::uint32_t i = indexOf(id);
      if (i >= handlers_.handlers.count()) continue;
      markId(id, false);
      handlers_.handlers[i].id = 0;
    }
    HandlerEntry* entries = handlers_.handlers.data();
    std::int32_t* masks = handlers_.masks.data();
    const std::uint32_t count = handlers_.handlers.count();
    std::uint32_t kept = 0;
    for (std::uint32_t i = 0; i < count; ++i) {
      if (entries[i].id == 0) continue;
      if (kept != i) {
        entries[kept] = std::move(entries[i]);
        masks[kept] = masks[i];
      }
      ++kept;
    }
    // The slots left past the end are reset, so that no callable outlives
    // its removal.
    for (std::uint32_t i = kept; i < count; ++i) entries[i] = HandlerEntry();
    handlers_.handlers.truncate(kept);
    handlers_.masks.truncate(kept);
  }
  handlers_.pendingRemoves.clear();
  if (changed) rebuildBitLists();
}

void MessageSystem::rebuildBitLists() {
  for (ovn::SimpleVector<std::uint32_t>& list : handlers_.byBit) list.clear();
  for (std::uint32_t i = 0; i < handlers_.handlers.count(); ++i) {
    noteIndex(handlers_.handlers[i].id, i);
    for (auto bits = static_cast<std::uint32_t>(handlers_.handlers[i].category); bits != 0; bits &= bits - 1) {
      handlers_.byBit[std::countr_zero(bits)].push(i);
    }
  }
}

// ---- Posting -------------------------------------------------------------------

bool MessageSystem::postFromThread(bool immediate, std::int32_t category, std::int32_t code, const appendData* data,
                                   std::int32_t target, std::int32_t extra) {
  const std::int32_t thread = ovn::currentDistThread();
  if (thread != 0 && thread != 1) return false;
  threadQueues_[thread].push(immediate, category, code, data, target, extra);
  return true;
}

void MessageSystem::post(std::int32_t category, std::int32_t code, const appendData* data, std::int32_t target,
                         std::int32_t extra) {
  if (postFromThread(false, category, code, data, target, extra)) return;
  if (!mainQueue_.push(category, code, data, target, extra)) countDropped();
}

void MessageSystem::post(std::int32_t category, std::int32_t code, std::int32_t target, std::int32_t extra) {
  if (postFromThread(false, category, code, nullptr, target, extra)) return;
  if (!mainQueue_.push(category, code, nullptr, target, extra)) countDropped();
}

void MessageSystem::postImmediate(std::int32_t category, std::int32_t code, const appendData* data) {
  if (postFromThread(true, category, code, data, 0, -1)) return;
  if (!immediateQueue_.push(category, code, data, 0, -1)) countDropped();
}

void MessageSystem::mergeThreadQueues() {
  assert(ovn::currentDistThread() < 0 && "MessageSystem merged from a distributed phase");
  ThreadQueue& first = threadQueues_[0];
  ThreadQueue& second = threadQueues_[1];
  std::uint32_t i = 0;
  std::uint32_t j = 0;
  // Each queue is in work-list order already (a thread takes its items in
  // rising order), and no item runs on both threads.
  while (i < first.count || j < second.count) {
    const bool takeFirst = j >= second.count || (i < first.count && first.slots[i].item <= second.slots[j].item);
    const ThreadQueue::Post& post = takeFirst ? first.slots[i++] : second.slots[j++];
    const messageData& m = post.message;
    MessageQueue& queue = post.immediate ? immediateQueue_ : mainQueue_;
    if (!queue.push(m.category, m.code, &m.data, m.target, m.extra)) countDropped();
  }
  for (ThreadQueue* queue : {&first, &second}) {
    droppedTotal_ += queue->dropped;
    droppedUnreported_ += queue->dropped;
    queue->dropped = 0;
    queue->count = 0;
  }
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
  if (forwardHoldTime_ > 0.0f) forwardHoldTime_ -= dt;
  ovn::Profiler::end();
}

void MessageSystem::dispatch(MessageQueue& queue, float /*dt*/) {
  assert(ovn::currentDistThread() < 0 && "MessageSystem dispatched from a distributed phase");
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

  releaseHeld();
  MessageQueue::Buffer& read = queue.buffers[queue.readIndex];
  const std::uint32_t n = read.count;
  for (std::uint32_t i = 0; i < n; ++i) {
    // The slot itself is the delivered copy: posts made while it is
    // delivered go to the other buffer, and once forwarded and delivered
    // the slot is only written again by a later post.
    messageData& message = read.slots[i];
    if ((message.data.routing & (ROUTE_HOST | ROUTE_ALL)) != 0) {
      if (forwardHoldTime_ > 0.0f) {
        if (held_.count() < kHoldCapacity) {
          held_.push(message);
        } else {
          countDropped();
        }
        continue;
      }
      forward(message);
    }
    if ((message.data.routing & ROUTE_LOCAL) != 0) deliver(message);
  }
  read.count = 0;
  dispatching_ = false;
}

void MessageSystem::deliver(messageData& copy) {
  // Indexed: handlers may subscribe while being called, which grows only the
  // pending list; the handler list itself changes only between dispatches,
  // and a handler detached meanwhile has its mask cleared.
  const std::uint32_t n = handlers_.handlers.count();
  if (copy.target != 0) {
    for (std::uint32_t i = 0; i < n; ++i) {
      if (handlers_.handlers[i].id != copy.target) continue;
      if (!handlers_.handlers[i].detached) call(handlers_.handlers[i], copy);
      return;
    }
    return;
  }
  const auto category = static_cast<std::uint32_t>(copy.category);
  if (category != 0 && (category & (category - 1)) == 0) {
    for (std::uint32_t i : handlers_.byBit[std::countr_zero(category)]) {
      if ((handlers_.masks[i] & copy.category) != 0) call(handlers_.handlers[i], copy);
    }
    return;
  }
  // Several bits: the masks sit apart from the entries, so the scan reads a
  // few cache lines however many handlers there are.
  for (std::uint32_t i = 0; i < n; ++i) {
    if ((handlers_.masks[i] & copy.category) != 0) call(handlers_.handlers[i], copy);
  }
}

void MessageSystem::call(HandlerEntry& handler, messageData& copy) {
  copy.context = handler.context;
  if (handler.function) {
    handler.function(&copy);
  } else if (handler.callable) {
    handler.callable(copy);
  }
}

void MessageSystem::releaseHeld() {
  if (forwardHoldTime_ > 0.0f || held_.count() == 0) return;
  // A handler may start a new hold: what is not out yet then waits again.
  ovn::SimpleVector<messageData> waiting = held_;
  held_.clear();
  for (std::uint32_t i = 0; i < waiting.count(); ++i) {
    messageData& message = waiting[i];
    if (forwardHoldTime_ > 0.0f) {
      held_.push(message);
      continue;
    }
    forward(message);
    if ((message.data.routing & ROUTE_LOCAL) != 0) deliver(message);
  }
}

void MessageSystem::forward(const messageData& message) {
  const EventPacketHook* hook = eventPacketHook();
  ovn::Matching* matching = ovn::Matching::getInstance();
  if (!hook || !matching) return;
  forwardHoldTime_ = 0.0f;
  std::int32_t member = ovn::Matching::kAllMembers;
  if ((message.data.routing & ROUTE_ALL) == 0 && !isHostOrOffline()) member = matching->getHostIndex();
  std::uint8_t payload[kMessagePacketSize] = {};
  hook->packMessagePacket(payload, message.category, message.code, &message);
  hook->send(member, kMessagePacketType, kMessagePacketSize, payload);
}

}  // namespace vask::message
