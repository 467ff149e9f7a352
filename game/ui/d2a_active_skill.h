#pragma once
// The state objects of the active-skill screens (a hero sets up to four
// active skills, one per button):
// - D2aObjActiveSkillIcon: the skill's icon, a cell of the hero's
//   skill-icon atlas "ui_hud_icon_askill_ch%03d_00.dds";
// - D2aObjActiveSkillClassIcon: the class mark beside a skill, a cell of
//   the class-mark atlas;
// - D2aObjActiveSkillParam: a parameter row (power or cool-down) with its
//   number;
// - D2aObjActiveSkillDetail: one skill's panel: name, text, icon, two
//   parameter rows and up to five stars;
// - D2aObjActiveSkillSetButton: one slot of the set list (nine states);
// - D2aObjActiveSkillSetList: the four slots with the button glyph of each
//   slot's input, which follows the device in use.
//
// Atlases are 4 cells wide and 2 high: cell c spans u from (c mod 4) x 0.25
// and v from (c div 4) x 0.5. The hero's class number and whether a skill
// is its class's come from the hero database above game/ui, through
// ActiveSkillIconServices (absent: no class, never the class's skill).
//
// All are value members of their holders and hold tasks of the holder's
// layout (not owned); a missing child leaves its member without a task,
// whose operations then do nothing. Indices outside a member list are
// ignored. Threads: the holder's task thread.

#include <cstdint>

#include "engine/core/simple_string_wide.h"
#include "engine/core/simple_vector.h"
#include "game/ui/d2a_obj_base.h"
#include "game/ui/d2a_obj_button.h"
#include "game/ui/d2a_obj_composite.h"

namespace vask {

struct ActiveSkillIconServices {
  // The hero's class number (0 to 7); -1 when the database lacks it.
  std::int32_t (*heroClassNumber)(std::int32_t hero) = nullptr;
  // The hero database binds the skill to the hero's class.
  bool (*isHeroClassSkill)(std::int32_t hero, std::int32_t skill) = nullptr;
};

// Installs (null removes) the table; not owned.
void setActiveSkillIconServices(const ActiveSkillIconServices* services);

// Cell c (0 to 7) of a 4 x 2 atlas into uv (left, top, right, bottom).
void activeSkillAtlasCell(std::int32_t cell, float uv[4]);
// The class mark's cell of a class number: 0 0, 2 1, 4 2, 6 3, 1 4, 3 5,
// 5 6, 7 7; -1 for another number.
std::int32_t activeSkillClassCell(std::int32_t classNumber);

// 0 "in", 1 "loop_active", 2 "to_disable", 3 "loop_disable",
// 4 "disable_to_active"; "t_icon_askill_00" shows the skill.
class D2aObjActiveSkillIcon : public D2aObjInLoopActiveDisable {
public:
  enum State : std::int32_t { kIn = 0, kLoopActive = 1, kToDisable = 2, kLoopDisable = 3, kDisableToActive = 4 };
  using D2aObjInLoopActiveDisable::D2aObjInLoopActiveDisable;

  // "to_disable" or "loop_disable" plays.
  bool isDisabled() const;
  void setIconVisible(bool visible);
  // Shows the icon on the skill's cell.
  void setIconKind(std::int32_t skill);
  // Loads the hero's skill-icon atlas onto the icon.
  void setIconTexture(std::int32_t hero);
  // The skill's cell without showing the icon.
  void setIconRect(std::int32_t skill);
};

// The class mark (D2aObjInLoopActiveDisable states) on "t_icon"; a new mark
// rests on the first frame of "in".
class D2aObjActiveSkillClassIcon : public D2aObjInLoopActiveDisable {
public:
  D2aObjActiveSkillClassIcon() = default;
  explicit D2aObjActiveSkillClassIcon(ovn::D2aTask* task);

  // Enable: unless "in" or "loop_active" plays, "disable_to_active" (at
  // once: "loop_active"); disable: unless "loop_disable" plays,
  // "to_disable" (at once: "loop_disable"). Not forced.
  void setEnabled(bool enable, bool atOnce);
  // The class's cell and enabled when the skill is the hero's class skill
  // and the class is one of the eight; disabled when it is not the class
  // skill; unchanged for a class outside the table.
  void setHeroSkill(std::int32_t hero, std::int32_t skill, bool atOnce);
};

inline constexpr D2aStateRule kActiveSkillParamStates[] = {{"loop_power", D2aStateRule::kGo, 0},
                                                           {"loop_cooldown", D2aStateRule::kGo, 1}};

// One parameter row: 0 "loop_power", 1 "loop_cooldown", each replayed.
class D2aObjActiveSkillParam : public D2aObjStateTable<kActiveSkillParamStates> {
public:
  enum Kind : std::int32_t { kPower = 0, kCooldown = 1 };
  using D2aObjStateTable::D2aObjStateTable;

