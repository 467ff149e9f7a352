/*
 * Turns bus messages into running commands. The base work passes a message to its listened-code
 * handler, then to its commands, and updates those commands every frame. The request work puts a
 * queue in between: accept() files a record with a channel request, and dispatch() starts one
 * granted record at a time, replies when its command ends and frees the record. The singleton and
 * multi-command works start commands straight from the handler and keep no queue, except for the
 * queued singleton, which builds on the request work. The last task serves one request at a time
 * without commands.
 */
#include "game/rules/message_control_work.h"

#include "engine/app/message/message_send.h"
#include "engine/core/error_message.h"
#include "engine/core/memory.h"

namespace vask {

// ---- MessageControlWork ----------------------------------------------------------------

MessageControlWork::MessageControlWork(ovn::TaskBase* parent, const char* name, std::int32_t categoryMask,
                                       std::int32_t firstListenedCode)
    : MessageControlWork(parent, name, categoryMask) {
  // A negative code registers nothing here; codes can still be added through addListenCode().
  if (firstListenedCode >= 0) addListenCode(firstListenedCode);
}

MessageControlWork::MessageControlWork(ovn::TaskBase* parent, const char* name, std::int32_t categoryMask)
    : ovn::TaskBase(parent, name, 0, 0),
      subscription_(categoryMask, [this](const messageData& message) { onMessage(message); }) {}

// The work owns its commands, so a command must be added to one work only, and only once, or it
// would be deleted twice.
MessageControlWork::~MessageControlWork() {
  for (ControlCommandBase* command : commands_) delete command;
  commands_.clear();
}

void MessageControlWork::execute(float dt) { update(dt); }
void MessageControlWork::postExecute(float dt) { postExecuteHook(dt); }

void MessageControlWork::preUpdate(float) {}
void MessageControlWork::postUpdate(float) {}
void MessageControlWork::postExecuteHook(float) {}
void MessageControlWork::onListenedMessage(const messageData&) {}
void MessageControlWork::onAnyMessage(const messageData&) {}

// preUpdate() runs before the commands, so a command that the request work starts there gets its
// first update in the same frame.
void MessageControlWork::update(float dt) {
  preUpdate(dt);
  // Indexed: a command may add commands to its work.
  for (std::uint32_t i = 0; i < commands_.count(); ++i) commands_[i]->update(dt);
  postUpdate(dt);
}

// Takes ownership of the command. Null is not stored and gives -1, so the list holds no null
// entries and the loops here need no check.
std::int32_t MessageControlWork::addCommand(ControlCommandBase* command) {
  if (!command) return -1;
  const auto index = static_cast<std::int32_t>(commands_.count());
  commands_.push(command);
  return index;
}

// An index out of range gives nullptr, which dispatch() relies on to recognise a request code that
// has no command.
ControlCommandBase* MessageControlWork::getCommand(std::int32_t index) const {
  if (index < 0 || static_cast<std::uint32_t>(index) >= commands_.count()) return nullptr;
  return commands_[static_cast<std::uint32_t>(index)];
}

bool MessageControlWork::isAnyCommandRunning() const {
  for (const ControlCommandBase* command : commands_) {
    if (command->isRunning()) return true;
  }
  return false;
}

void MessageControlWork::interruptCommands() {
  for (std::uint32_t i = 0; i < commands_.count(); ++i) commands_[i]->interrupt();
}

// Listened codes come first, so a command started by that handler also gets the same message
// through onWorkMessage(). The handler runs once per matching entry: a code that stands in the
// list twice would call it twice.
void MessageControlWork::onMessage(const messageData& message) {
  if (!active_) return;
  for (std::uint32_t i = 0; i < listenedCodes_.count(); ++i) {
    if (listenedCodes_[i] == message.code) onListenedMessage(message);
  }
  for (std::uint32_t i = 0; i < commands_.count(); ++i) commands_[i]->onWorkMessage(message);
  onAnyMessage(message);
}

// ---- RequestInfo -----------------------------------------------------------------------

void* RequestInfo::operator new(std::size_t size, const char* tag) {
  return ovn::memory::allocateOrDie(size, 16, tag ? tag : "RequestInfo", nullptr);
}
void RequestInfo::operator delete(void* block) { ovn::memory::release(block); }
void RequestInfo::operator delete(void* block, const char*) { ovn::memory::release(block); }

// ---- MessageControlRequestWork ---------------------------------------------------------

MessageControlRequestWork::MessageControlRequestWork(ovn::TaskBase* parent, const char* name,
                                                     std::int32_t categoryMask, std::int32_t firstListenedCode,
                                                     std::int32_t senderTagFilter, std::int32_t channel,
                                                     std::int32_t priority, std::int32_t order)
    : MessageControlWork(parent, name, categoryMask, firstListenedCode),
      senderTagFilter_(senderTagFilter),
      channel_(channel),
      priority_(priority),
      order_(order) {
  // Records are held by pointer and deleted only in the destructor, so a reference to one stays
  // valid when the array grows.
  requests_.reserve(16);
}

MessageControlRequestWork::~MessageControlRequestWork() {
  for (RequestInfo* record : requests_) delete record;
  requests_.clear();
}

// A negative code means that no reply is sent.
std::int32_t MessageControlRequestWork::replyCodeFor(std::int32_t) { return -1; }
void MessageControlRequestWork::onUpdate(float) {}
// Above 0 the new request replaces the queued one, below 0 the new one is refused, and 0 keeps
// both.
std::int32_t MessageControlRequestWork::compareRequests(const messageData&, const RequestInfo&) { return 0; }
bool MessageControlRequestWork::rejectRequest(const messageData&) { return false; }
bool MessageControlRequestWork::needsConversion(const messageData&) { return false; }
bool MessageControlRequestWork::convertRequest(const messageData&, RequestInfo&) { return true; }
void MessageControlRequestWork::onRequestStart(RequestInfo&) {}
std::int32_t MessageControlRequestWork::requestPriority(const messageData&) { return priority_; }
std::int32_t MessageControlRequestWork::commandIndexFor(std::int32_t) { return 0; }
void MessageControlRequestWork::onRequestAccepted(std::int32_t) {}
void MessageControlRequestWork::onChannelAcquired() {}
void MessageControlRequestWork::onChannelReleased() {}

void MessageControlRequestWork::preUpdate(float dt) {
  dispatch();
  onUpdate(dt);
}

void MessageControlRequestWork::postUpdate(float) {
  if (dispatchAgain_) dispatch();
}

void MessageControlRequestWork::postExecuteHook(float) {
  if (dispatchAgain_) dispatch();
}

void MessageControlRequestWork::onListenedMessage(const messageData& message) {
  if (needsConversion(message)) {
    // A temporary whose message alone is used: accept() copies it into a queue record, so it may
    // end with this block. A failed conversion drops the request.
    RequestInfo converted(channel_);
    if (convertRequest(message, converted)) accept(converted.message);
    return;
  }
  accept(message);
}

// Puts the record back for reuse instead of deleting it: accept() looks for records that are not
// pending. Indices therefore never shift, which keeps active_ valid.
void MessageControlRequestWork::freeRecord(RequestInfo& record) {
  record.pending = false;
  record.channelRequest.release(0);
}

void MessageControlRequestWork::dropQueuedRequests() {
  for (std::uint32_t i = 0; i < requests_.count(); ++i) {
    // The active record is spared because its command may still be running; dispatch() frees it
    // once that ends.
    if (requests_[i]->pending && static_cast<std::int32_t>(i) != active_) freeRecord(*requests_[i]);
  }
}

void MessageControlRequestWork::accept(const messageData& message) {
  if (rejectRequest(message)) return;
  bool refused = false;
  for (std::uint32_t i = 0; i < requests_.count(); ++i) {
    RequestInfo& record = *requests_[i];
    // The request being served takes no part in the comparison, so a newcomer can neither replace
    // it nor be refused because of it.
    if (!record.pending || static_cast<std::int32_t>(i) == active_) continue;
    const std::int32_t r = compareRequests(message, record);
    if (r > 0) {
      freeRecord(record);
    } else if (r < 0) {
      refused = true;
    }
  }
  if (refused) return;
  // A filter of 0 admits every sender. With a filter of 7, a message tagged 7 goes on and one
  // tagged 9 is dropped without a reply.
  if (senderTagFilter_ != 0 && senderTagFilter_ != message.data.tag) return;

  RequestInfo* record = nullptr;
  // The first free slot is reused, so index order is not arrival order: with slots 1 and 2 waiting
  // and slot 0 free, a newcomer lands in slot 0.
  for (RequestInfo* candidate : requests_) {
    if (!candidate->pending) {
      record = candidate;
      break;
    }
  }
  if (!record && requests_.count() >= kMaxRequests) {
    // The work is that far behind: answering late would be worse than not.
    if (ovn::ErrorMessage* list = ovn::ErrorMessage::instance_) {
      list->addFormat("MessageControlRequestWork: request %d dropped, %u queued", message.code, kMaxRequests);
    }
    return;
  }
  const std::int32_t priority = requestPriority(message);
  onRequestAccepted(message.code);
  if (!record) {
    record = new ("RequestInfo") RequestInfo(channel_);
    requests_.push(record);
  }
  record->message = message;
  record->pending = true;
  // Key 0 is the one that state(0) and release(0) use elsewhere. The message, the pending flag and
  // this request must all be in place before dispatch(), which reads them and may start the
  // command within this very call.
  record->channelRequest.requestWith(0, priority, order_, 0.0f, 0);
  dispatch();
}

// Works in up to two passes. The first picks a granted or failed record as active_; the second
// looks at its command and, if that is not running, replies and frees the record. A request
// without a command passes through both in one call.
void MessageControlRequestWork::dispatch() {
  for (;;) {
    // The callbacks fire on changes only. If one record gives the channel up and another is
    // granted before the next check, channelHeld_ stays true and neither callback runs.
    const bool previous = channelHeld_;
    channelHeld_ = false;
    for (RequestInfo* record : requests_) {
      if (record->pending && record->channelRequest.state(0) == ModuleMutexManager::kAnswerGranted) {
        channelHeld_ = true;
        break;
      }
    }
    if (!previous && channelHeld_) {
      onChannelAcquired();
    } else if (previous && !channelHeld_) {
      onChannelReleased();
    }
    // Placed after the channel check, so gains and losses are still reported while the hold keeps
    // requests from starting or finishing.
    if (dispatchHeld_) return;

    if (active_ < 0) {
      for (std::uint32_t i = 0; i < requests_.count(); ++i) {
        RequestInfo& record = *requests_[i];
        if (!record.pending) continue;
        const std::int32_t state = record.channelRequest.state(0);
        if (state == ModuleMutexManager::kAnswerGranted) {
          // A code without a command counts as failed: answered at once.
          if (ControlCommandBase* command = getCommand(commandIndexFor(record.message.code))) {
            // Gets the record by non-const reference before the command starts, so a change made
            // to its message here reaches the command.
            onRequestStart(record);
            command->start(record.message);
          }
          active_ = static_cast<std::int32_t>(i);
          break;
        }
        // A failed channel request becomes active without starting its command. The next pass then
        // treats it like a finished one, so the requester still gets its reply.
        if (state == ModuleMutexManager::kAnswerFailed) {
          active_ = static_cast<std::int32_t>(i);
          break;
        }
      }
      if (active_ < 0) return;
      continue;
    }

    RequestInfo& record = *requests_[static_cast<std::uint32_t>(active_)];
    const ControlCommandBase* command = getCommand(commandIndexFor(record.message.code));
    // While the command runs, the record stays pending and keeps its channel request; a later
    // dispatch() looks again.
    if (command && command->isRunning()) return;
    const std::int32_t reply = replyCodeFor(record.message.code);
    if (reply >= 0) {
      message::sendMessageData({categoryMask(), reply, record.message.data.tag}, message::ROUTE_LOCAL, false);
    }
    freeRecord(record);
    active_ = -1;
    // One request at most is finished per call. The next one waits for another dispatch(), at the
    // latest the one in the next preUpdate().
    return;
  }
}

// ---- Singletons and the multi-command work ----------------------------------------------

MessageControlSingletonWork::MessageControlSingletonWork(ovn::TaskBase* parent, const char* name,
                                                         std::int32_t categoryMask, std::int32_t listenedCode,
                                                         ControlCommandBase* command)
    : MessageControlWork(parent, name, categoryMask, listenedCode) {
  addCommand(command);
}

// A request that arrives while the command runs is dropped, neither queued nor answered.
void MessageControlSingletonWork::onListenedMessage(const messageData& message) {
  ControlCommandBase* command = getCommand(0);
  if (command && !command->isRunning()) command->start(message);
}

// The default commandIndexFor() returns 0, so every request goes to this one command; those that
// come while it runs wait in the queue.
MessageControlQueuedSingletonWork::MessageControlQueuedSingletonWork(ovn::TaskBase* parent, const char* name,
                                                                     std::int32_t categoryMask,
                                                                     std::int32_t listenedCode,
                                                                     ControlCommandBase* command)
    : MessageControlRequestWork(parent, name, categoryMask, listenedCode, 0, kChannel, 0, 0) {
  addCommand(command);
}

std::int32_t MessageControlQueuedSingletonWork::replyCodeFor(std::int32_t) { return replyCode_; }

MessageControlMultiCommandWork::MessageControlMultiCommandWork(ovn::TaskBase* parent, const char* name,
                                                               std::int32_t categoryMask, std::int32_t listenedCode)
    : MessageControlWork(parent, name, categoryMask, listenedCode) {}

// The first idle command that fits takes the message, and a reply tag of 0 fits any sender. With
// tags 5 and 0, a message tagged 5 goes to the first, a second one during that run goes to the
// other, and a third finds none and is only logged.
void MessageControlMultiCommandWork::onListenedMessage(const messageData& message) {
  for (std::int32_t i = 0; i < commandCount(); ++i) {
    ControlCommandBase* command = getCommand(i);
    if (command->isRunning()) continue;
    if (command->replyTag() == 0 || command->replyTag() == message.data.tag) {
      command->start(message);
      return;
    }
  }
  if (ovn::ErrorMessage* list = ovn::ErrorMessage::instance_) list->addFormat("Duple Request is Received");
}

// ---- MessageControlTask ----------------------------------------------------------------

MessageControlTask::MessageControlTask(ovn::TaskBase* parent, std::int32_t categoryMask, std::int32_t requestCode,
                                       std::int32_t replyCode)
    : ovn::TaskBase(parent, "MessageControlTask", kOptionTimeChannel, 0),
      subscription_(categoryMask, [this](const messageData& message) { onMessage(message); }),
      requestCode_(requestCode),
      categoryMask_(categoryMask),
      replyCode_(replyCode) {}

MessageControlTask::~MessageControlTask() = default;

void MessageControlTask::updateBusy(float) {}
void MessageControlTask::drawBusy(float) {}

// A request during a busy spell is ignored. The tag is kept because the reply goes out in a later
// execute(), when this message is gone.
void MessageControlTask::onMessage(const messageData& message) {
  if (message.code != requestCode_ || busy_) return;
  onRequest(message);
  busy_ = true;
  servedTag_ = message.data.tag;
}

void MessageControlTask::execute(float dt) {
  if (!busy_) return;
  updateBusy(dt);
  if (!isFinished()) return;
  message::sendMessageData({categoryMask_, replyCode_, servedTag_}, message::ROUTE_LOCAL, false);
  // Cleared after the reply is sent, so a request that arrived during the send would still count
  // as busy and be ignored.
  busy_ = false;
}

void MessageControlTask::draw(float dt) {
  if (busy_) drawBusy(dt);
}

}  // namespace vask
