#pragma once
// Button widgets of the D2a layouts.
//
// D2aObjActivePassiveButton: a button's animation states 0 "to_active",
// 1 "loop_active", 2 "to_passive", 3 "loop_passive", 4 "exe_active_btndown",
// 5 "exe_active_btnup". "to_active" goes on to "loop_active", "to_passive"
// to "loop_passive", "exe_active_btndown" to "exe_active_btnup"; the end of
// "exe_active_btnup" stops the button and marks its press as done.
//
// D2aObjLoopPushButton: 0 "loop", 1 "exe_active_btndown", 2
// "exe_active_btnup", 3 "disable"; 1 goes on to 2; the end of 2 rests on
// its last frame and marks the press done; 0 and 3 repeat.
//
// D2aObjActivePassiveDisableButton: 0 "to_active", 1 "loop_active",
// 2 "to_passive", 3 "loop_passive", 4 "exe_active_btndown",
// 5 "exe_active_btnup", 6 "to_disable", 7 "loop_disable"; 0 and 1 go on to
// 1, 2 and 3 to 3, 4 to 5, 6 and 7 to 7; the end of 5 marks the press done.
//
// D2aObjAddSlotButton: the labels of an install-skill slot: 0 "to_active",
// 1 "to_add_slot", 2 "add_slot", 3 "loop_active", 4 "to_disable",
// 5 "loop_passive", 6 "loop_disable", 7 "disable_to_active"; each rests.
//
// D2aObjABButton: the highlight of a button made of two effect layers, A on
// the layout's child "com_p_eff_cyber_00" and B on "com_p_eff_cyber_01",
// with a press animation. Actions: 1 enter (A plays "to_active" with the
// first option, else "loop_active_A"; B stops), 2 leave (both stop), 3
// press (with the press option A plays "exe_active_btndown" and then
// "exe_active_btnup"; without it the layers that do not play stop).
// The two layers do not take turns and their effects are not shuffled:
// each plays the labels its action names.
//
// Threads: the owner's phases.

#include <cstdint>

#include "game/ui/d2a_obj_base.h"

namespace vask {

class D2aObjActivePassiveButton : public D2aObjBase {
public:
  enum State : std::int32_t {
    kToActive = 0, kLoopActive = 1, kToPassive = 2, kLoopPassive = 3, kPressDown = 4, kPressUp = 5,
  };
  using D2aObjBase::D2aObjBase;
  const char* labelName(std::int32_t state) const override;
  void onFinished(std::int32_t state) override;
  // The end of "exe_active_btnup" has been reached since the last state change.
  bool isPressDone() const { return isDone(); }
};

class D2aObjLoopPushButton : public D2aObjLabelKind {
public:
  enum State : std::int32_t { kLoop = 0, kPressDown = 1, kPressUp = 2, kDisable = 3 };
  D2aObjLoopPushButton() = default;
  explicit D2aObjLoopPushButton(ovn::D2aTask* task);
};

class D2aObjActivePassiveDisableButton : public D2aObjLabelKind {
public:
  enum State : std::int32_t {
    kToActive = 0, kLoopActive = 1, kToPassive = 2, kLoopPassive = 3,
    kPressDown = 4, kPressUp = 5, kToDisable = 6, kLoopDisable = 7,
  };
  D2aObjActivePassiveDisableButton() = default;
  explicit D2aObjActivePassiveDisableButton(ovn::D2aTask* task);
};

class D2aObjAddSlotButton : public D2aObjLabelKind {
public:
  D2aObjAddSlotButton() = default;
  explicit D2aObjAddSlotButton(ovn::D2aTask* task);
};

// The effect layer of the common buttons' highlight: 0 "to_active",
// 1 "loop_active_A", 2 "exe_active_btndown", 3 "exe_active_btnup"; each
// label holds on its last frame, the press goes on to its release.
class D2aObjABButtonA : public D2aObjBase {
public:
  enum State : std::int32_t { kToActive = 0, kLoopActive = 1, kPressDown = 2, kPressUp = 3 };
  using D2aObjBase::D2aObjBase;
  const char* labelName(std::int32_t state) const override;
  void onFinished(std::int32_t state) override;
  // "exe_active_btnup" has ended since the last state change.
  bool hasEnded() const { return isDone(); }
};

class D2aObjABButtonB : public D2aObjBase {
public:
  using D2aObjBase::D2aObjBase;
  const char* labelName(std::int32_t state) const override;
};

class D2aObjABButton {
public:
  enum Action : std::int32_t { kActionNone = 0, kActionEnter = 1, kActionLeave = 2, kActionPress = 3 };

  D2aObjABButton() = default;
  // Stores the options, stops the layout and clears its loop flag, and binds
  // the two layers to their children (unbound when the layout or a child is
  // missing).
  D2aObjABButton(ovn::D2aTask* layout, std::uint8_t withToActive, std::uint8_t withSwitch, std::uint8_t withPress,
                 std::uint8_t alternate);

  void setAction(std::int32_t action);
  void update(float dt);
  // Both layers stopped.
  void reset();
  bool isPlaying() const { return layerA_.isPlaying() || layerB_.isPlaying(); }
  std::int32_t action() const { return action_; }
  std::int32_t stateA() const { return layerA_.state(); }
  const D2aObjABButtonA& layerA() const { return layerA_; }
  ovn::D2aTask* getLayout() const { return layout_; }

private:
  std::uint8_t withToActive_ = 0;
  std::uint8_t withSwitch_ = 0;
  std::uint8_t withPress_ = 0;
  std::uint8_t alternate_ = 0;
  ovn::D2aTask* layout_ = nullptr;
  D2aObjABButtonA layerA_;
  D2aObjABButtonB layerB_;
  std::int32_t action_ = kActionNone;
};

}  // namespace vask
