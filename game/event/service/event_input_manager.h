#pragma once
// vask::EventInputManager: the event manager's input member (tag
// "EventInputManager"). It owns the prompt view (a D2ASkipAnime task under
// the event manager, which the task tree ends) and makes the fast-forward
// manager and the skip manager, which live exactly as long as it does.
// Each frame it runs fast forward, then the skip, and keeps the view in
// step: the fast-forward prompt (kind 1, the arrow's cell 2) while fast
// forward is in force and no skip runs, the skip prompt (kind 0) while the
// skip manager is in its states 1 to 3.
//
// While a main-menu task exists only the skip runs, and only while the talk
// sequencer plays or holds a talk (or a skip of one still fades): the
// menus' talks are skipped as event scenes are; enable and reset do
// nothing then.
//
// Threads: the task tree's thread.

#include <cstdint>

#include "game/event/runtime/event_allocated.h"

namespace ovn {
class TaskBase;
}

namespace vask {

class D2ASkipAnime;

class EventInputManager : public EventAllocated {
public:
  // Which prompt shows.
  enum Display : std::int32_t { kDisplayNone = 0, kDisplayFastForward = 1, kDisplaySkip = 3 };
  static constexpr std::int32_t kArrowFrame = 2;

  explicit EventInputManager(ovn::TaskBase* parent);
  ~EventInputManager();
  EventInputManager(const EventInputManager&) = delete;
  EventInputManager& operator=(const EventInputManager&) = delete;

  // The view's layout has loaded (or failed).
  bool isReady() const;
  void update(float dt);
  // The same while the event manager is paused, except under pause bit 1.
  void updatePaused(float dt);
  // At the end of EventManager::setTask: fast forward allowed, skipping
  // allowed and no longer blocked, no pending remote skip.
  void enable();
  // At EventManager::clearTasks: fast forward reset and allowed, the skip
  // disarmed.
  void reset();

  D2ASkipAnime* skipView() const { return skipView_; }
  std::int32_t display() const { return display_; }

private:
  void updateFastForward(float dt);
  void updateSkip(float dt);

  D2ASkipAnime* skipView_ = nullptr;
  std::int32_t display_ = kDisplayNone;
  std::uint8_t autoShown_ = 0;
};

}  // namespace vask
