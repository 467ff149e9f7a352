#pragma once
// D2aMaster: one master figure group inside another screen's layout: the
// gender icon, the stand plate with the master's standing picture, a side
// light and nine short effects ("com_g_eff_cyber_00.d2b") that pop up at
// the group's named positions ("n_pos_eff_%02d", and with the mark layout
// "n_pos_eff_mark_%02d" for the first three) around the figure.
//
// A plain object, not a task: its owner builds it on a child layout of its
// own screen, polls isReady, drives it through modes 0 to 8 and updates and
// draws it every frame. The group layout belongs to the owner's layout and
// is stepped and drawn with it; the effect layouts are the object's own.
//
// Modes: 0 opens selected, 1 opens not selected, 2 leaves the selection,
// 3 takes it, 4 rests passive, 5 loops active, 6 confirms (the press), 7
// keeps the animations and presses the effects, 8 closes. 0, 3 and 5 let
// effects enter, 1, 2 and 4 withdraw them, 6 and 7 press them. Effects
// share three cooldowns: one normal effect starts per 30 frames, one mark
// effect per 150 and one press per 5.
//
// Without a group layout the object is inert (setMode does nothing); a
// missing child leaves its state object unbound; a gender other than 0 or
// 1 binds no icon or stand plate and makes no figure.
//
// Threads: the owner's task phases.

#include <cstdint>

#include "engine/core/simple_vector.h"
#include "game/ui/d2a_obj_base.h"
#include "game/ui/d2a_obj_button.h"

namespace ovn {
class D2aTask;
}

namespace vask {

class D2aHeroStand;

namespace d2a_states {
inline constexpr R kMasterGroup[] = {{"in", R::kGo, 3},          {"in", R::kGo, 2},
                                     {"loop_passive", R::kGo, 2}, {"to_active", R::kHoldEnd, 3},
                                     {"exe_active_btndown", R::kHoldEnd, 4}, {"to_passive", R::kGo, 2},
                                     {"out", R::kHoldEnd, 6}};
}  // namespace d2a_states

// The group's own states: 0 "in" (then 3), 1 "in" (then 2), 2
// "loop_passive" (replays), 3 "to_active", 4 "exe_active_btndown", 5
// "to_passive" (then 2), 6 "out"; 3, 4 and 6 stay on their last frame.
class D2aObjMasterGroup : public D2aObjStateTable<d2a_states::kMasterGroup> {
public:
  enum State : std::int32_t {
    kInSelected = 0, kIn = 1, kLoopPassive = 2, kToActive = 3, kPress = 4, kToPassive = 5, kOut = 6,
  };
  using D2aObjStateTable::D2aObjStateTable;
};

struct MasterEffectSlot {
  ovn::D2aTask* layout = nullptr;  // owned
  D2aObjABButton button;
  // Normal ("n_pos_eff_%02d") or mark ("n_pos_eff_mark_%02d") positions.
  bool normalPosition = true;
  // The position the effect stands at, 1 up; -1 none.
  std::int32_t position = -1;
};

class D2aMaster {
public:
  static constexpr std::int32_t kSlotCount = 9;
  static constexpr std::int32_t kMarkSlotCount = 3;
  static constexpr std::int32_t kNormalCooldown = 30;
  static constexpr std::int32_t kMarkCooldown = 150;
  static constexpr std::int32_t kPressCooldown = 5;
  static constexpr std::int32_t kEffectLayer = 30;
  static constexpr float kEffectDepth = -10.0f;
  static constexpr float kFigureDepth = -5.0f;
  static constexpr const char* kEffectFile = "com_g_eff_cyber_00.d2b";
  enum Action : std::int32_t { kNone = 0, kEnter = 1, kLeave = 2, kPress = 3 };

  // group may be null (inert); the nine effect layouts start loading.
  D2aMaster(ovn::D2aTask* group, std::int32_t gender, bool markLayout);
  ~D2aMaster();
  D2aMaster(const D2aMaster&) = delete;
  D2aMaster& operator=(const D2aMaster&) = delete;

  // Latched: every effect layout loaded and the figure ready; the first
  // true runs the set-up.
  bool isReady();
  void setMode(std::int32_t mode);
  // The effect scheduler, then the state objects, the figure and the
  // effects.
  void update(float dt);
  // The effects whose buttons play.
  void draw();
  // The stand plate's last animation has played out (a group without a
  // stand plate has nothing to wait for).
  bool isPlateFinished() const;

  // What mode gives the effects (Action).
  static std::int32_t effectActionOf(std::int32_t mode);

  std::int32_t mode() const { return mode_; }
  std::int32_t gender() const { return gender_; }
  bool markLayout() const { return markLayout_; }
  ovn::D2aTask* group() const { return group_; }
  const MasterEffectSlot& slot(std::int32_t i) const { return slots_[static_cast<std::uint32_t>(i)]; }
  std::int32_t normalCooldown() const { return normalCooldown_; }
  std::int32_t markCooldown() const { return markCooldown_; }
  std::int32_t pressCooldown() const { return pressCooldown_; }
  const D2aObjMasterGroup& groupState() const { return groupState_; }
  const D2aObjActivePassiveButton& icon() const { return icon_; }
  const D2aObjActivePassiveButton& plate() const { return plate_; }
  const D2aObjActivePassive& sideLight() const { return sideLight_; }
  D2aHeroStand* figure() const { return figure_; }

  // Moves slot s to a free position of its kind (see the source); the
  // position it took.
  std::int32_t takePosition(std::int32_t s);
  // Stands slot s at position (-1 none) without moving its effect.
  void placeSlot(std::int32_t s, std::int32_t position);

private:
  void setUp();
  void resetEffects();
  void schedule();
  bool isTaken(std::int32_t s, std::int32_t position) const;

  ovn::D2aTask* group_ = nullptr;
  ovn::SimpleVector<MasterEffectSlot> slots_;
  std::int32_t gender_ = 0;
  std::int32_t mode_ = 1;
  bool ready_ = false;
  bool markLayout_ = false;
  std::int32_t normalCooldown_ = kNormalCooldown;
  std::int32_t pressCooldown_ = 0;
  std::int32_t markCooldown_ = 0;
  D2aObjMasterGroup groupState_;
  D2aObjActivePassiveButton icon_;
  D2aObjActivePassiveButton plate_;
  D2aObjActivePassive sideLight_;
  D2aHeroStand* figure_ = nullptr;  // owned
};

}  // namespace vask
