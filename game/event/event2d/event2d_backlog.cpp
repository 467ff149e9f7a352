#include "game/event/event2d/event2d_backlog.h"

namespace vask {

Event2dMessageBackLog::Event2dMessageBackLog(ovn::TaskBase* parent)
    : ovn::TaskBase(parent, "Event2dMessageBackLog", 0, 0) {}

void Event2dMessageBackLog::open() {
  if (locked_ || open_) return;
  open_ = true;
  closing_ = false;
}

void Event2dMessageBackLog::setLocked(bool locked) {
  if (locked) closeNow();
  locked_ = locked;
}

void Event2dMessageBackLog::closeNow() {
  open_ = false;
  closing_ = false;
}

void Event2dMessageBackLog::closeIfOpen() {
  if (open_ && !closing_) closeNow();
}

}  // namespace vask
