#pragma once
// vask::message::MessageSystem: the game's publish-and-subscribe bus.
//
// Subscribers register a handler for a category mask and get a handler id
// (1 to 99999); senders post messages (message_send.h) into one of two
// double-buffered queues, the main queue and the immediate queue, each taking
// at most kQueueCapacity posts per frame (later posts are dropped, counted
// and reported on the error list at the next dispatch). The
// sequence controller pumps the queues once per frame; a message reaches the
// handler its target names, or, with target 0, every handler whose mask
// shares a bit with its category. A message routed to peers is also forwarded
// to the other machines of an online session as a packet
// (message_network.h); a message routed to peers only is not delivered here.
// While the forwarding hold time runs, messages routed to peers are set
// aside in the hold list (kHoldCapacity, later ones dropped and counted),
// neither forwarded nor delivered; the first dispatch after the hold time
// has run out forwards and delivers them, in their order, before its queue.
//
// Handler list changes (subscriptions and unsubscriptions) take effect at the
// start of the next dispatch of either queue, so an unsubscribed handler
// still receives the rest of a dispatch under way. A subscription that is
// destroyed (MessageSubscription's destructor, detach()) is not called again
// at all: its owner is gone.
//
// There is one instance, a task of the task tree that does nothing in the
// tree's phases; its owner drives it. Before create() and after the instance
// is destroyed every post, subscription and send is a no-op.
//
// Threads: no lock. Subscribing and dispatching happen on the thread that
// walks the task tree's serial phases; handlers run on it too. Posts come
// from there and from the two distribution threads during a distributed
// phase (the HUD passes post): a distribution thread's post goes to that
// thread's own queue (kQueueCapacity posts a phase, later ones dropped and
// counted), and once the phase has ended the distributing thread merges
// both into the main and immediate queues in the order of the phase's
// tasks in the tree, each task's posts in their order: the order a serial
// walk would have posted them in.

#include <cstdint>
#include <functional>

#include "engine/app/message/message_data.h"
#include "engine/app/task_base.h"
#include "engine/core/simple_vector.h"

namespace vask::message {

class MessageSystem : public ovn::TaskBase {
public:
  using appendData = vask::message::appendData;
  using messageData = vask::message::messageData;
  // Plain handler: receives the delivered copy, which it may change (the
  // handlers after it see the change).
  using HandlerFunction = void (*)(messageData* message);
  using HandlerCallable = std::function<void(const messageData& message)>;

  static constexpr std::uint32_t kQueueCapacity = 400;  // posts per buffer
  static constexpr std::int32_t kMaxHandlerId = 99999;

  // Creates the instance as a child of parent when none exists; returns the
  // instance.
  static MessageSystem* create(ovn::TaskBase* parent);
  // The instance, or null.
  static MessageSystem* getInstance();

  // Clears the instance pointer; queued messages and pending changes are
  // dropped.
  ~MessageSystem() override;

  // Tells this instance from every earlier and later one (a later one may
  // take the same address): a registration belongs to the instance it was
  // made with. Never 0.
  std::uint64_t serial() const { return serial_; }

  // ---- Registration ------------------------------------------------------------

  // Queues a registration and returns its id, the lowest id that is neither
  // registered nor pending (an id is free again once its removal has been
  // applied); 0 when every id is taken, and then nothing is queued.
  std::int32_t subscribe(std::int32_t category, HandlerFunction function, void* context);
  std::int32_t subscribe(std::int32_t category, HandlerCallable callable);
  // Queues the removal of id; applied at the start of the next dispatch.
  void unsubscribe(std::int32_t id);
  // The handler's owner is going away: queues the removal like unsubscribe
  // and, unlike it, stops all delivery to the handler at once, also for the
  // rest of a dispatch under way.
  void detach(std::int32_t id);
  std::int32_t allocateHandlerId() const;

  // ---- Posting -----------------------------------------------------------------

  // Queues a copy of the message into the main queue (target 0 and extra -1
  // in every caller). A null data posts an empty payload.
  void post(std::int32_t category, std::int32_t code, const appendData* data, std::int32_t target,
            std::int32_t extra);
  // The same with an empty payload.
  void post(std::int32_t category, std::int32_t code, std::int32_t target, std::int32_t extra);
  // Queues into the immediate queue with target 0 and extra -1.
  void postImmediate(std::int32_t category, std::int32_t code, const appendData* data);

  // ---- Pumping (the sequence controller, once per frame, in this order) --------

  void dispatchImmediate(float dt);
  // Inside the profiler mark "MessageSystem".
  void dispatchMain(float dt);

  // Posts dropped because their queue (or the hold list) was full, since the
  // instance exists.
  std::uint64_t droppedCount() const { return droppedTotal_; }

  // ---- Forwarding hold -----------------------------------------------------------

