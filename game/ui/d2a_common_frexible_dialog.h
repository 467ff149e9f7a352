#pragma once
// D2aCommonFrexibleDialog: the common dialog's view, the window on the
// layout "dialog_l_dialog_00.d2b" with its button columns. The dialog task
// drives it and reads its phase.
//
// It keeps the phases and the cursor; it loads no layout and has no
// columns, dimming or animations, so the window is open as soon as it is
// opened, and a closing window has stopped playing at once.
//
// Threads: the task tree's thread.

#include <cstdint>

#include "engine/app/task_base.h"

namespace vask {

class D2aCommonFrexibleDialog : public ovn::TaskBase {
public:
  enum Phase : std::int32_t {
    kPhaseOpening = 0,
    kPhaseOpen = 1,
    kPhaseDecided = 2,
    kPhaseClosing = 3,
    kPhaseClosed = 4,
  };

  explicit D2aCommonFrexibleDialog(ovn::TaskBase* parent) : TaskBase(parent, "D2aCommonFrexibleDialog", 0, 0) {}

  // Shows the window with the cursor on a column; without an in-animation
  // it is open (loop) at once, immediate or not.
  void open(std::int32_t cursor, bool) {
    cursor_ = cursor;
    phase_ = kPhaseOpen;
  }
  // Immediate: everything hidden at once; else the out-animation, which
  // so far ends at once. Either way the window is closed.
  void close(bool) { phase_ = kPhaseClosed; }

  std::int32_t phase() const { return phase_; }
  bool isOpenLoop() const { return phase_ == kPhaseOpen; }
  // The window's animation plays (never so far).
  bool isPlaying() const { return false; }
  std::int32_t getCursor() const { return cursor_; }

private:
  std::int32_t phase_ = kPhaseClosed;
  std::int32_t cursor_ = 0;
};

}  // namespace vask