  void setTitle(const char16_t* text);
  // Shows the row: the integer part ("%d", truncated) and the first two
  // decimals (".%2d", truncated) in single precision. A value that is not
  // finite or lies past the 32-bit range is clamped to it (NaN counts as
  // 0) before its parts are taken.
  void setValue(float value);
  // Kind 0 cell 2, kind 1 cell 3 on "t_askill_icon_00"; others nothing.
  void setKindIcon(std::int32_t kind);
  // Kind 0 "loop_power", 1 "loop_cooldown" (forced); others nothing.
  void setKindState(std::int32_t kind);
  // The text in message tag 54 (kind 0) or 51 (kind 1); others unchanged.
  static void tagValueText(std::int32_t kind, ovn::SimpleStringWide& text);
};

// A skill's panel on its layout task ("loop").
class D2aObjActiveSkillDetail : public D2aObjSimpleLoop2 {
public:
  static constexpr std::int32_t kParamCount = 2;
  static constexpr std::int32_t kStarCount = 5;

  D2aObjActiveSkillDetail() = default;
  explicit D2aObjActiveSkillDetail(ovn::D2aTask* task);

  // The panel, the icon, both rows and every star.
  void update(float dt) override;

  void setName(const char16_t* text);
  void setDetail(const char16_t* text);
  // A disabled icon comes back ("disable_to_active", forced) first.
  void setIconKind(std::int32_t skill);
  // Unless disabled the icon goes "to_disable" (forced); hidden.
  void clearIcon();
  void setIconTexture(std::int32_t hero);
  void setIconState(std::int32_t state);
  // Stars below n "loop_active"; a lit star from n on "to_disable", a dark
  // one "loop_disable" (forced); then the count is n.
  void setStarCount(std::int32_t n);
  // Stars count to count + n - 1 that exist play "to_active" (forced).
  void addStars(std::int32_t n);
  void setParamState(std::int32_t row, std::int32_t state);
  void setParamTitle(std::int32_t row, const char16_t* text);
  void setParamValue(std::int32_t row, float value);
  void setParamKindIcon(std::int32_t row, std::int32_t kind);
  void setParamDisplay(std::int32_t row, bool display);

  std::int32_t starCount() const { return starCount_; }
  std::int32_t starSlots() const { return static_cast<std::int32_t>(stars_.count()); }
  const D2aObjActiveDisable2& star(std::int32_t i) const { return stars_[static_cast<std::uint32_t>(i)]; }
  const D2aObjActiveSkillParam& param(std::int32_t row) const { return params_[static_cast<std::uint32_t>(row)]; }
  const D2aObjActiveSkillIcon& icon() const { return icon_; }

private:
  D2aObjActiveSkillParam* paramAt(std::int32_t row);

  D2aObjActiveSkillIcon icon_;
  ovn::SimpleVector<D2aObjActiveSkillParam> params_;
  ovn::SimpleVector<D2aObjActiveDisable2> stars_;
  std::int32_t starCount_ = 0;
};

inline constexpr D2aStateRule kActiveSkillSetButtonStates[] = {
    {"loop_passive", D2aStateRule::kGo, 0},       {"not_select", D2aStateRule::kGo, 1},
    {"to_active", D2aStateRule::kGo, 3},          {"loop_active", D2aStateRule::kGo, 3},
    {"exe_active_btndown", D2aStateRule::kGo, 5}, {"exe_active_btnup", D2aStateRule::kGo, 0},
    {"to_passive", D2aStateRule::kGo, 0},         {"to_disable", D2aStateRule::kGo, 8},
    {"loop_disable", D2aStateRule::kGo, 8}};

// A slot of the set list: 0 "loop_passive", 1 "not_select", 2 "to_active",
// 3 "loop_active", 4 "exe_active_btndown", 5 "exe_active_btnup",
// 6 "to_passive", 7 "to_disable", 8 "loop_disable"; with its cursor
// ("com_g_cursor_00" / "com_p_cursor_00") and icon.
class D2aObjActiveSkillSetButton : public D2aObjStateTable<kActiveSkillSetButtonStates> {
public:
  enum State : std::int32_t {
    kLoopPassive = 0, kNotSelect = 1, kToActive = 2, kLoopActive = 3, kPressDown = 4, kPressUp = 5,
    kToPassive = 6, kToDisable = 7, kLoopDisable = 8,
  };
  D2aObjActiveSkillSetButton() = default;
  explicit D2aObjActiveSkillSetButton(ovn::D2aTask* task);

