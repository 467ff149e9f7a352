#include "game/ui/d2a_main_menu_entry.h"

#include <cstdio>

#include "game/ui/d2a_tree.h"

namespace vask {
namespace {

// The child layout "<stem>_%02d" (n from 0) of the entry layout.
ovn::D2aTask* numberedChild(ovn::D2aTask* task, const char* stem, std::int32_t n) {
  char name[64];
  std::snprintf(name, sizeof(name), "%s_%02d", stem, static_cast<int>(n));
  return findD2aChild(task, name, 0);
}

// A decoration loop restarted from the first frame of its "loop".
void restartLoop(D2aObjSimpleLoop2& part) {
  setD2aFrameToLabelStart(part.task(), "loop");
  part.setState(0, false, true);
}

}  // namespace

D2aObjMainMenuExtra::D2aObjMainMenuExtra(ovn::D2aTask* task)
    : D2aObjSimpleInLoopOut2(task), emblem_(findD2aChild(task, kEmblemLayout, 0)) {}

void D2aObjMainMenuExtra::update(float dt) {
  D2aObjSimpleInLoopOut2::update(dt);
  emblem_.update(dt);
}

void D2aObjMainMenuExtra::setState(std::int32_t state, bool reverse, bool force) {
  D2aObjSimpleInLoopOut2::setState(state, reverse, force);
  if (state != kIn) return;
  restartLoop(emblem_);
  emblem_.setSpeed(kEmblemSpeed);
}

D2aObjMainMenuMulti::D2aObjMainMenuMulti(ovn::D2aTask* task) : D2aObjSimpleInLoopOut2(task) {
  for (count_ = 0; count_ < kPartCapacity; ++count_) {
    parts_[count_] = D2aObjSimpleLoop2(numberedChild(task, "mainmenu_p_multi_network", count_));
    // A state outside the loop's table: the part stands on the empty label
    // until the entry slides in.
    parts_[count_].setState(1, false, true);
  }
}

void D2aObjMainMenuMulti::update(float dt) {
  D2aObjSimpleInLoopOut2::update(dt);
  for (std::int32_t i = 0; i < count_; ++i) parts_[i].update(dt);
}

void D2aObjMainMenuMulti::setState(std::int32_t state, bool reverse, bool force) {
  D2aObjSimpleInLoopOut2::setState(state, reverse, force);
  if (state != kIn) return;
  for (std::int32_t i = 0; i < count_; ++i) restartLoop(parts_[i]);
}

D2aObjMainMenuOption::D2aObjMainMenuOption(ovn::D2aTask* task) : D2aObjSimpleInLoopOut2(task) {
  for (count_ = 0; count_ < kGearCapacity; ++count_) {
    gears_[count_] = D2aObjSimpleInLoop(numberedChild(task, "mainmenu_p_option_gear", count_));
  }
}

void D2aObjMainMenuOption::setState(std::int32_t state, bool reverse, bool force) {
  D2aObjSimpleInLoopOut2::setState(state, reverse, force);
  if (state == kOut) return;
  for (std::int32_t i = 0; i < count_; ++i) gears_[i].setState(state, reverse, force);
}

void D2aObjMainMenuOption::update(float dt) {
  if (state_ == -1) return;
  if (state_ != kIn && state_ != kLoop) {
    D2aObjSimpleInLoopOut2::update(dt);
    return;
  }
  // While sliding in or idling the gears' labels drive the window's
  // finish, not the window's own label.
  for (std::int32_t i = 0; i < count_; ++i) {
    gears_[i].update(dt);
    if (gears_[i].finished_) onFinished(state_);
  }
}

}  // namespace vask
