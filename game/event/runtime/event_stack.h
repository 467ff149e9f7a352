#pragma once
// The invoker's two helpers.
//
// EventStackList queues the starts of events whose stack order is above 0:
// such an event is never started directly; the invoker's task pass starts
// the entry pick() chooses once no normal or quick event holds the stage.
// Each entry keeps the stack tag of its start (0 none), by which a caller
// withdraws its pending starts.
//
// EventStateObserver answers in constant time whether an event of a kind
// plays: eight fixed observers (coroutine modes 0, 2, 1; trigger kinds 0,
// 1, 5, 6, 11) count the playing tasks of their kind, and name observers
// latch once a named event has begun to run (they stay playing after it
// ends, until removed or reset). The invoker feeds it every change of a
// task's playing status.
//
// Threads: the task tree's thread.

#include <cstdint>

#include "engine/core/simple_vector.h"
#include "game/event/runtime/command_argument.h"
#include "game/event/runtime/event_allocated.h"

namespace vask {

class EventTask;

struct EventStackInfo : EventAllocated {
  virtual ~EventStackInfo() { delete arguments; }
  std::int32_t order = 0;
  std::uint32_t eventNameId = 0;
  std::int32_t priority = 0;
  // A copy made at the push, or null; owned.
  CommandArgumentList* arguments = nullptr;
  bool skipNow = false;
  std::int32_t triggerKind = 0;
  std::uint32_t stackTag = 0;
};

class EventStackList : public EventAllocated {
public:
  explicit EventStackList(bool byPriority);
  virtual ~EventStackList() { clear(); }
  EventStackList(const EventStackList&) = delete;
  EventStackList& operator=(const EventStackList&) = delete;

  // Appends an entry (nothing for a null name); arguments are copied.
  void push(std::int32_t order, const char* eventName, std::int32_t priority, bool skipNow,
            std::int32_t triggerKind, const CommandArgumentList* arguments, std::uint32_t stackTag);
  // The same by the event's name id.
  void pushById(std::int32_t order, std::uint32_t eventNameId, std::int32_t priority, bool skipNow,
                std::int32_t triggerKind, const CommandArgumentList* arguments, std::uint32_t stackTag);
  // The entry to start next: the first, replaced by each later one of a
  // higher order or (by priority) a higher priority; -1 when empty.
  std::int32_t pick() const;
  EventStackInfo* top() const;
  void popTop();
  // Deletes every entry of stackTag; 0 removes nothing. True when one went.
  bool removeByTag(std::uint32_t stackTag);
  bool contains(const char* name) const;
  void clear();
  std::uint32_t count() const { return entries_.count(); }
  const EventStackInfo* at(std::uint32_t i) const { return i < entries_.count() ? entries_[i] : nullptr; }

private:
  ovn::SimpleVector<EventStackInfo*> entries_;
  bool byPriority_;
};

class EventObserve : public EventAllocated {
public:
  virtual ~EventObserve() = default;
  virtual void onStarted(const EventTask&) {}
  virtual void onStopped(const EventTask&) {}
  virtual void onTaskBegun(const EventTask&) {}
  virtual void reset() {
    playing_ = false;
    count_ = 0;
  }
  bool isPlaying() const { return playing_; }
  std::int32_t count() const { return count_; }

protected:
  void up() {
    if (count_ == 0) playing_ = true;
    ++count_;
  }
  void down() {
    if (--count_ <= 0) {
      count_ = 0;
      playing_ = false;
    }
  }
  bool playing_ = false;
  std::int32_t count_ = 0;
};

// Counts the playing tasks of one coroutine mode.
class EventPlayingObserve final : public EventObserve {
public:
  explicit EventPlayingObserve(std::int32_t mode) : mode_(mode) {}
  void onStarted(const EventTask& task) override;
  void onStopped(const EventTask& task) override;

private:
  std::int32_t mode_;
};

// Counts the playing tasks of one trigger kind.
class EventTriggerPlayingObserve final : public EventObserve {
public:
  explicit EventTriggerPlayingObserve(std::int32_t kind) : kind_(kind) {}
  void onStarted(const EventTask& task) override;
  void onStopped(const EventTask& task) override;

private:
  std::int32_t kind_;
};

// Latches once the event of its name id has begun to run.
class EventNamePlayingObserve final : public EventObserve {
public:
  explicit EventNamePlayingObserve(std::uint32_t nameId) : nameId_(nameId) {}
  void onTaskBegun(const EventTask& task) override;
  std::uint32_t nameId() const { return nameId_; }

private:
  std::uint32_t nameId_;
};

class EventStateObserver : public EventAllocated {
public:
  // Fixed observer indexes.
  enum : std::int32_t {
    kModeNormal = 0,
    kModeQuick = 1,
    kModeSeamless = 2,
    kTrigger0 = 3,
    kTrigger1 = 4,
    kTrigger5 = 5,
    kTrigger6 = 6,
    kTrigger11 = 7,
    kFixedCount = 8,
  };

  EventStateObserver();
  virtual ~EventStateObserver();
  EventStateObserver(const EventStateObserver&) = delete;
  EventStateObserver& operator=(const EventStateObserver&) = delete;

  void notifyStarted(const EventTask& task);
  void notifyStopped(const EventTask& task);
  void notifyTaskBegun(const EventTask& task);
  void resetAll();
  // Fixed observer 0 to 7; false for another index.
  bool isPlaying(std::int32_t index) const;
  // The index of the fixed observer of a trigger kind, -1 when none.
  static std::int32_t triggerIndex(std::int32_t kind);

  // The id is the name id of name; an observer of that id is shared.
  std::uint32_t addNameObserver(const char* name);
  void removeNameObserver(std::uint32_t id);
  void clearNameObservers();
  // The first observer of that id plays; false when none.
  bool isNamePlaying(std::uint32_t id) const;
  std::uint32_t nameObserverCount() const { return names_.count(); }

private:
  EventObserve* fixed_[kFixedCount] = {};
  ovn::SimpleVector<EventNamePlayingObserve*> names_;
};

}  // namespace vask