  void update(float dt) override;

  void setCursorState(std::int32_t state, bool reverse, bool force) { cursor_.setState(state, reverse, force); }
  bool isCursorPlaying() const { return cursor_.isPlaying(); }
  void setName(const char16_t* text);
  void clearName() { setName(u""); }
  void setIconKind(std::int32_t skill) { icon_.setIconKind(skill); }
  void setIconTexture(std::int32_t hero) { icon_.setIconTexture(hero); }
  void setIconDisplay(bool display) { icon_.setDisplay(display); }
  const D2aObjActiveSkillIcon& icon() const { return icon_; }

private:
  D2aObjInOutActiveDisable cursor_;
  D2aObjActiveSkillIcon icon_;
};

// The four-slot set list on its layout task ("loop").
class D2aObjActiveSkillSetList : public D2aObjSimpleLoop2 {
public:
  static constexpr std::int32_t kClassCells = 8;
  static constexpr std::int32_t kSlots = 4;
  static constexpr std::int32_t kParamRows = 2;

  D2aObjActiveSkillSetList() = default;
  explicit D2aObjActiveSkillSetList(ovn::D2aTask* task);

  // The list, the key marks, the slots, the class marks, the list part,
  // then refreshKeyGlyphs.
  void update(float dt) override;

  // Kinds 0 to 7 (active, active at once, passive, passive at once,
  // disabled, disabled at once, pressed, not selected) drive the slot's
  // button, cursor and key mark; other kinds and slots change nothing.
  void setSlotState(std::int32_t slot, std::int32_t kind);
  void setSlotName(std::int32_t slot, const char16_t* text);
  void clearSlotName(std::int32_t slot);
  void setSlotIconKind(std::int32_t slot, std::int32_t skill);
  void setSlotIconDisplay(std::int32_t slot, bool display);
  void setAllIconTextures(std::int32_t hero);
  void setClassIconEnabled(std::int32_t slot, bool enable, bool atOnce);
  void setClassIconSkill(std::int32_t slot, std::int32_t hero, std::int32_t skill, bool atOnce);
  bool isSlotState(std::int32_t slot, std::int32_t state) const;
  // The key mark plays state (not forced); "to_active" is skipped while
  // "loop_active" plays and "to_passive" while "loop_passive" plays.
  void setKeyState(std::int32_t slot, std::int32_t state);
  std::int32_t getSlotCount() const { return static_cast<std::int32_t>(buttons_.count()); }
  // Every key mark's "t_btn_00": the key-help sheet and, while the keyboard
  // is in use, the glyph of the key bound to the slot's pad code, else that
  // of the slot's pad button. Nothing without the text database.
  void refreshKeyGlyphs();
  void refreshKeyGlyph(std::int32_t slot);

  static constexpr std::int32_t classCellCount() { return kClassCells; }
  static constexpr std::int32_t slotCount() { return kSlots; }
  static constexpr std::int32_t paramRowCount() { return kParamRows; }

  const D2aObjActiveSkillSetButton& button(std::int32_t slot) const { return buttons_[static_cast<std::uint32_t>(slot)]; }
  const D2aObjActivePassive& keyMark(std::int32_t slot) const { return keyMarks_[static_cast<std::uint32_t>(slot)]; }
  const D2aObjActiveSkillClassIcon& classMark(std::int32_t slot) const {
    return classMarks_[static_cast<std::uint32_t>(slot)];
  }
  std::int32_t keyMarkCount() const { return static_cast<std::int32_t>(keyMarks_.count()); }

private:
  bool hasSlot(std::int32_t slot) const { return slot >= 0 && slot < getSlotCount(); }

  D2aObjSimpleLoop2 setList_;
  ovn::SimpleVector<D2aObjActivePassive> keyMarks_;
  ovn::SimpleVector<D2aObjActiveSkillSetButton> buttons_;
  ovn::SimpleVector<D2aObjActiveSkillClassIcon> classMarks_;
  D2aObjActivePassiveDisableButton listPart_;
};

}  // namespace vask
