#pragma once
// The widgets of the install-skill circuit board: the socket of a slot
// with its glowing circle, the key mark with its message, the boost
// number, the detail captions, the connection effect and the slot contents
// (plate, mark, skill icon, key mark, boost, detail and cursor), with the
// colours of the skill groups 0 to 3. The frame flashes and lines are
// D2aObjActiveToPassive and D2aObjCircuitConnect (d2a_obj_base.h).
//
// A part whose child layout is missing does nothing. No widget owns a
// layout. Threads: the owner's phases.

#include <cstdint>

#include "game/ui/d2a_obj_base.h"
#include "game/ui/d2a_obj_button.h"
#include "game/ui/d2a_obj_composite.h"

namespace vask {

// The four colour tables of the groups, 0xAARRGGBB.
enum class CircuitColour : std::int32_t { kFlash = 0, kLine = 1, kActiveLight = 2, kActiveBase = 3 };
// The colour of group in table; false (out untouched) for a group without
// a row.
bool getCircuitGroupColour(CircuitColour table, std::int32_t group, std::uint32_t& out);
// The colour set on the object of task; nothing for a group without a row
// or a null task.
void setCircuitGroupColour(ovn::D2aTask* task, std::uint32_t objectId, CircuitColour table, std::int32_t group);

namespace d2a_states {
// State 2's finish rule is D2aObjCircuitSlot's own.
inline constexpr R kCircuitSlot[] = {{"open_slot", R::kGo, 1},   {"loop_passive", R::kGo, 1},
                                     {"to_active", R::kGo, 3},   {"loop_active", R::kGo, 3},
                                     {"to_passive", R::kGo, 1},  {"loop_disable", R::kGo, 5}};
}  // namespace d2a_states

// A slot's socket: 0 "open_slot", 1 "loop_passive", 2 "to_active",
// 3 "loop_active", 4 "to_passive", 5 "loop_disable"; 0, 1 and 4 go on to
// 1; at the end of 2 the circle (D2aObjLoopActive on child
// "basecamp_p_eff_circle_00") lights and the socket goes on to 3; 3 and 5
// replay.
class D2aObjCircuitSlot : public D2aObjStateTable<d2a_states::kCircuitSlot> {
public:
  enum State : std::int32_t {
    kOpenSlot = 0, kLoopPassive = 1, kToActive = 2, kLoopActive = 3, kToPassive = 4, kLoopDisable = 5,
  };
  D2aObjCircuitSlot() = default;
  explicit D2aObjCircuitSlot(ovn::D2aTask* task);

  // The socket's state; a lit circle goes out for any state but 3.
  void setState(std::int32_t state, bool reverse, bool force) override;
  void onFinished(std::int32_t state) override;
  // The socket's finish detection, then the circle.
  void update(float dt) override;
  void setDisplay(bool display) override;
  void stop() override;
  // "t_active_00" from the active-light table, the circle's
  // "t_eff_circle_00" from the flash table.
  void setGroupColour(std::int32_t group);
  // The circle only.
  void setEffectColour(std::int32_t group);
  bool isActive() const { return isState(kLoopActive) || isState(kToActive); }
  D2aObjLoopActive& circle() { return circle_; }
  const D2aObjLoopActive& circle() const { return circle_; }

private:
  D2aObjLoopActive circle_;
};

// A key mark (0 "in", 1 "loop", 2 "out") whose "t_key_mark_00" shows the
// key-help sheet of the text database system, cut to the glyph of its key
// code (pad mode) and refreshed on demand so a reloaded sheet is picked up.
class D2aObjKeyMark : public D2aObjSimpleInLoopOut2 {
public:
  D2aObjKeyMark() = default;
  explicit D2aObjKeyMark(ovn::D2aTask* task);
  void setKeyMark(std::int32_t keyCode);
  // The sheet and the stored key's glyph again.
  void refresh();
  // "m_msg_00"; null is the empty text.
  void setMessage(const char16_t* text);
  std::int32_t keyCode() const { return keyCode_; }

private:
  void showSheet();
  std::int32_t keyCode_ = 0;
};

// The detail caption of a slot (0 "in", 1 "loop", 2 "out").
class D2aObjSlotDetail : public D2aObjSimpleInLoopOut2 {
public:
  using D2aObjSimpleInLoopOut2::D2aObjSimpleInLoopOut2;
  // "m_msg_00"; null is the empty text.
  void setMessage(const char16_t* text);
};

// A name and detail caption (0 "in", 1 "loop", 2 "out").
class D2aObjNameDetail : public D2aObjSimpleInLoopOut2 {
public:
  using D2aObjSimpleInLoopOut2::D2aObjSimpleInLoopOut2;
  // "m_name_00" and "m_detail_00"; null is the empty text.
  void setName(const char16_t* text);
  void setDetail(const char16_t* text);
};

// The boost of a slot (0 "in", 1 "loop", 2 "out") in up to three digits:
// "t_number_00" to "t_number_02" show cells of a 4 x 4 sheet (cell d is
// digit d) and "n_up" follows the last digit.
class D2aObjBoostNumber : public D2aObjSimpleInLoopOut2 {
public:
  using D2aObjSimpleInLoopOut2::D2aObjSimpleInLoopOut2;
  // The layout displayed for n of 1 or more; one digit below 10 ("n_up" at
  // 55), two below 100 (80), else three (105), the hundreds digit n / 100
  // (a cell past 15 keeps that digit's picture).
  void setBoost(std::int32_t n);
  // Position 0 to 2, cell 0 to 15; others do nothing.
  void setDigitCell(std::int32_t position, std::int32_t cell);
  void setDigitVisible(std::int32_t position, bool visible);
};

// The effect of a connection: two D2aObjToActive, on the layout and on its
// child "basecamp_p_eff_cyber_00", played together.
class D2aObjCircuitEffect {
public:
  D2aObjCircuitEffect() = default;
  explicit D2aObjCircuitEffect(ovn::D2aTask* task);
  // Both "to_active", forced.
  void play();
  void update(float dt);
  void setDisplay(bool display);
  void stop();
  bool isPlaying() const { return outer_.isPlaying() || inner_.isPlaying(); }
  const D2aObjToActive& outer() const { return outer_; }
  const D2aObjToActive& inner() const { return inner_; }

private:
  D2aObjToActive outer_;
  D2aObjToActive inner_;
};

// The contents of a circuit slot: the plate (0 "to_catch", 1 "loop_catch",
// 2 "add_slot", 3 "loop_active", 4 "loop_disable") on the slot layout, its
// mark (child "basecamp_p_circuit_slot_00"), the skill icon
// ("com_p_icon_iskill_00"), the key mark ("basecamp_p_keyhelp_00"), the
// boost ("basecamp_p_boost_00"), the detail ("basecamp_p_detail_iskill_00")
// and the cursor ("com_g_cursor_00" with its "com_p_cursor_00"). State
// changes are forwards and forced.
class D2aObjCircuitSlotIcon : public D2aObjCircuitCatch {
public:
  enum Plate : std::int32_t { kToCatch = 0, kLoopCatch = 1, kAddSlot = 2, kLoopActive = 3, kLoopDisable = 4 };
  D2aObjCircuitSlotIcon() = default;
  explicit D2aObjCircuitSlotIcon(ovn::D2aTask* task);

