#pragma once
// Event2dMessageBackLog: the message log of story events, a task under the
// event manager. This form keeps the switches the event runtime drives and
// records no lines: it is never busy (ready at once), opens on no key, and
// its open, closing and lock flags follow the calls below.
//
// The event manager suspends it until the backlog is made available and
// again when it is made unavailable (after closing it).
//
// Threads: the task tree's thread.

#include "engine/app/task_base.h"

namespace vask {

class Event2dMessageBackLog final : public ovn::TaskBase {
public:
  explicit Event2dMessageBackLog(ovn::TaskBase* parent);
  ~Event2dMessageBackLog() override = default;

  // Loading its view: false once it can open.
  bool isBusy() const { return false; }
  bool isOpen() const { return open_; }
  bool isClosing() const { return closing_; }
  bool isLocked() const { return locked_; }
  // Opens the log unless it is locked or open.
  void open();
  // True closes an open log at once and keeps it from opening; false lets it
  // open again.
  void setLocked(bool locked);
  // Closes the log at once (no closing step).
  void closeNow();
  // Closes an open log that is not closing already.
  void closeIfOpen();

private:
  bool open_ = false;
  bool closing_ = false;
  bool locked_ = false;
};

}  // namespace vask
