#pragma once
// Message-control works: tasks that own control commands
// (control_command_base.h), receive the messages of their categories and
// route them to their commands.
//
// - MessageControlWork: the plain work. Every frame it updates its commands
//   in order; every message of its categories goes to all its commands, and
//   a listened code also to its own request hook.
// - MessageControlRequestWork: a work that queues its requests. Each
//   accepted request becomes a RequestInfo that files a request on the
//   work's presentation channel; its command starts once the channel is
//   granted, and when the command is no longer running the work may post a
//   reply and frees the channel. Requests run one at a time, in the order
//   the channel grants them; without a ModuleMutexManager every channel
//   request fails, so each queued request is answered at once without its
//   command running.
// - MessageControlSingletonWork / MessageControlQueuedSingletonWork: a work
//   of exactly one command; the plain form ignores requests while its
//   command runs, the queued form queues them on channel 7.
// - MessageControlMultiCommandWork: a work of several like commands, one per
//   item; a request starts the first idle one whose reply tag is 0 or the
//   request's tag, else the notice "Duple Request is Received".
// - MessageControlTask: a lighter task that serves one request code with one
//   reply code, without commands.
//
// Replies go to {the work's category mask, reply code, the request's tag},
// routed 1, queued.
//
// Threads: the task-tree thread; handlers run in the message dispatch of the
// same thread.

#include <cstdint>

#include "engine/app/message/message_data.h"
#include "engine/app/message/message_subscription.h"
#include "engine/app/task_base.h"
#include "engine/core/simple_vector.h"
#include "game/rules/control_command_base.h"
#include "game/rules/module_mutex_manager.h"

namespace vask {

class MessageControlWork : public ovn::TaskBase {
public:
  using messageData = message::messageData;
  using appendData = message::appendData;

  // name is the creator's allocation tag only. firstListenedCode -1: none.
  MessageControlWork(ovn::TaskBase* parent, const char* name, std::int32_t categoryMask,
                     std::int32_t firstListenedCode);
  MessageControlWork(ovn::TaskBase* parent, const char* name, std::int32_t categoryMask);
  // Deletes every command, then unsubscribes.
  ~MessageControlWork() override;

  // update.
  void execute(float dt) override;
  // postExecuteHook.
  void postExecute(float dt) override;

  // ---- Hooks (defaults do nothing) ----------------------------------------------
  virtual void preUpdate(float dt);
  virtual void postUpdate(float dt);
  virtual void postExecuteHook(float dt);
  // Once per listened-code entry equal to the message's code.
  virtual void onListenedMessage(const messageData& message);
  // Every message, after the commands have seen it.
  virtual void onAnyMessage(const messageData& message);

  // ---- Operations -----------------------------------------------------------------
  // preUpdate, every command's update in order, postUpdate.
  void update(float dt);
  // Duplicates are allowed (each entry calls onListenedMessage once).
  void addListenCode(std::int32_t code) { listenedCodes_.push(code); }
  // The work owns the command; its index, or -1 for null.
  std::int32_t addCommand(ControlCommandBase* command);
  // Null out of range.
  ControlCommandBase* getCommand(std::int32_t index) const;
  std::int32_t commandCount() const { return static_cast<std::int32_t>(commands_.count()); }
  bool isAnyCommandRunning() const;
  // interrupt on every command.
  void interruptCommands();
  // The work ignores all messages from now on; its commands keep running.
  void deactivate() { active_ = false; }
  bool isWorkActive() const { return active_; }
  std::int32_t categoryMask() const { return subscription_.category(); }
  // The subscription's handler: listened codes, then every command's
  // onWorkMessage in order, then onAnyMessage.
  void onMessage(const messageData& message);

private:
  ovn::SimpleVector<ControlCommandBase*> commands_;
  message::MessageSubscription subscription_;
  ovn::SimpleVector<std::int32_t> listenedCodes_;
  bool active_ = true;
};

// One queued request of a MessageControlRequestWork (allocation tag
// "RequestInfo"): a copy of the request message (its tag travels in the
// payload) and its entry on the work's channel. Records are reused.
struct RequestInfo {
  static void* operator new(std::size_t size, const char* tag);
  static void operator delete(void* block);
  static void operator delete(void* block, const char* tag);

  explicit RequestInfo(std::int32_t channel) : channelRequest(channel, 0, 0, 0.0f, 0) {}

  message::messageData message;  // category 0, code 0, target -1, extra 0, empty payload at first
  ModuleMutexRequest channelRequest;
  bool pending = false;  // false: a free record
};

class MessageControlRequestWork : public MessageControlWork {
public:
  // Records a work keeps at once; further requests are dropped with a
  // notice. (The bus delivers at most 400 messages a frame, and a queue this
  // long is already far behind.)
  static constexpr std::uint32_t kMaxRequests = 64;

  // senderTagFilter 0 takes any tag, else only requests of that tag.
  MessageControlRequestWork(ovn::TaskBase* parent, const char* name, std::int32_t categoryMask,
                            std::int32_t firstListenedCode, std::int32_t senderTagFilter, std::int32_t channel,
                            std::int32_t priority, std::int32_t order);
  ~MessageControlRequestWork() override;

