#include "game/ui/d2a_obj_composite.h"

#include "engine/text/d2a_task.h"

namespace vask {

// ---- D2aObjInOutActiveDisable ----

D2aObjInOutActiveDisable::D2aObjInOutActiveDisable(std::uint32_t childFileId, ovn::D2aTask* task)
    : window_(task), content_(task ? task->findChildByHash(childFileId, 0) : nullptr) {}

void D2aObjInOutActiveDisable::setState(std::int32_t command, bool reverse, bool force) {
  switch (command) {
    case kShowActive: {
      if (!content_.isPlaying() || window_.isState(D2aObjSimpleInOut::kOut)) {
        window_.setState(D2aObjSimpleInOut::kIn, reverse, force);
      }
      const std::int32_t from = content_.state();
      const bool disabled = from == D2aObjActiveDisable::kToDisable || from == D2aObjActiveDisable::kLoopDisable;
      content_.setState(disabled ? D2aObjActiveDisable::kDisableToActive : D2aObjActiveDisable::kLoopActive, reverse,
                        force);
      break;
    }
    case kGoDisabled:
      content_.setState(D2aObjActiveDisable::kToDisable, reverse, force);
      break;
    case kShowDisabled:
      if (window_.isEnded()) window_.setState(D2aObjSimpleInOut::kIn, reverse, force);
      content_.setState(D2aObjActiveDisable::kLoopDisable, reverse, force);
      break;
    case kClose:
      window_.setState(D2aObjSimpleInOut::kOut, reverse, force);
      break;
    default:
      break;
  }
}

void D2aObjInOutActiveDisable::update(float dt) {
  window_.update(dt);
  content_.update(dt);
  if (window_.isEnded()) content_.stop();
}

void D2aObjInOutActiveDisable::stop() {
  content_.stop();
  window_.stop();
}

void D2aObjInOutActiveDisable::setDisplay(bool display) {
  window_.setDisplay(display);
  content_.setDisplay(display);
}

}  // namespace vask
