/*
 * Gives event commands their common ground: a pooled allocator, the state changes of a command's
 * life, error reporting, and lookups of attached actors and characters. The outer calls, such as
 * begin, skip and finish, wrap the virtual hooks and keep the timers and flags in step with them.
 * The helpers find their surroundings through the current event task or the event manager and fall
 * back to a neutral value when there is none. Free blocks are kept per thread, so a lock is taken
 * only when a new chunk is linked in.
 */
#include "game/event/command/event_command_base.h"

#include <cstddef>
#include <cstdio>
#include <cstring>

#include "engine/core/memory.h"
#include "engine/core/name_id.h"
#include "engine/core/thread.h"
#include "game/event/event2d/event2d_adventure.h"
#include "game/event/runtime/event_actor.h"
#include "game/event/runtime/event_invoker.h"
#include "game/event/runtime/event_manager.h"
#include "game/event/runtime/event_task.h"

namespace vask {

// ---- Allocation ----

namespace {

// Every block starts with a head of 16 bytes (the alignment of the heap)
// naming the list it goes back to; kFromHeap marks a block of heap 0.
constexpr std::size_t kHead = 16;
// Pooled blocks come in multiples of this: list 0 holds blocks of 64 bytes, list 15 blocks of
// 1,024.
constexpr std::size_t kGranule = 64;
constexpr std::uint32_t kLists = 16;  // blocks of up to 1,024 bytes, the head included
// One past the last list index, so the single test against kLists in operator delete recognises
// heap blocks.
constexpr std::uint32_t kFromHeap = kLists;
constexpr std::size_t kChunkBytes = 64 * 1024;

// Laid over the start of a freed block, where it overwrites the list number. That is why operator
// new writes the head again on reuse.
struct FreeBlock {
  FreeBlock* next;
};

// Each thread has its own lists and its own chunk to carve from, so neither needs a lock.
struct ThreadBlocks {
  FreeBlock* free[kLists] = {};
  char* chunkAt = nullptr;
  char* chunkEnd = nullptr;
};
thread_local ThreadBlocks threadBlocks;

// Every chunk, linked through its first word, so that the chunks stay
// reachable after the threads that carved them have gone.
ovn::thread::Mutex& chunkLock() {
  static ovn::thread::Mutex lock;
  return lock;
}
void* chunks = nullptr;

#if defined(__SANITIZE_ADDRESS__)
// Stale uses of a command are caught only on blocks of its own.
constexpr bool kPooled = false;
#else
constexpr bool kPooled = true;
#endif

// Writes the list number and returns the address behind the head; the 16-byte step keeps the
// heap's alignment for the command.
void* headed(void* block, std::uint32_t list) {
  std::memcpy(block, &list, sizeof list);
  return static_cast<char*>(block) + kHead;
}

}  // namespace

// Being noexcept, a null result makes the new expression skip the constructor and yield null, so
// callers have to test for it.
void* EventCommandBase::operator new(std::size_t size, const char* tag) noexcept {
  const std::size_t whole = size + kHead;
  // Rounds up to whole granules: 100 bytes become 116 with the head, which takes two granules and
  // so list 1. An object of 1,008 bytes just fits list 15; one of 1,009 gives 16 and goes to the
  // heap.
  const std::uint32_t list = static_cast<std::uint32_t>((whole + kGranule - 1) / kGranule) - 1;
  if (!kPooled || list >= kLists) {
    void* block = ovn::memory::allocate(whole, tag, 0);
    return block ? headed(block, kFromHeap) : nullptr;
  }
  ThreadBlocks& blocks = threadBlocks;
  if (FreeBlock* block = blocks.free[list]) {
    blocks.free[list] = block->next;
    return headed(block, list);
  }
  const std::size_t bytes = (static_cast<std::size_t>(list) + 1) * kGranule;
  // Both pointers start as null, so a thread's first request has no room and fetches a chunk.
  // Whatever is left of the previous chunk is not used again.
  if (static_cast<std::size_t>(blocks.chunkEnd - blocks.chunkAt) < bytes) {
    char* chunk = static_cast<char*>(ovn::memory::allocate(kChunkBytes, "EventCommandChunk", 0));
    if (!chunk) return nullptr;
    {
      // Only the chain of chunks is shared between threads; the chunk itself is carved by this
      // thread alone.
      ovn::thread::ScopedLock lock(chunkLock());
      std::memcpy(chunk, &chunks, sizeof chunks);
      chunks = chunk;
    }
    // The chunk's first granule holds the link.
    blocks.chunkAt = chunk + kGranule;
    blocks.chunkEnd = chunk + kChunkBytes;
  }
  void* block = blocks.chunkAt;
  blocks.chunkAt += bytes;
  return headed(block, list);
}

void EventCommandBase::operator delete(void* block) {
  if (!block) return;
  void* head = static_cast<char*>(block) - kHead;
  std::uint32_t list = kFromHeap;
  std::memcpy(&list, head, sizeof list);
  if (list >= kLists) {
    ovn::memory::release(head);
    return;
  }
  // The block joins the list of the thread that deletes it, which need not be the one that made
  // it. Pooled memory is reused, not returned to the heap.
  auto* free = static_cast<FreeBlock*>(head);
  free->next = threadBlocks.free[list];
  threadBlocks.free[list] = free;
}

// The form the language calls when a constructor throws inside a tagged new.
void EventCommandBase::operator delete(void* block, const char*) { operator delete(block); }
namespace {

// One buffer for all commands: the next error overwrites the line.
char lastLine[EventCommandBase::kErrorLineSize] = {};

const char* currentTaskName() {
  const EventTask* task = EventCommandBase::currentTask();
  return task ? task->eventId().c_str() : "";
}

}  // namespace

// The command takes the name of the event it is built under, so it has to be created while that
// event's task is current.
EventCommandBase::EventCommandBase(std::int32_t category) : category_(category), statusText_("No Check") {
  attachedActors_.setGrowth(2.0f);
  if (const EventTask* task = currentTask()) {
    eventName_ = task->eventId();
    eventNameId_ = task->eventIdNameId();
  }
}

// Copies the settings and attached actors but not the progress: state, timers and start marks
// begin afresh. The event name comes from the task current now, not from the source.
EventCommandBase::EventCommandBase(const EventCommandBase& source)
    : category_(source.category_),
      statusText_("No Check"),
      attachedActors_(source.attachedActors_),
      timersEnabled_(source.timersEnabled_),
      hold_(source.hold_),
      waitForPrevious_(source.waitForPrevious_),
      background_(source.background_),
      skippable_(source.skippable_),
      yieldOnFirstRun_(source.yieldOnFirstRun_),
      keepGameFlag_(source.keepGameFlag_),
      commandFlags_(source.commandFlags_) {
  attachedActors_.setGrowth(2.0f);
  EventTask* task = currentTask();
  if (!task) return;
  eventName_ = task->eventId();
  eventNameId_ = task->eventIdNameId();
  // The copy holds the actors too: the task releases each registration.
  for (const AttachedActor& entry : attachedActors_) {
    task->registerActor(entry.actorKind, entry.actorName.c_str(), entry.actorIndex, 0);
  }
}

// Stops at the first invalid actor, so only that one is reported. A long actor name is cut to fit
// the text buffer.
bool EventCommandBase::checkAttachedActors() {
  for (const AttachedActor& entry : attachedActors_) {
    if (!entry.invalid) continue;
    char text[64];
    std::snprintf(text, sizeof text, "Exist Invalid Attached Actor[%s|%d]", entry.actorName.c_str(),
                  static_cast<int>(entry.actorIndex));
    reportError(text);
    return false;
  }
  return true;
}

// A command skipped before it began still gets its effect, because start runs here. Overrides that
// do not call this have to produce the end result themselves.
bool EventCommandBase::onSkip() {
  if (!started_) start();
  return true;
}

void EventCommandBase::prepare() { state_ = validate() ? kStateValid : kStateInvalid; }

// Success is remembered, failure is not: actors are checked again on each call until they pass,
// and every failed check reports its error anew.
bool EventCommandBase::checkReady() {
  if (!actorsReady_) actorsReady_ = checkAttachedActors();
  return actorsReady_;
}

void EventCommandBase::begin() {
  // The timers are restarted after this, so they do not count the time start takes, and started_
  // is still false inside it.
  start();
  if (timersEnabled_) {
    timers_.restart(0);
    timers_.restart(1);
  }
  started_ = true;
  updating_ = true;
}

void EventCommandBase::stopTimers() {
  if (!timersEnabled_) return;
  timers_.stop(0);
  timers_.stop(1);
}

void EventCommandBase::finish() {
  onEnd();
  stopTimers();
  // The observer must go with the wait it served, or the invoker would keep an entry for an ended
  // command.
  if (waitObserverId_ != 0) {
    if (EventInvoker* invoker = EventInvoker::getInstance()) {
      invoker->removeNameObserver(static_cast<std::uint32_t>(waitObserverId_));
    }
    waitObserverId_ = 0;
  }
  state_ = kStateEnded;
}

// The result of onSkip is not used. A command refuses by setting skipRefused_ during the hook,
// which is why the mark is cleared beforehand. After a refusal the timers and state are untouched,
// and the skip can be tried again.
bool EventCommandBase::skip() {
  skipRefused_ = false;
  onSkip();
  const bool refused = skipRefused_;
  skipRefused_ = false;
  if (refused) return false;
  stopTimers();
  state_ = kStateSkipped;
  return true;
}

void EventCommandBase::abort() {
  onAbort();
  stopTimers();
  state_ = kStateAborted;
}

void EventCommandBase::pause() {
  onPause();
  // Only timer 1 is held over a pause; timer 0 is left running.
  if (timersEnabled_) timers_.stop(1);
  state_ = kStatePaused;
}

void EventCommandBase::resume() {
  onResume();
  if (timersEnabled_) timers_.resume(1);
  state_ = kStateRunning;
}

// Acts only on a command that ended, was aborted or was skipped. The state change at the end makes
// a second call do nothing, so onFinalize runs once.
void EventCommandBase::finalize() {
  if (state_ != kStateEnded && state_ != kStateAborted && state_ != kStateSkipped) return;
  onFinalize();
  state_ = kStateFinalized;
}

// Records the text but leaves state_ alone; failing the command is up to the caller. Id 7 in event
// "ev01" with the message "x" gives "[error][ev01|id07]x".
void EventCommandBase::reportError(const char* message) {
  statusText_.assignCStr(message);
  // snprintf cuts the line to the buffer: an event name of any length
  // cannot overrun it.
  if (message) {
    std::snprintf(lastLine, sizeof lastLine, "[error][%s|id%02d]%s\n", currentTaskName(),
                  static_cast<int>(commandId_), message);
  } else {
    std::snprintf(lastLine, sizeof lastLine, "[error][%s|id%02d]UNKNOWN ERROR\n", currentTaskName(),
                  static_cast<int>(commandId_));
  }
}

const char* EventCommandBase::lastErrorLine() { return lastLine; }

EventTask* EventCommandBase::currentTask() {
  EventInvoker* invoker = EventInvoker::getInstance();
  return invoker ? invoker->getCurrentTask() : nullptr;
}

EventCommandBase* EventCommandBase::getLastCommand() {
  const EventTask* task = currentTask();
  return task ? task->getLastCommand() : nullptr;
}

std::array<float, 2> EventCommandBase::getTheaterCharaPosition(std::int32_t slot) {
  std::array<float, 2> position = {0.0f, 0.0f};
  if (const Event2DAdventure* scene = Event2DAdventure::getInstance()) scene->getSlotScreenPos(slot, position.data());
  return position;
}

// The argument is found by category and kind, so a derived class chooses its entry through
// getCommandKind.
const CommandValueList* EventCommandBase::findCommandArgument() const {
  const EventTask* task = currentTask();
  return task ? task->findArgument(category_, getCommandKind()) : nullptr;
}

const AttachedActor* EventCommandBase::getAttachedEntry(std::int32_t index) const {
  // The sign is tested before the cast, which would turn -1 into a huge index.
  if (index < 0 || static_cast<std::uint32_t>(index) >= attachedActors_.count()) return nullptr;
  return &attachedActors_[static_cast<std::uint32_t>(index)];
}

EventActor* EventCommandBase::getAttachedActor(std::int32_t index) const {
  const AttachedActor* entry = getAttachedEntry(index);
  const EventTask* task = currentTask();
  if (!entry || entry->invalid || !task) return nullptr;
  // The actor is looked up by name on each call instead of being kept, so the result follows the
  // task's current actors.
  return task->findActorByName(entry->actorKind, entry->actorName.c_str(), entry->actorIndex);
}

// The offset is turned with the actor or its node before it is added: with no rotation, a base of
// (10, 0, 5) and an offset of (0, 1, 2) give (10, 1, 7). Without an actor the offset is returned
// unchanged and so acts as the position itself.
ovn::math::Vector4 EventCommandBase::getAttachedPosition(std::int32_t index, const ovn::math::Vector4& offset) const {
  const EventActor* actor = getAttachedActor(index);
  if (!actor) return offset;
  // The index needs no further check, since an actor was found through it.
  const AttachedActor& entry = attachedActors_[static_cast<std::uint32_t>(index)];
  const char* node = entry.useNode ? entry.nodeName.c_str() : nullptr;
  const ovn::math::Vector4 base = node ? actor->getNodePosition(node) : actor->getPosition();
  const ovn::math::Vector4 turned = actor->rotateOffset(offset, node);
  return ovn::math::Vector4{base.x + turned.x, base.y + turned.y, base.z + turned.z, base.w + turned.w};
}

// Here the offset is added component by component without being turned: 1.0 and 0.5 give 1.5.
ovn::math::Vector4 EventCommandBase::getAttachedRotation(std::int32_t index, const ovn::math::Vector4& offset) const {
  const EventActor* actor = getAttachedActor(index);
  if (!actor) return offset;
  const AttachedActor& entry = attachedActors_[static_cast<std::uint32_t>(index)];
  const ovn::math::Vector4 base =
      entry.useNode ? actor->getNodeRotation(entry.nodeName.c_str()) : actor->getRotation();
  return ovn::math::Vector4{base.x + offset.x, base.y + offset.y, base.z + offset.z, base.w + offset.w};
}

// Compares hashes, and the marker's own hash is computed only once. The result tells the caller
// whether the name was the end marker and not an ordinary event.
bool EventCommandBase::markEventEnd(const char* name) {
  static const std::uint32_t kEventEndId = ovn::crc32String("COMMACRO_EVENT_END");
  if (ovn::crc32String(name ? name : "") != kEventEndId) return false;
  commandFlags_ |= kFlagEventEnd;
  return true;
}

void EventCommandBase::notifyOthers(std::int32_t value) {
  if (EventTask* task = currentTask()) task->notifyCommands(this, value);
}

std::uint32_t EventCommandBase::getCharaNameId(std::int32_t charaId) {
  const EventManager* manager = EventManager::getInstance();
  if (!manager) return 0;
  const char* name = manager->getCharaName(charaId);
  return ovn::crc32String(name ? name : "");
}

const char* EventCommandBase::getCharaName(std::int32_t charaId) {
  const EventManager* manager = EventManager::getInstance();
  return manager ? manager->getCharaName(charaId) : nullptr;
}

std::int32_t EventCommandBase::getCharaIdByNameId(std::uint32_t nameId) {
  const EventManager* manager = EventManager::getInstance();
  // Without a manager the answer is -1, not 0, because 0 can be a character's id.
  return manager ? manager->getCharaIdByHash(nameId) : -1;
}

std::int32_t EventCommandBase::getCharaEntryValue(std::uint32_t nameId) {
  const EventManager* manager = EventManager::getInstance();
  return manager ? manager->getCharaEntryValue(nameId) : 0;
}

std::uint32_t EventCommandBase::getEventAliasId(const char* name) {
  const EventManager* manager = EventManager::getInstance();
  return manager ? manager->getEventAlias(ovn::crc32String(name ? name : "")) : 0;
}

// The target is found by event name and so need not be the current task. If no such task is found,
// the text is dropped.
void EventCommandBase::setEventReplaceText(const char* eventName, const char* key, const char* text) {
  const EventInvoker* invoker = EventInvoker::getInstance();
  EventTask* task = invoker && eventName ? invoker->findTask(eventName) : nullptr;
  if (task) task->setReplaceText(key, text);
}

}  // namespace vask