  // Plate "loop_active", mark "loop_active", the skill in "loop_active".
  void showSkill(std::int32_t group, std::int32_t skillId);
  // Plate "loop_active", mark "loop_passive", no icon.
  void setEmpty();
  // Plate and mark "loop_disable", no icon.
  void setLocked();
  // Mark "open_slot", no icon.
  void playOpen();
  // Plate "loop_catch", the skill in "loop_active".
  void setCatching(std::int32_t group, std::int32_t skillId);
  // Plate "to_catch", icon "loop_active".
  void playCatch();
  // Plate "add_slot", icon "add_slot", then the skill.
  void showSkillAdding(std::int32_t group, std::int32_t skillId);
  // Plate "loop_active", icon "loop_active", then the skill.
  void setActive(std::int32_t group, std::int32_t skillId);
  // Plate "loop_disable", icon stopped and hidden.
  void setDisabled();
  // Plate "add_slot", icon shown from "to_active".
  void playAddSlotEmpty();

  // Every part, then the key mark's refresh.
  void update(float dt) override;
  void stop() override;
  // One position channel of an object of the slot layout, key 0.
  void setSlotPos(std::uint32_t objectId, float value, std::int32_t channel);

  // The boost's digits, then "in" with appear, else "loop".
  void showBoost(std::int32_t count, bool appear);
  void setBoostDisplay(bool display);
  // A playing boost plays "out" when animated, else stops.
  void hideBoost(bool animated);
  bool isBoostPlaying() const { return boost_.isPlaying(); }
  // The key's glyph and message, then "in".
  void showKey(std::int32_t keyCode, const char16_t* text);
  // A playing key plays "out".
  void hideKey();
  // The message; a detail not playing "in" or "loop" plays "in" with
  // appear, else "loop".
  void showDetail(const char16_t* text, bool appear);
  // Not animated: stopped; animated: "out" when playing "in" or "loop".
  void hideDetail(bool animated);
  // Cursor commands of D2aObjInOutActiveDisable, forced.
  void showCursor();
  // Immediate: stopped; otherwise closed.
  void hideCursor(bool immediate);
  // Shown disabled while it plays, else going disabled.
  void disableCursor();
  bool isCursorPlaying() const { return cursor_.isPlaying(); }

  D2aObjCircuitSlotMark& mark() { return mark_; }
  D2aObjAddSlotButton& icon() { return icon_; }
  D2aObjKeyMark& key() { return key_; }
  D2aObjBoostNumber& boost() { return boost_; }
  D2aObjSlotDetail& detail() { return detail_; }
  D2aObjInOutActiveDisable& cursor() { return cursor_; }

private:
  // Icon shown, its flash in the group's colour, the skill's picture.
  void showIconSkill(std::int32_t group, std::int32_t skillId);

  D2aObjCircuitSlotMark mark_;
  D2aObjAddSlotButton icon_;
  D2aObjKeyMark key_;
  D2aObjBoostNumber boost_;
  D2aObjSlotDetail detail_;
  D2aObjInOutActiveDisable cursor_;
};

}  // namespace vask
