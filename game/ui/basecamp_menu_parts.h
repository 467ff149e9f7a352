#pragma once
// Small parts the home base's menus share with the common widgets: the
// charm-skill icon, the dress panel's frame, the player's resources, the room-select effect item
// and the hero caption record. They sit beside the widgets that hold them
// (the menus' own screens are built above this library).
//
// Threads: the owner's phases.

#include <cstdint>

#include "engine/core/simple_vector.h"
#include "game/ui/d2a_obj_base.h"
#include "game/ui/d2a_obj_composite.h"

namespace vask {

// What a hero caption shows: the hero's name and detail texts (null shows
// an empty text), with its class text and bond level between.
struct HeroCaptionRecord {
  const char16_t* name = nullptr;
  const char16_t* classText = nullptr;
  std::int32_t bondLevel = 0;
  const char16_t* detail = nullptr;
};

// The charm-skill icon over "com_g_icon_ccast_00" (0 "loop_active",
// 1 "to_disable", 2 "loop_disable", 3 "disable_to_active").
class D2aObjCcastIcon : public D2aObjActiveDisable {
public:
  using D2aObjActiveDisable::D2aObjActiveDisable;
  // "t_icon_00_anim" shows the cell of the skill's item icon index
  // (InstallSkillData; 0 for an unknown id) in a sheet of 4 columns and 8
  // rows; an index past the sheet shows cell 0.
  void setIcon(std::int32_t skillId);
  std::int32_t skillId() const { return skillId_; }

private:
  std::int32_t skillId_ = 0;
};

// The dress panel over "com_g_mcode_custom_00" (0 "loop", replayed).
class D2aObjMcodeCustom : public D2aObjSimpleLoop2 {
public:
  using D2aObjSimpleLoop2::D2aObjSimpleLoop2;
  // "t_bg_00" of the panel's own layout in the gallery's and the pause
  // screen's tint: alpha 38, red 0, green 180, blue 255.
  void setBackColor();
};

namespace d2a_states {
inline constexpr R kPlayerResource[] = {{"in", R::kGo, 2},  {"in", R::kGo, 4},         {"loop", R::kGo, 2},
                                        {"out", R::kNone, 3}, {"loop_short", R::kGo, 4}};
}  // namespace d2a_states

// The player's crafting resources over "com_p_resource_player_00": the QP
// amount ("m_qp_number_00") and the three material amounts (material EX in
// "m_resource_number_00", A in "_01", B in "_02"). States: 0 "in" then
// "loop", 1 "in" then "loop_short", 2 "loop", 3 "out" (then stopped), 4
// "loop_short". An owner whose "in" must wait for its own layout sets the
// delayed-in flag and starts state 0 once isHostInEnding.
class D2aObjPlayerResource : public D2aObjStateTable<d2a_states::kPlayerResource> {
public:
  static constexpr const char* kLayoutName = "com_p_resource_player_00";

  D2aObjPlayerResource() = default;
  // Bound stopped at frame 0; with the text database the captions "m_qp_00"
  // ("SYS_COMMON_word_qp") and every "m_resource_x_%02d" ("SYS_COMMON_word_x").
  explicit D2aObjPlayerResource(ovn::D2aTask* task);

  void onFinished(std::int32_t state) override;
  // materials: index 0 material B, 1 A, 2 EX (missing ones show 0). Only
  // with the text database and a task.
  void setAmounts(std::uint32_t qp, const ovn::SimpleVector<std::int32_t>& materials);
  void setDelayedIn(bool delayed) { delayedIn_ = delayed ? 1 : 0; }
  bool isDelayedIn() const { return delayedIn_ != 0; }
  // True without a host, or once its frame is within 5 of its "in"'s end.
  static bool isHostInEnding(const ovn::D2aTask* host);

private:
  std::int32_t delayedIn_ = 0;
};

// One effect of the room select's card view: the effect layout and its
// child "com_p_eff_cyber_00", each playing "to_active" when the item
// appears. The four flags are the owner's: idle items pass (0, 1, 0, 0),
// burst items (0, 0, 1, 0).
class RoomSelectEffectItem {
public:
  // Kinds of play: 1 the idle appearance, 3 the burst appearance (both
  // parts from the start, forced), 2 stop.
  enum Kind : std::int32_t { kIdle = 1, kStop = 2, kBurst = 3 };

  RoomSelectEffectItem() = default;
  RoomSelectEffectItem(ovn::D2aTask* task, bool flag0, bool flag1, bool flag2, bool flag3);

  // Another kind changes nothing. Playing draws the next random trigger
  // anew.
  void play(std::int32_t kind);
  void update(float dt);
  bool isPlaying() const { return outer_.isPlaying() || inner_.isPlaying(); }
  // The first part's state (-1 before it played).
  std::int32_t state() const { return outer_.state(); }
  bool isBurstItem() const { return flags_[2]; }
  bool flag(std::int32_t i) const { return i >= 0 && i < 4 && flags_[i]; }
  // Whether the item should appear now: a coin drawn once and kept until
  // the item plays again.
  bool randomTrigger();

private:
  D2aObjToActive outer_;
  D2aObjToActive inner_;
  bool flags_[4] = {};
  bool rolled_ = false;
  bool trigger_ = false;
};

}  // namespace vask
