#pragma once
// The animated widgets that stand for one entry of a menu list or one
// button of a screen. Each is bound to one D2a task (a layout, or a child
// layout of one) and shows its state by playing the state's label;
// composite widgets hold several parts, each on its own child layout found
// by file name (a missing child leaves that part unbound, and an unbound
// part does nothing). The selection lists (d2a_select_list.h) drive them by
// state number; screens create them directly.
//
// Button states (D2aObjPlainButton::labelName): 1 "to_active",
// 2 "loop_active", 3 "to_passive", 4 "loop_passive", 5 "exe_active_btndown",
// 6 "exe_active_btnup", 9 "active_set", 10 "active_set_loop", 11
// "active_in", 12 "not_ready", 13 "not_ready_loop", 14
// "to_not_ready_passive", 15 "not_ready_active", 16 "not_ready_active_loop",
// 17 "to_not_ready_active", 20 "none"; 7, 8, 18 and 19 have no label.
//
// Titles of entries are drawn with their first letter in message style 01:
// "<$01>" first letter "</>" rest (makeFirstLetterTitle).
//
// The widgets do not own their tasks. Threads: the owner's phases.

#include <cstdint>

#include "game/ui/d2a_obj_base.h"
#include "game/ui/d2a_obj_button.h"

namespace ovn {
class SimpleStringWide;
}

namespace vask {

// title rewritten in place: "<$01>" its first character "</>" the rest; an
// empty title stays empty.
void makeFirstLetterTitle(ovn::SimpleStringWide& title);

// One step of a label clock: frame + dt x 30, back to start once it
// passes end.
void advanceLabelClock(float& frame, float start, float end, float dt);

class D2aObjPlainButton : public D2aObjPlainBase {
public:
  enum State : std::int32_t {
    kToActive = 1, kLoopActive = 2, kToPassive = 3, kLoopPassive = 4, kPressDown = 5, kPressUp = 6,
    kActiveSet = 9, kActiveSetLoop = 10, kNotReadyLoop = 13, kToNotReadyPassive = 14,
    kNotReadyActiveLoop = 16, kToNotReadyActive = 17,
  };

  D2aObjPlainButton() = default;
  explicit D2aObjPlainButton(ovn::D2aTask* task) : D2aObjPlainBase(task) {}

  // While the task plays and the frame has reached the end of the state's
  // label (a state without one counts as ended): 1 and 2 go on to 2, 3 and
  // 4 to 4, 5 to 6, any other state stays; the (new) state's label starts
  // again and finished is set. The frame itself moves in the task's update.
  void update(float dt) override;
  // Clears finished, then plays the state (without a task: stores it).
  virtual void setState(std::int32_t state);
  const char* labelName(std::int32_t state) const override;
  // The label of the state last given has reached its end.
  bool isFinished() const { return finished_; }

  void toActive() { setState(kToActive); }
  void loopActive() { setState(kLoopActive); }
  void toPassive() { setState(kToPassive); }
  void loopPassive() { setState(kLoopPassive); }
  void activeSet() { setState(kActiveSet); }
  void notReadyLoop() { setState(kNotReadyLoop); }
  void toNotReadyPassive() { setState(kToNotReadyPassive); }
  void notReadyActiveLoop() { setState(kNotReadyActiveLoop); }
  void toNotReadyActive() { setState(kToNotReadyActive); }

protected:
  bool finished_ = false;
};

// The only state 0 "active_loop".
class D2aObjPlainActiveLoop : public D2aObjPlainBase {
public:
  using D2aObjPlainBase::D2aObjPlainBase;
  const char* labelName(std::int32_t state) const override { return state == 0 ? "active_loop" : ""; }
};

// The "new" mark: 0 "none", 1 "new", 2 "clear". It keeps its own clock
// over the label "new" at 30 frames a second, so that marks switched to
// "new" show the phase their clocks have reached.
class D2aObjNewMark : public D2aObjBase {
public:
  enum State : std::int32_t { kNone = 0, kNew = 1, kClear = 2 };

  D2aObjNewMark() = default;
  // The clock on the start of "new" (0 without the label or a task), then
  // show (0, 0).
  explicit D2aObjNewMark(ovn::D2aTask* task);

  const char* labelName(std::int32_t state) const override;
  // A state's label restarts when it ends.
  void onFinished(std::int32_t state) override { setState(state, false, true); }
  // The base update, then the clock.
  void update(float dt) override;
  // The state (forwards, forced), on frame start + (end - start) x ratio of
  // its label.
  void show(std::int32_t state, float ratio);
  void showNone() { show(kNone, 0.0f); }
  void showClear() { show(kClear, 0.0f); }
  // "new" at the clock's phase.
  void showNew();
  float clockFrame() const { return clock_; }

private:
  float clock_ = 0.0f;
  float start_ = 0.0f;
  float end_ = 0.0f;
};

// The entry of an object list: the button on the entry's layout, an effect
// part on its child "hud_selectD_eff" shown in the states 1, 2 and 5, and a
// "new" mark on its child "hud_ms_icon".
class D2aHudSelectD : public D2aObjPlainButton {
public:
  D2aHudSelectD() = default;
  explicit D2aHudSelectD(ovn::D2aTask* task);

