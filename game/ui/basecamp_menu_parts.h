#pragma once
// Small parts the home base's menus share with the common widgets: the
// charm-skill icon, the dress panel with its install-skill slots, the
// player's resources, the room-select effect item and the hero caption
// record. They sit beside the widgets that hold them
// (the menus' own screens are built above this library).
//
// Threads: the owner's phases.

#include <cstdint>

#include "engine/core/simple_string_wide.h"
#include "engine/core/simple_vector.h"
#include "game/ui/d2a_obj_base.h"
#include "game/ui/d2a_obj_button.h"
#include "game/ui/d2a_obj_composite.h"
#include "game/ui/d2a_obj_icons.h"

namespace vask {

struct DressInstance;

// What a hero caption shows: the hero's name and detail texts (null shows
// an empty text), with its class text and bond level between.
struct HeroCaptionRecord {
  const char16_t* name = nullptr;
  const char16_t* classText = nullptr;
  std::int32_t bondLevel = 0;
  const char16_t* detail = nullptr;
};

// The charm-skill icon over "com_g_icon_ccast_00" (0 "loop_active",
// 1 "to_disable", 2 "loop_disable", 3 "disable_to_active") with its button
// on the child "com_p_icon_ccast_00", put in "loop_active" (state 1) at
// once; its own state stays unset.
class D2aObjCcastIcon : public D2aObjActiveDisable {
public:
  static constexpr const char* kLayoutName = "com_g_icon_ccast_00";

  D2aObjCcastIcon() = default;
  explicit D2aObjCcastIcon(ovn::D2aTask* task);

  // Its own finish detection, then the button's.
  void update(float dt) override;
  // "t_icon_00_anim" shows the cell of the skill's item icon index
  // (InstallSkillData; 0 for an unknown id) in a sheet of 4 columns and 8
  // rows; an index past the sheet shows cell 0. The button's layout holds
  // the picture; an icon without the button draws it on its own layout.
  void setIcon(std::int32_t skillId);
  std::int32_t skillId() const { return skillId_; }
  const D2aObjActivePassiveDisableButton& button() const { return button_; }

private:
  D2aObjActivePassiveDisableButton button_;
  std::int32_t skillId_ = 0;
};

// One install-skill slot of the dress panel over
// "com_g_mcode_custom_iskill_00" (0 "loop", replayed): its name "m_name_00"
// and the skill icon on the child "com_g_icon_iskill_00" (equip and new
// marks hidden, icon state 0).
class D2aObjIskillSlot : public D2aObjSimpleLoop2 {
public:
  static constexpr const char* kLayoutName = "com_g_mcode_custom_iskill_00";

  D2aObjIskillSlot() = default;
  explicit D2aObjIskillSlot(ovn::D2aTask* task);

  void update(float dt) override;
  void setName(const char16_t* text);
  void setSkill(std::int32_t skillId) { icon_.setSkill(skillId); }
  // The level mark: the plus word and the level (hidden at 0 or below), or
  // with unknown the plus word and the unknown text.
  void setLevel(std::int32_t level, bool unknown) { icon_.setPlus(level, false, unknown); }
  void showLevel(bool shown) { icon_.setPlusVisible(shown); }
  void setIconDisplay(bool display) { icon_.setDisplay(display); }
  const D2aObjSkillIcon& icon() const { return icon_; }

private:
  D2aObjSkillIcon icon_;
};

// The dress panel over "com_g_mcode_custom_00" (0 "loop", replayed): what a
// dress carries. Its set list (the child "com_g_mcode_custom_setlist_00")
// holds the four charm-skill names "m_name_%02d", their numbers
// "m_number_%02d" and icons (the n-th "com_g_icon_ccast_00") by layout
// position, and the four install-skill slots (the n-th
// "com_g_mcode_custom_iskill_00"); the panel's first and second
// "com_p_detail_header_00" caption the two groups. A layout without the set
// list has no icons or slots but still its headers.
//
// The dress's charm-skill slots sit at layout positions 3, 1, 0, 2. Without
// the text database the texts are left as they are. Copied member by
// member: owners assign a panel built on their layout into their member.
class D2aObjMcodeCustom : public D2aObjSimpleLoop2 {
public:
  static constexpr const char* kLayoutName = "com_g_mcode_custom_00";
  static constexpr std::int32_t kSlotCount = 4;

  D2aObjMcodeCustom();
  // Binds the parts, captions the headers ("SYS_COMMON_index_ccast",
  // "SYS_COMMON_index_iskill"), then clear.
  explicit D2aObjMcodeCustom(ovn::D2aTask* task);

  // The layout position of a dress slot (0 for a slot outside 0 to 3).
  static std::int32_t slotPosition(std::int32_t slot);

  // Every name the hidden text ("SYS_COMMON_index_hidden"), the icons and
  // numbers hidden, the slots' icons off.
  void clear();
  // setCcastSlots, then setIskillSlots.
  void setDress(const DressInstance& dress, bool levelUnknown);
  // The charm skills as the item database defines the dress of the
  // record's id and plus bit now (values drawn within its bounds), not as
  // the record holds them; an unknown dress shows every slot hidden.
  void setCcastSlots(const DressInstance& dress);
  // The record's install skills: name, icon and level (with levelUnknown
  // the unknown text in place of the level).
  void setIskillSlots(const DressInstance& dress, bool levelUnknown);
  // Position channels 2 and 3 of the four names (for the language whose
  // names need the smaller size).
  void setNameSize(float size);
  // "t_bg_00" of the panel's own layout in the gallery's and the pause
  // screen's tint: alpha 38, red 0, green 180, blue 255.
  void setBackColor();

  void update(float dt) override;
  // The panel, its set list and headers; the icons and slots keep theirs.
  void setState(std::int32_t state, bool reverse, bool force) override;

  // By layout position; nothing without the set list.
  void setSlotName(std::int32_t position, const char16_t* text);
  void setCcastIconVisible(std::int32_t position, bool visible);
  void setNumberVisible(std::int32_t position, bool visible);
  void setCcastIcon(std::int32_t position, std::int32_t skillId);
  // The slot's number "current", the slash text, "maximum"; shown only for
  // a maximum above 0.
  void setCcastNumber(std::int32_t slot, std::int32_t current, std::int32_t maximum);
  static void getHiddenText(ovn::SimpleStringWide& out);

  const D2aObjSimpleLoop2& setList() const { return setList_; }
  const ovn::SimpleVector<D2aObjCcastIcon>& ccastIcons() const { return ccastIcons_; }
  const ovn::SimpleVector<D2aObjIskillSlot>& iskillSlots() const { return iskillSlots_; }
  const ovn::SimpleVector<D2aObjSimpleLoop2>& headers() const { return headers_; }

private:
  D2aObjSimpleLoop2 setList_;
  ovn::SimpleVector<D2aObjCcastIcon> ccastIcons_;
  ovn::SimpleVector<D2aObjIskillSlot> iskillSlots_;
  ovn::SimpleVector<D2aObjSimpleLoop2> headers_;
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
