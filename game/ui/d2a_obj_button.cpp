#include "game/ui/d2a_obj_button.h"

#include "engine/text/d2a_task.h"
#include "game/ui/d2a_tree.h"

namespace vask {

// ---- D2aObjActivePassiveButton ----

const char* D2aObjActivePassiveButton::labelName(std::int32_t state) const {
  static constexpr const char* kLabels[] = {"to_active",    "loop_active",        "to_passive",
                                            "loop_passive", "exe_active_btndown", "exe_active_btnup"};
  return state >= 0 && state <= kPressUp ? kLabels[state] : "";
}

void D2aObjActivePassiveButton::onFinished(std::int32_t state) {
  switch (state) {
    case kToActive:
    case kLoopActive:
      setState(kLoopActive, false, true);
      break;
    case kToPassive:
    case kLoopPassive:
      setState(kLoopPassive, false, true);
      break;
    case kPressDown:
      setState(kPressUp, false, true);
      break;
    case kPressUp:
      stop();
      done_ = 1;
      break;
    default:
      break;
  }
}

// ---- Label-table buttons ----

namespace {

constexpr D2aLabelState kLoopPushButton[] = {
    {"loop", 0, false}, {"exe_active_btndown", 2, false}, {"exe_active_btnup", -1, true}, {"disable", 3, false}};
constexpr D2aLabelState kActivePassiveDisableButton[] = {
    {"to_active", 1, false},          {"loop_active", 1, false},       {"to_passive", 3, false},
    {"loop_passive", 3, false},       {"exe_active_btndown", 5, false}, {"exe_active_btnup", -1, true},
    {"to_disable", 7, false},         {"loop_disable", 7, false}};
constexpr D2aLabelState kAddSlotButton[] = {
    {"to_active", -1, false},  {"to_add_slot", -1, false},  {"add_slot", -1, false},
    {"loop_active", -1, false}, {"to_disable", -1, false},  {"loop_passive", -1, false},
    {"loop_disable", -1, false}, {"disable_to_active", -1, false}};

}  // namespace

D2aObjLoopPushButton::D2aObjLoopPushButton(ovn::D2aTask* task) : D2aObjLabelKind(task, kLoopPushButton, 4) {}
D2aObjActivePassiveDisableButton::D2aObjActivePassiveDisableButton(ovn::D2aTask* task)
    : D2aObjLabelKind(task, kActivePassiveDisableButton, 8) {}
D2aObjAddSlotButton::D2aObjAddSlotButton(ovn::D2aTask* task) : D2aObjLabelKind(task, kAddSlotButton, 8) {}

// ---- The AB button's layers ----

const char* D2aObjABButtonA::labelName(std::int32_t state) const {
  static constexpr const char* kLabels[] = {"to_active", "loop_active_A", "exe_active_btndown", "exe_active_btnup"};
  return state >= 0 && state <= kPressUp ? kLabels[state] : "";
}

// Each label holds on its last frame; the press goes on to its release.
void D2aObjABButtonA::onFinished(std::int32_t state) {
  if (state == kPressDown) {
    setState(kPressUp, false, true);
  } else if (state == kPressUp) {
    done_ = 1;
  }
}

const char* D2aObjABButtonB::labelName(std::int32_t state) const { return state == 0 ? "loop_active_B" : ""; }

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
