/*
 * Keeps the list of events waiting to run and the observers that track which events are playing.
 * EventStackList owns its entries and leaves them in storage order; the best one is searched for
 * at each top or popTop. EventStateObserver passes each task notification to a fixed set of
 * observers, by coroutine mode and trigger kind, and to a changeable set by event name. Events are
 * matched by the hash of their name throughout, not by the text.
 */
#include "game/event/runtime/event_stack.h"

#include "engine/core/name_id.h"
#include "game/event/runtime/event_task.h"

namespace vask {

EventStackList::EventStackList(bool byPriority) : byPriority_(byPriority) { entries_.setGrowth(2.0f); }

// A null name is ignored; any other is hashed here, so the entry does not keep the caller's
// string.
void EventStackList::push(std::int32_t order, const char* eventName, std::int32_t priority, bool skipNow,
                          std::int32_t triggerKind, const CommandArgumentList* arguments, std::uint32_t stackTag) {
  if (!eventName) return;
  pushById(order, ovn::crc32String(eventName), priority, skipNow, triggerKind, arguments, stackTag);
}

void EventStackList::pushById(std::int32_t order, std::uint32_t eventNameId, std::int32_t priority, bool skipNow,
                              std::int32_t triggerKind, const CommandArgumentList* arguments,
                              std::uint32_t stackTag) {
  EventStackInfo* entry = new ("EventStackInfo") EventStackInfo();
  if (!entry) return;
  entry->order = order;
  entry->eventNameId = eventNameId;
  entry->priority = priority;
  entry->skipNow = skipNow;
  entry->triggerKind = triggerKind;
  entry->stackTag = stackTag;
  // The entry gets its own copy, so the caller keeps its list and may change or free it
  // afterwards. If that allocation fails, the event is still pushed, without the copied arguments.
  if (arguments) {
    entry->arguments = new ("CommandArgumentList") CommandArgumentList();
    if (entry->arguments) entry->arguments->copyFrom(*arguments);
  }
  entries_.push(entry);
}

// Returns an index, or -1 for an empty list. The comparisons are strict, so on a tie the lower
// index stays: without byPriority_, orders 2, 5, 5 give index 1. With byPriority_, a higher
// priority is also enough to replace the candidate.
std::int32_t EventStackList::pick() const {
  std::int32_t best = -1;
  for (std::uint32_t i = 0; i < entries_.count(); ++i) {
    if (best < 0) {
      best = static_cast<std::int32_t>(i);
      continue;
    }
    const EventStackInfo* candidate = entries_[static_cast<std::uint32_t>(best)];
    if ((byPriority_ && entries_[i]->priority > candidate->priority) || entries_[i]->order > candidate->order) {
      best = static_cast<std::int32_t>(i);
    }
  }
  return best;
}

EventStackInfo* EventStackList::top() const {
  const std::int32_t i = pick();
  return i < 0 ? nullptr : entries_[static_cast<std::uint32_t>(i)];
}

// Searches again instead of taking an entry from the caller, so it removes what top returned only
// if the list has not changed in between. The pointer from top is invalid afterwards.
void EventStackList::popTop() {
  const std::int32_t i = pick();
  if (i < 0) return;
  delete entries_[static_cast<std::uint32_t>(i)];
  entries_.eraseAt(static_cast<std::uint32_t>(i));
}

bool EventStackList::removeByTag(std::uint32_t stackTag) {
  // Tag 0 means untagged, so it must not match; otherwise one call would remove every untagged
  // entry.
  if (stackTag == 0) return false;
  bool removed = false;
  // The index advances only when nothing was erased, because another entry may have moved into
  // slot i and still has to be checked.
  for (std::uint32_t i = 0; i < entries_.count();) {
    if (entries_[i]->stackTag == stackTag) {
      delete entries_[i];
      entries_.eraseAt(i);
      removed = true;
    } else {
      ++i;
    }
  }
  return removed;
}

bool EventStackList::contains(const char* name) const {
  if (!name) return false;
  const std::uint32_t id = ovn::crc32String(name);
  for (const EventStackInfo* entry : entries_) {
    if (entry->eventNameId == id) return true;
  }
  return false;
}

void EventStackList::clear() {
  for (EventStackInfo* entry : entries_) delete entry;
  entries_.clear();
}

// The mode is read again in onStopped, so up and down pair only if the task has the same mode at
// both calls.
void EventPlayingObserve::onStarted(const EventTask& task) {
  if (task.coroutineMode() == mode_) up();
}
void EventPlayingObserve::onStopped(const EventTask& task) {
  if (task.coroutineMode() == mode_) down();
}
void EventTriggerPlayingObserve::onStarted(const EventTask& task) {
  if (task.triggerKind() == kind_) up();
}
void EventTriggerPlayingObserve::onStopped(const EventTask& task) {
  if (task.triggerKind() == kind_) down();
}
void EventNamePlayingObserve::onTaskBegun(const EventTask& task) {
  if (task.eventIdNameId() == nameId_) up();
}

EventStateObserver::EventStateObserver() {
  names_.setGrowth(2.0f);
  // The argument is the task's coroutine mode, not the slot: quick is 2 and seamless is 1.
  fixed_[kModeNormal] = new ("EventPlayingObserve") EventPlayingObserve(0);
  fixed_[kModeQuick] = new ("EventPlayingObserve") EventPlayingObserve(2);
  fixed_[kModeSeamless] = new ("EventPlayingObserve") EventPlayingObserve(1);
  // The trigger slots have to be consecutive and in this order: i = 2 puts kind 5 in kTrigger0 +
  // 2, which triggerIndex must name kTrigger5. A new kind needs a change in both places.
  const std::int32_t kinds[] = {0, 1, 5, 6, 11};
  for (std::int32_t i = 0; i < 5; ++i) {
    fixed_[kTrigger0 + i] = new ("EventTriggerPlayingObserve") EventTriggerPlayingObserve(kinds[i]);
  }
}

EventStateObserver::~EventStateObserver() {
  for (EventObserve* observer : fixed_) delete observer;
  clearNameObservers();
}

// Fixed slots are tested because a failed allocation leaves null there; names_ needs no test, as
// addNameObserver pushes only observers that were made.
void EventStateObserver::notifyStarted(const EventTask& task) {
  for (EventObserve* observer : fixed_) {
    if (observer) observer->onStarted(task);
  }
  for (EventNamePlayingObserve* observer : names_) observer->onStarted(task);
}

void EventStateObserver::notifyStopped(const EventTask& task) {
  for (EventObserve* observer : fixed_) {
    if (observer) observer->onStopped(task);
  }
  for (EventNamePlayingObserve* observer : names_) observer->onStopped(task);
}

void EventStateObserver::notifyTaskBegun(const EventTask& task) {
  for (EventObserve* observer : fixed_) {
    if (observer) observer->onTaskBegun(task);
  }
  for (EventNamePlayingObserve* observer : names_) observer->onTaskBegun(task);
}

void EventStateObserver::resetAll() {
  for (EventObserve* observer : fixed_) {
    if (observer) observer->reset();
  }
  for (EventNamePlayingObserve* observer : names_) observer->reset();
}

// Takes a slot index, not a kind or mode. The range test also accepts the -1 of triggerIndex: kind
// 7 has no slot and so reads as not playing.
bool EventStateObserver::isPlaying(std::int32_t index) const {
  return index >= 0 && index < kFixedCount && fixed_[index] && fixed_[index]->isPlaying();
}

std::int32_t EventStateObserver::triggerIndex(std::int32_t kind) {
  switch (kind) {
    case 0: return kTrigger0;
    case 1: return kTrigger1;
    case 5: return kTrigger5;
    case 6: return kTrigger6;
    case 11: return kTrigger11;
    default: return -1;
  }
}

// Adding a name twice keeps one observer and is not counted, so a single removeNameObserver ends
// it for everyone who added it. The id is returned even if the allocation failed; isNamePlaying
// then answers false.
std::uint32_t EventStateObserver::addNameObserver(const char* name) {
  const std::uint32_t id = ovn::crc32String(name);
  for (const EventNamePlayingObserve* observer : names_) {
    if (observer->nameId() == id) return id;
  }
  if (EventNamePlayingObserve* observer = new ("EventNamePlayingObserve") EventNamePlayingObserve(id)) {
    names_.push(observer);
  }
  return id;
}

void EventStateObserver::removeNameObserver(std::uint32_t id) {
  for (std::uint32_t i = 0; i < names_.count(); ++i) {
    if (names_[i]->nameId() == id) {
      delete names_[i];
      names_.eraseAt(i);
      // Stopping at the first match is enough, since addNameObserver keeps ids unique, and it
      // avoids going on with an index the erase has shifted.
      return;
    }
  }
}

void EventStateObserver::clearNameObservers() {
  for (EventNamePlayingObserve* observer : names_) delete observer;
  names_.clear();
}

// An id that was never added, or was removed, reads as not playing.
bool EventStateObserver::isNamePlaying(std::uint32_t id) const {
  for (const EventNamePlayingObserve* observer : names_) {
    if (observer->nameId() == id) return observer->isPlaying();
  }
  return false;
}

}  // namespace vask
