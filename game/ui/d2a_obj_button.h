#pragma once
// Button widgets of the D2a layouts: the button state classes (tables in
// d2a_obj_base.h) and the two-layer highlight.
//
// D2aObjABButton: the highlight of a button made of two effect layers, A on
// the layout's child "com_p_eff_cyber_00" and B on "com_p_eff_cyber_01",
// with a press animation. Actions: 1 enter (A plays "to_active" with the
// first option, else "loop_active_A"; B stops), 2 leave (both stop), 3
// press (with the press option A plays "exe_active_btndown" and then
// "exe_active_btnup"; without it the layers that do not play stop).
// While entered with the first or second option the layers hand over:
// with the fourth option B starts 15 frames before A's "to_active" or
// "loop_active_A" ends and A's "loop_active_A" 15 frames before B's
// "loop_active_B" ends, without end; without it B plays once near the end
// of A's loop. A layer about to start swaps the positions of some of its
// effect pairs at random first.
// The rare roll: a 5 per cent chance taken once and latched until a leave,
// a press or a reset, or until an entered button with the first or second
// option has stopped playing; owners use it to start effects now and then.
//
// Threads: the owner's phases.

#include <cstdint>

#include "game/ui/d2a_obj_base.h"

namespace vask {

// 0 "to_active", 1 "loop_active", 2 "to_passive", 3 "loop_passive",
// 4 "exe_active_btndown", 5 "exe_active_btnup"; 0 and 1 go on to 1, 2 and
// 3 to 3, 4 to 5; 5 closes.
class D2aObjActivePassiveButton : public D2aObjStateTable<d2a_states::kActivePassiveButton> {
public:
  enum State : std::int32_t {
    kToActive = 0, kLoopActive = 1, kToPassive = 2, kLoopPassive = 3, kPressDown = 4, kPressUp = 5,
  };
  using D2aObjStateTable::D2aObjStateTable;
  // "exe_active_btnup" has played out (ended_).
  bool isPressDone() const { return ended_; }
};

// 0 "loop", 1 "exe_active_btndown", 2 "exe_active_btnup", 3 "disable"; 0
// and 3 replay, 1 goes on to 2, 2 closes.
class D2aObjLoopPushButton : public D2aObjStateTable<d2a_states::kLoopPushButton> {
public:
  enum State : std::int32_t { kLoop = 0, kPressDown = 1, kPressUp = 2, kDisable = 3 };
  using D2aObjStateTable::D2aObjStateTable;
};

// As D2aObjActivePassiveButton, plus 6 "to_disable" and 7 "loop_disable",
// which go on to 7.
class D2aObjActivePassiveDisableButton : public D2aObjStateTable<d2a_states::kActivePassiveDisableButton> {
public:
  enum State : std::int32_t {
    kToActive = 0, kLoopActive = 1, kToPassive = 2, kLoopPassive = 3,
    kPressDown = 4, kPressUp = 5, kToDisable = 6, kLoopDisable = 7,
  };
  using D2aObjStateTable::D2aObjStateTable;
};

// 0 "to_active", 1 "loop_active_A", 2 "exe_active_btndown",
// 3 "exe_active_btnup"; 0 and 1 go on to 1, 2 to 3; 3 closes.
class D2aObjActiveButtonA : public D2aObjStateTable<d2a_states::kActiveButtonA> {
public:
  enum State : std::int32_t { kToActive = 0, kLoopActive = 1, kPressDown = 2, kPressUp = 3 };
  using D2aObjStateTable::D2aObjStateTable;
};

// The labels of an install-skill slot: 0 "to_active", 1 "to_add_slot",
// 2 "add_slot", 3 "loop_active", 4 "to_disable", 5 "loop_passive",
// 6 "loop_disable", 7 "disable_to_active"; 0, 2, 3 and 7 go on to 3, 1 to
// 2, 4 and 6 to 6, 5 replays.
class D2aObjAddSlotButton : public D2aObjStateTable<d2a_states::kAddSlotButton> {
public:
  using D2aObjStateTable::D2aObjStateTable;
  // The skill's cell (by its group and type) on "t_icon_iskill_00_anim" and
  // "t_icon_iskill_01_anim", with "n_eff_kai_anim" for type 1 and
  // "n_eff_shin" for types 2 and 3; an id of 0 or less shows cell 3 without
  // effects. A pair without a cell keeps the cell shown.
  void setSkillIcon(std::int32_t skillId);
  // "t_eff_active_flash_00" in the colour of group 0 to 3; others leave it.
  void setGroupColour(std::int32_t group);
};

namespace d2a_states {
inline constexpr R kABButtonA[] = {{"to_active", R::kHold, 0},
                                   {"loop_active_A", R::kHoldEnd, 1},
                                   {"exe_active_btndown", R::kGo, 3},
                                   {"exe_active_btnup", R::kClose, 0}};
inline constexpr R kABButtonB[] = {{"loop_active_B", R::kHoldEnd, 0}};
}  // namespace d2a_states

// Layer A of the AB button: 0 "to_active" (held where it ends),
// 1 "loop_active_A" (held on its end), 2 "exe_active_btndown" (goes on to
// 3), 3 "exe_active_btnup" (closes).
class D2aObjABButtonA : public D2aObjStateTable<d2a_states::kABButtonA> {
public:
  enum State : std::int32_t { kToActive = 0, kLoopActive = 1, kPressDown = 2, kPressUp = 3 };
  using D2aObjStateTable::D2aObjStateTable;
};

// Layer B: 0 "loop_active_B", held on its end.
class D2aObjABButtonB : public D2aObjStateTable<d2a_states::kABButtonB> {
public:
  using D2aObjStateTable::D2aObjStateTable;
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
  // Both layers stopped; the rare roll cleared.
  void reset();
  // Rolls the 5 per cent chance unless a hit is latched; the latch.
  bool rollRare();
  bool isIdle() const { return !isPlaying(); }
  bool isPlaying() const { return layerA_.isPlaying() || layerB_.isPlaying(); }
  bool withPressOption() const { return withPress_ != 0; }
  // The frame-0 keys of the five channels of the layout's "_root_".
  void setRootTransform(const float values[5]);
  std::int32_t action() const { return action_; }
  std::int32_t stateA() const { return layerA_.state(); }
  const D2aObjABButtonA& layerA() const { return layerA_; }
  ovn::D2aTask* getLayout() const { return layout_; }

private:
  std::uint8_t rareFlag_ = 0;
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