  // The button's, then the effect's, then the mark's.
  void update(float dt) override;
  void setState(std::int32_t state) override;
  // The title (first-letter rule) into "m_title", the sub text into "m_sub".
  void setTexts(const ovn::SimpleStringWide& title, const ovn::SimpleStringWide& sub);
  // 0 none, 1 new, 2 clear; other modes do nothing.
  void setIconMode(std::int32_t mode);
  const D2aObjPlainActiveLoop& effect() const { return effect_; }
  const D2aObjNewMark& icon() const { return icon_; }

private:
  D2aObjPlainActiveLoop effect_;
  D2aObjNewMark icon_;
};

// The entry of a button list, in one of two styles (0 common, 1 main
// menu) that pick its children's files: the entry's own layout plays a
// push button; the button part ("com_p_btn_00" / "mainmenu_p_btn_00"), the
// cursor part ("com_p_cursor_menu_00" / "mainmenu_p_cursor_00"), the effect
// part ("com_p_eff_cyber_menu_00" / "mainmenu_p_eff_cyber_00") and a "new"
// mark ("hud_ms_icon"). The selection list plays the parts' labels.
class D2aMenuListButton : public D2aObjPlainButton {
public:
  D2aMenuListButton() = default;
  D2aMenuListButton(ovn::D2aTask* task, std::int32_t style);

  // The button, then every part.
  void update(float dt) override;
  // The title into "m_name_00" of the button part's layout.
  void setName(const ovn::SimpleStringWide& title);
  // The push button's press ("exe_active_btndown", then "exe_active_btnup")
  // has ended.
  bool isPushed() const { return push_.ended_; }

  std::int32_t style() const { return style_; }
  D2aObjLoopPushButton& push() { return push_; }
  D2aObjActivePassiveDisableButton& button() { return button_; }
  D2aObjPlainInLoopOut& cursor() { return cursor_; }
  D2aObjActiveButtonA& effect() { return effect_; }
  D2aObjNewMark& icon() { return icon_; }

private:
  std::int32_t style_ = 0;
  D2aObjLoopPushButton push_;
  D2aObjActivePassiveDisableButton button_;
  D2aObjPlainInLoopOut cursor_;
  D2aObjActiveButtonA effect_;
  D2aObjNewMark icon_;
};

// The title frame of a B entry: 1 "in", 2 "loop", 3 "out"; "in" goes on to
// "loop", "loop" repeats, after "out" it stops.
class D2aObjHudSelectBTitle : public D2aObjPlainBase {
public:
  enum State : std::int32_t { kIn = 1, kLoop = 2, kOut = 3 };
  using D2aObjPlainBase::D2aObjPlainBase;
  void update(float dt) override;
  const char* labelName(std::int32_t state) const override;
};

// The entry of a B list: three frame pieces ("hud_selectB_1_l", "_m",
// "_r"), a title frame ("hud_selectB_title") and a text part
// ("hud_selectB_text"); its state goes to the pieces and the text part.
class D2aHudSelectB : public D2aObjPlainButton {
public:
  static constexpr std::int32_t kPieceCount = 3;

  D2aHudSelectB() = default;
  explicit D2aHudSelectB(ovn::D2aTask* task);

  void update(float dt) override;
  void setState(std::int32_t state) override;
  // The title (first-letter rule) into "m_name" of the text part; "n_m_sub"
  // follows the title's width; the entry's layout stops on the frame that
  // fits both texts into "t_text_area" (frames 0 to 100).
  void setTexts(const ovn::SimpleStringWide& title, const ovn::SimpleStringWide& sub);
  // The title frame's "in" (1) or "out" (3).
  void playTitle(std::int32_t state) { title_.playState(state); }

  const D2aObjPlainButton& piece(std::int32_t i) const { return pieces_[i]; }
  const D2aObjHudSelectBTitle& title() const { return title_; }

private:
  D2aObjPlainButton pieces_[kPieceCount];
  D2aObjHudSelectBTitle title_;
  D2aObjPlainButton text_;
};

// The entry of an E list: a shadow part ("hud_selectE_shadow") that takes
// its state, a "new" mark ("hud_ms_icon") and a notice
// ("hud_myroom_notice"), started on its "loop" and hidden.
class D2aHudSelectE : public D2aObjPlainButton {
public:
  D2aHudSelectE() = default;
  explicit D2aHudSelectE(ovn::D2aTask* task);

  void update(float dt) override;
  void setState(std::int32_t state) override;
  // Kind 0 to 5: the UV of "t_pict" is u kind/8 to (kind+1)/8, v 0 to 0.25.
  void setIcon(std::int32_t kind);
  // Into "m_text".
  void setText(const ovn::SimpleStringWide& text);

  const D2aObjPlainButton& shadow() const { return shadow_; }

private:
  D2aObjPlainButton shadow_;
  D2aObjNewMark icon_;
  D2aObjSimpleLoop2 notice_;
};

}  // namespace vask
