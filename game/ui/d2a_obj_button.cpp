#include "game/ui/d2a_obj_button.h"

#include "engine/text/d2a_task.h"
#include "game/ui/d2a_tree.h"

namespace vask {

// ---- D2aObjABButton ----

D2aObjABButton::D2aObjABButton(ovn::D2aTask* layout, std::uint8_t withToActive, std::uint8_t withSwitch,
                               std::uint8_t withPress, std::uint8_t alternate)
    : withToActive_(withToActive), withSwitch_(withSwitch), withPress_(withPress), alternate_(alternate),
      layout_(layout) {
  setD2aTreeLoop(layout_, false);
  resetD2aTree(layout_);
  layerA_ = D2aObjABButtonA(findD2aChild(layout_, "com_p_eff_cyber_00", 0));
  layerB_ = D2aObjABButtonB(findD2aChild(layout_, "com_p_eff_cyber_01", 0));
}

void D2aObjABButton::setAction(std::int32_t action) {
  action_ = action;
  switch (action) {
    case kActionEnter:
      layerA_.setState(withToActive_ ? D2aObjABButtonA::kToActive : D2aObjABButtonA::kLoopActive, false, true);
      layerB_.stop();
      break;
    case kActionLeave:
      reset();
      break;
    case kActionPress:
      if (withPress_) {
        layerA_.setState(D2aObjABButtonA::kPressDown, false, true);
        layerB_.stop();
      } else {
        if (!layerA_.isPlaying()) layerA_.stop();
        if (!layerB_.isPlaying()) layerB_.stop();
      }
      break;
    default:
      break;
  }
}

void D2aObjABButton::update(float dt) {
  layerA_.update(dt);
  layerB_.update(dt);
}

void D2aObjABButton::reset() {
  layerA_.stop();
  layerB_.stop();
}

}  // namespace vask
