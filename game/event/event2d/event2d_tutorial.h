#pragma once
// Event2DTutorial: the service that shows tutorial windows over a scene.
// One instance.
//
// It keeps the instance and its request. A request for a tutorial not yet
// seen makes it the current one and counts it as shown (no window or page
// is drawn); a request for one already seen
// ends it at once: {32, 100014} with its id in intsB is posted immediately
// and no tutorial is current.
//
// Threads: the task tree's thread.

#include <cstdint>

#include "engine/app/task_base.h"

namespace vask {

class Event2DTutorial : public ovn::TaskBase {
public:
  static constexpr std::int32_t kCodeTutorialEnded = 100014;

  // The instance; created (tag "Event2DTutorial") under parent when none
  // exists and a parent is given.
  static Event2DTutorial* createInstance(ovn::TaskBase* parent);
  static Event2DTutorial* getInstance();
  ~Event2DTutorial() override;

  void request(std::int32_t id, bool show, bool seen);
  // The tutorial shown (0 when none) and how many were shown.
  std::int32_t currentId() const { return currentId_; }
  std::int32_t shownCount() const { return shownCount_; }
  // A tutorial message is up (menus wait while it shows).
  bool isMessageShown() const { return currentId_ != 0; }

private:
  explicit Event2DTutorial(ovn::TaskBase* parent) : TaskBase(parent, "Event2DTutorial", 0, 0) {}

  std::int32_t currentId_ = 0;
  std::int32_t shownCount_ = 0;
};

}  // namespace vask