  // Runs the dispatcher, then onUpdate.
  void preUpdate(float dt) override;
  // Run the dispatcher again when dispatchAgain is set.
  void postUpdate(float dt) override;
  void postExecuteHook(float dt) override;
  // Converts the request when it needs it, then accepts it.
  void onListenedMessage(const messageData& message) override;

  // ---- Hooks (defaults in brackets) ------------------------------------------------
  // The reply code of a request code [-1: no reply].
  virtual std::int32_t replyCodeFor(std::int32_t code);
  virtual void onUpdate(float dt);  // [nothing]
  // > 0 drops the queued request, < 0 refuses the new one, 0 keeps both [0].
  virtual std::int32_t compareRequests(const messageData& incoming, const RequestInfo& queued);
  virtual bool rejectRequest(const messageData& message);   // [false]
  virtual bool needsConversion(const messageData& message);  // [false]
  // Fills out from the message; false drops it [true].
  virtual bool convertRequest(const messageData& message, RequestInfo& out);
  virtual void onRequestStart(RequestInfo& request);  // [nothing]
  virtual std::int32_t requestPriority(const messageData& message);  // [the priority field]
  // The index of the command that serves a request code [0].
  virtual std::int32_t commandIndexFor(std::int32_t code);
  virtual void onRequestAccepted(std::int32_t code);  // [nothing]
  virtual void onChannelAcquired();                   // [nothing]
  virtual void onChannelReleased();                   // [nothing]

  // ---- Operations -----------------------------------------------------------------
  // Queues the request (filters, comparison, a record and its channel
  // request), then dispatches.
  void accept(const messageData& message);
  // Tracks the channel; starts the first pending request whose channel is
  // granted (a failed one, or one without a command, becomes active without
  // starting); once the active request's command no longer runs, posts the
  // reply and frees its record and channel.
  void dispatch();

  // Frees every queued request but the active one, giving back its channel
  // entry.
  void dropQueuedRequests();
  std::int32_t activeRequest() const { return active_; }
  std::uint32_t requestCount() const { return requests_.count(); }
  const RequestInfo* request(std::uint32_t index) const {
    return index < requests_.count() ? requests_[index] : nullptr;
  }
  bool isChannelHeld() const { return channelHeld_; }
  void setDispatchHeld(bool held) { dispatchHeld_ = held; }
  void setDispatchAgain(bool again) { dispatchAgain_ = again; }
  std::int32_t channel() const { return channel_; }

private:
  void freeRecord(RequestInfo& record);

  ovn::SimpleVector<RequestInfo*> requests_;
  std::int32_t active_ = -1;
  std::int32_t senderTagFilter_;
  std::int32_t channel_;
  std::int32_t priority_;
  std::int32_t order_;
  bool channelHeld_ = false;
  bool dispatchHeld_ = false;
  bool dispatchAgain_ = false;
};

// Plain singleton: the listened code starts its one command unless it runs.
class MessageControlSingletonWork : public MessageControlWork {
public:
  // The work owns command.
  MessageControlSingletonWork(ovn::TaskBase* parent, const char* name, std::int32_t categoryMask,
                              std::int32_t listenedCode, ControlCommandBase* command);
  void onListenedMessage(const messageData& message) override;
};

// Queued singleton on channel 7 (filter 0, priority 0, order 0); replies
// with its reply code (-1 at construction: none).
class MessageControlQueuedSingletonWork : public MessageControlRequestWork {
public:
  static constexpr std::int32_t kChannel = 7;

  MessageControlQueuedSingletonWork(ovn::TaskBase* parent, const char* name, std::int32_t categoryMask,
                                    std::int32_t listenedCode, ControlCommandBase* command);
  std::int32_t replyCodeFor(std::int32_t code) override;
  void setReplyCode(std::int32_t code) { replyCode_ = code; }

private:
  std::int32_t replyCode_ = -1;
};

// Several commands, one per item, added as items appear.
class MessageControlMultiCommandWork : public MessageControlWork {
public:
  MessageControlMultiCommandWork(ovn::TaskBase* parent, const char* name, std::int32_t categoryMask,
                                 std::int32_t listenedCode);
  void onListenedMessage(const messageData& message) override;
};

class MessageControlTask : public ovn::TaskBase {
public:
  using messageData = message::messageData;

  // A task with its own time channel ("MessageControlTask").
  MessageControlTask(ovn::TaskBase* parent, std::int32_t categoryMask, std::int32_t requestCode,
                     std::int32_t replyCode);
  ~MessageControlTask() override;

  // While busy: updateBusy, then, once isFinished, the reply with the served
  // request's tag, and not busy.
  void execute(float dt) override;
  // drawBusy while busy.
  void draw(float dt) override;

  // The request arrived while not busy.
  virtual void onRequest(const messageData& message) = 0;
  virtual void updateBusy(float dt);  // [nothing]
  virtual void drawBusy(float dt);    // [nothing]
  virtual bool isFinished() = 0;

  bool isBusy() const { return busy_; }
  // The subscription's handler: the request code while not busy starts the
  // work; requests arriving while busy are ignored.
  void onMessage(const messageData& message);

private:
  message::MessageSubscription subscription_;
  std::int32_t requestCode_;
  std::int32_t categoryMask_;
  std::int32_t replyCode_;
  std::int32_t servedTag_ = 0;
  bool busy_ = false;
};

}  // namespace vask