  static constexpr std::uint32_t kHoldCapacity = 64;
  // Seconds during which messages routed to peers are held; the end of
  // every main dispatch takes its dt off while it is above 0. A message sent
  // to peers sets it to 0.
  void setForwardHoldTime(float seconds) { forwardHoldTime_ = seconds; }
  float forwardHoldTime() const { return forwardHoldTime_; }
  // Messages waiting in the hold list.
  std::uint32_t heldCount() const { return held_.count(); }
  // Messages waiting in the write buffers.
  std::uint32_t pendingMainCount() const { return mainQueue_.writeCount(); }
  std::uint32_t pendingImmediateCount() const { return immediateQueue_.writeCount(); }
  // Registered handlers (pending additions not counted).
  std::uint32_t handlerCount() const { return handlers_.handlers.count(); }
  // Posts a distribution thread has made since the last merge.
  std::uint32_t pendingThreadCount(std::int32_t thread) const {
    return thread == 0 || thread == 1 ? threadQueues_[thread].count : 0;
  }
  // Moves the distribution threads' posts into the queues (the end of every
  // distributed phase does it; the threads must be idle).
  void mergeThreadQueues();

private:
  // A double buffer of fixed slots: posts go to the buffer at writeIndex, a
  // dispatch swaps the indices and delivers the other one.
  struct MessageQueue {
    struct Buffer {
      ovn::SimpleVector<messageData> slots;  // kQueueCapacity slots, reused
      std::uint32_t count = 0;
    };
    Buffer buffers[2];
    std::uint32_t writeIndex = 0;
    std::uint32_t readIndex = 1;

    MessageQueue();
    // Copies the message into the write buffer; false when it is full.
    bool push(std::int32_t category, std::int32_t code, const appendData* data, std::int32_t target,
              std::int32_t extra);
    std::uint32_t writeCount() const { return buffers[writeIndex].count; }
  };

  // A distribution thread's posts of one phase: written by that thread
  // alone, merged by the distributing thread once the phase has ended.
  struct ThreadQueue {
    struct Post {
      std::uint32_t item = 0;  // the poster's place in the phase's work list
      bool immediate = false;
      messageData message;
    };
    ovn::SimpleVector<Post> slots;  // kQueueCapacity slots, reused
    std::uint32_t count = 0;
    std::uint32_t dropped = 0;

    ThreadQueue();
    void push(bool immediate, std::int32_t category, std::int32_t code, const appendData* data, std::int32_t target,
              std::int32_t extra);
  };

  struct HandlerEntry {
    std::int32_t category = 0;
    std::int32_t id = 0;
    HandlerFunction function = nullptr;
    HandlerCallable callable;  // used when function is null
    void* context = nullptr;
    bool detached = false;  // the owner is gone: never called again
  };

  struct HandlerList {
    ovn::SimpleVector<HandlerEntry> handlers;  // registration order
    // Each handler's category mask, 0 once detached: what delivery scans.
    ovn::SimpleVector<std::int32_t> masks;
    // For each category bit, the indices of the handlers whose mask has it,
    // in registration order: a message of one bit (nearly all) visits only
    // those. Rebuilt whenever the handler list changes.
    ovn::SimpleVector<std::uint32_t> byBit[32];
    ovn::SimpleVector<HandlerEntry> pendingAdds;
    ovn::SimpleVector<std::int32_t> pendingRemoves;
    // At each id, the index its handler had when last listed; it answers
    // only where the handler at that index still has the id (indexOf).
    ovn::SimpleVector<std::uint32_t> indexOfId;
  };

  explicit MessageSystem(ovn::TaskBase* parent);

  std::int32_t queueRegistration(HandlerEntry entry);
  void dispatch(MessageQueue& queue, float dt);
  void applyPendingChanges();
  void rebuildBitLists();
  // Records index as the place of the handler of id in the list.
  void noteIndex(std::int32_t id, std::uint32_t index);
  // The index of the listed handler of id; the list's count when none.
  std::uint32_t indexOf(std::int32_t id) const;
  void deliver(messageData& copy);
  void call(HandlerEntry& handler, messageData& copy);
  void forward(const messageData& message);
  // Forwards and delivers the held messages once the hold time is over.
  void releaseHeld();
  void markId(std::int32_t id, bool used);
  void countDropped();

  // True when the post was taken by the calling distribution thread's queue.
  bool postFromThread(bool immediate, std::int32_t category, std::int32_t code, const appendData* data,
                      std::int32_t target, std::int32_t extra);

  MessageQueue mainQueue_;
  MessageQueue immediateQueue_;
  ThreadQueue threadQueues_[2];
  HandlerList handlers_;
  // Bit i: id i is registered or pending. Ids run from 1 to kMaxHandlerId.
  std::uint64_t usedIds_[kMaxHandlerId / 64 + 1] = {};
  mutable std::uint32_t firstFreeHint_ = 1;
  bool dispatching_ = false;
  std::uint64_t serial_ = 0;
  std::uint64_t droppedTotal_ = 0;
  std::uint32_t droppedUnreported_ = 0;  // reported by the next dispatch
  float forwardHoldTime_ = 0.0f;
  ovn::SimpleVector<messageData> held_;  // in posting order
};

}  // namespace vask::message
