/*
 * Menu and HUD widgets that each wrap a layout and follow its animation labels. Constructors look
 * up the child layouts, and a composite's update passes the frame time on to its parts. Where a
 * composite overrides setState, it also brings some of those parts into step with itself. Buttons
 * move on when update sees the current label's end, while text setters write straight into the
 * layouts' text objects.
 */
#include "game/ui/d2a_list_items.h"

#include "engine/core/name_id.h"
#include "engine/core/simple_string_wide.h"
#include "engine/text/d2a_task.h"
#include "game/ui/d2a_tree.h"

namespace vask {

// Wraps the first character in a colour tag, in place: "Start" becomes "<$01>S</>tart". Empty text
// stays empty, which also keeps the c_str() + 1 below within the string.
void makeFirstLetterTitle(ovn::SimpleStringWide& title) {
  if (title.length() == 0) return;
  ovn::SimpleStringWide out(u"<$01>");
  out.append(title.c_str(), 1);
  out.appendCStr(u"</>");
  out.append(title.c_str() + 1, title.length() - 1);
  title = out;
}

// Runs at 30 frames per second and drops the excess on wrapping: with a range of 0 to 60, frame
// 59.9 and dt 1/60 give 60.4, so the clock returns to 0. A frame exactly at end is kept.
void advanceLabelClock(float& frame, float start, float end, float dt) {
  frame += dt * 30.0f;
  if (frame > end) frame = start;
}

// ---- D2aObjPlainButton ----

void D2aObjPlainButton::update(float) {
  if (!isPlaying() || !isD2aLabelEndReached(task_, labelName(state_))) return;
  std::int32_t next = state_;
  // Transitions lead into their loops and a press down leads into the release. A state not named
  // here keeps next equal to state_ and is simply set again.
  if (state_ == kToActive || state_ == kLoopActive) {
    next = kLoopActive;
  } else if (state_ == kToPassive || state_ == kLoopPassive) {
    next = kLoopPassive;
  } else if (state_ == kPressDown) {
    next = kPressUp;
  }
  setState(next);
  // Must follow setState, which clears it. It stays true until the next setState, and is raised
  // again at each pass of a loop.
  finished_ = true;
}

void D2aObjPlainButton::setState(std::int32_t state) {
  finished_ = false;
  playState(state);
}

const char* D2aObjPlainButton::labelName(std::int32_t state) const {
  // Indexed by state number, so the order matters and the blank entries keep later numbers in
  // place: 9 is "active_set" and 20 is "none".
  static constexpr const char* kLabels[] = {"",
                                            "to_active",
                                            "loop_active",
                                            "to_passive",
                                            "loop_passive",
                                            "exe_active_btndown",
                                            "exe_active_btnup",
                                            "",
                                            "",
                                            "active_set",
                                            "active_set_loop",
                                            "active_in",
                                            "not_ready",
                                            "not_ready_loop",
                                            "to_not_ready_passive",
                                            "not_ready_active",
                                            "not_ready_active_loop",
                                            "to_not_ready_active",
                                            "",
                                            "",
                                            "none"};
  return state >= 0 && state < static_cast<std::int32_t>(sizeof(kLabels) / sizeof(kLabels[0])) ? kLabels[state] : "";
}

// ---- D2aObjNewMark ----

D2aObjNewMark::D2aObjNewMark(ovn::D2aTask* task) : D2aObjBase(task) {
  // The range of "new" is read once here; update runs the clock over it.
  if (task_) {
    start_ = task_->getLabelStart("new");
    end_ = task_->getLabelEnd("new");
    clock_ = start_;
  }
  show(kNone, 0.0f);
}

const char* D2aObjNewMark::labelName(std::int32_t state) const {
  switch (state) {
    case kNone: return "none";
    case kNew: return "new";
    case kClear: return "clear";
    default: return "";
  }
}

// Enters the state, then jumps to a fraction of its label: ratio 0.5 on a label from 20 to 80
// gives frame 50. setFrame has to come after setState, which restarts the label.
void D2aObjNewMark::show(std::int32_t state, float ratio) {
  setState(state, false, true);
  if (!task_) return;
  const char* label = labelName(state);
  const float s = task_->getLabelStart(label);
  const float e = task_->getLabelEnd(label);
  task_->setFrame(s + (e - s) * ratio);
}

// Joins the animation where the clock stands: a range of 10 to 70 with the clock at 40 gives ratio
// 0.5. A label of zero length uses 0 instead of dividing by zero.
void D2aObjNewMark::showNew() { show(kNew, end_ == start_ ? 0.0f : (clock_ - start_) / (end_ - start_)); }

void D2aObjNewMark::update(float dt) {
  D2aObjBase::update(dt);
  // The clock advances whichever state is shown, so "new" does not depend on when it was switched
  // on.
  advanceLabelClock(clock_, start_, end_, dt);
}

// ---- D2aHudSelectD ----

D2aHudSelectD::D2aHudSelectD(ovn::D2aTask* task)
    : D2aObjPlainButton(task),
      effect_(findD2aChild(task, "hud_selectD_eff", 0)),
      icon_(findD2aChild(task, "hud_ms_icon", 0)) {}

void D2aHudSelectD::update(float dt) {
  D2aObjPlainButton::update(dt);
  effect_.update(dt);
  icon_.update(dt);
}

void D2aHudSelectD::setState(std::int32_t state) {
  D2aObjPlainButton::setState(state);
  const bool shown = state == kToActive || state == kLoopActive || state == kPressDown;
  effect_.setDisplay(shown);
  // Every call with one of these three states restarts the effect, even if it was already showing.
  if (shown) effect_.playFromStart(0, false);
}

void D2aHudSelectD::setTexts(const ovn::SimpleStringWide& title, const ovn::SimpleStringWide& sub) {
  if (!task_) return;
  // The helper edits its argument, so it works on a copy of the caller's title.
  ovn::SimpleStringWide styled = title;
  makeFirstLetterTitle(styled);
  task_->setText("m_title", styled.c_str());
  task_->setText("m_sub", sub.c_str());
}

// Any mode other than 0, 1 or 2 leaves the icon as it is.
void D2aHudSelectD::setIconMode(std::int32_t mode) {
  switch (mode) {
    case 0: icon_.showNone(); break;
    case 1: icon_.showNew(); break;
    case 2: icon_.showClear(); break;
    default: break;
  }
}

// ---- D2aMenuListButton ----

D2aMenuListButton::D2aMenuListButton(ovn::D2aTask* task, std::int32_t style)
    : D2aObjPlainButton(task),
      style_(style),
      push_(task),
      button_(findD2aChild(task, style == 1 ? "mainmenu_p_btn_00" : "com_p_btn_00", 0)),
      cursor_(findD2aChild(task, style == 1 ? "mainmenu_p_cursor_00" : "com_p_cursor_menu_00", 0)),
      effect_(findD2aChild(task, style == 1 ? "mainmenu_p_eff_cyber_00" : "com_p_eff_cyber_menu_00", 0)),
      icon_(findD2aChild(task, "hud_ms_icon", 0)) {}

void D2aMenuListButton::update(float dt) {
  // push_ is built on this button's own task and is updated here in place of the base class
  // update.
  push_.update(dt);
  button_.update(dt);
  cursor_.update(dt);
  effect_.update(dt);
  icon_.update(dt);
}

void D2aMenuListButton::setName(const ovn::SimpleStringWide& title) {
  // The name belongs to the child button layout, not to this widget's own task; without that child
  // nothing is written.
  if (ovn::D2aTask* layout = button_.task()) layout->setText("m_name_00", title.c_str());
}

// ---- D2aHudSelectB ----

void D2aObjHudSelectBTitle::update(float) {
  if (!isPlaying() || !isD2aLabelEndReached(task_, labelName(state_))) return;
  // "in" runs on into "loop", which repeats. Any other state, such as "out", ends by clearing the
  // playing flag, after which update returns early.
  if (state_ == kIn || state_ == kLoop) {
    playState(kLoop);
  } else {
    task_->flags_ &= static_cast<std::uint8_t>(~ovn::D2aTask::kFlagPlaying);
  }
}

const char* D2aObjHudSelectBTitle::labelName(std::int32_t state) const {
  switch (state) {
    case kIn: return "in";
    case kLoop: return "loop";
    case kOut: return "out";
    default: return "";
  }
}

D2aHudSelectB::D2aHudSelectB(ovn::D2aTask* task)
    : D2aObjPlainButton(task),
      pieces_{D2aObjPlainButton(findD2aChild(task, "hud_selectB_1_l", 0)),
              D2aObjPlainButton(findD2aChild(task, "hud_selectB_1_m", 0)),
              D2aObjPlainButton(findD2aChild(task, "hud_selectB_1_r", 0))},
      title_(findD2aChild(task, "hud_selectB_title", 0)),
      text_(findD2aChild(task, "hud_selectB_text", 0)) {}

void D2aHudSelectB::update(float dt) {
  D2aObjPlainButton::update(dt);
  for (D2aObjPlainButton& piece : pieces_) piece.update(dt);
  title_.update(dt);
  text_.update(dt);
}

void D2aHudSelectB::setState(std::int32_t state) {
  D2aObjPlainButton::setState(state);
  // title_ is not passed the state, because its numbering is its own set of in, loop and out.
  for (D2aObjPlainButton& piece : pieces_) piece.setState(state);
  text_.setState(state);
}

void D2aHudSelectB::setTexts(const ovn::SimpleStringWide& title, const ovn::SimpleStringWide& sub) {
  ovn::D2aTask* text = text_.task();
  if (!text) return;
  ovn::SimpleStringWide styled = title;
  makeFirstLetterTitle(styled);
  text->setText("m_name", styled.c_str());
  // Measures the plain title, so the width does not depend on how the colour tags would be
  // counted.
  const float titleWidth = measureD2aTextWidth(text, ovn::crc32String("m_title"), title.c_str());
  const float subWidth = measureD2aTextWidth(text, ovn::crc32String("m_sub"), sub.c_str());
  const ovn::D2aCommon* subText = text->data().findObjectByHash(ovn::crc32String("m_sub"));
  // The base x is read from "m_sub" in the layout data while the result goes to "n_m_sub", so
  // repeated calls do not add up.
  if (subText) text->setObjectPos("n_m_sub", subText->varPos.channels[0].evaluate(0.0f) + titleWidth, 0, 0);
  if (!task_) return;
  const ovn::D2aCommon* area = task_->data().findObjectByHash(ovn::crc32String("t_text_area"));
  if (!area) return;
  // The animation of "t_text_area" serves as a width scale: its x channel at frames 0 and 100
  // gives the smallest and largest width. With a = 200, b = 600 and w = 300 the frame is 25.
  // Narrower text stays at 0, wider text is held at 100, and b > a guards the division.
  const float a = area->varPos.channels[0].evaluate(0.0f);
  const float b = area->varPos.channels[0].evaluate(100.0f);
  const float w = titleWidth + subWidth;
  float frame = 0.0f;
  if (w > b) {
    frame = 100.0f;
  } else if (w >= a && b > a) {
    frame = (w - a) / (b - a) * 100.0f;
  }
  // With playing cleared, the button's update returns early and starts no other label over the
  // chosen frame.
  task_->flags_ &= static_cast<std::uint8_t>(~ovn::D2aTask::kFlagPlaying);
  task_->setFrame(frame);
}

// ---- D2aHudSelectE ----

D2aHudSelectE::D2aHudSelectE(ovn::D2aTask* task)
    : D2aObjPlainButton(task),
      shadow_(findD2aChild(task, "hud_selectE_shadow", 0)),
      icon_(findD2aChild(task, "hud_ms_icon", 0)),
      notice_(findD2aChild(task, "hud_myroom_notice", 0)) {
  // The notice is given its state first and then hidden.
  notice_.setState(0, false, true);
  notice_.setDisplay(false);
}

void D2aHudSelectE::update(float dt) {
  D2aObjPlainButton::update(dt);
  shadow_.update(dt);
  icon_.update(dt);
  notice_.update(dt);
}

void D2aHudSelectE::setState(std::int32_t state) {
  D2aObjPlainButton::setState(state);
  // Only the shadow follows the button's state; the icon and the notice keep their own.
  shadow_.setState(state);
}

void D2aHudSelectE::setIcon(std::int32_t kind) {
  if (!task_ || kind < 0 || kind > 5) return;
  // Each picture is an eighth of the texture wide and a quarter high, in the top row: kind 3
  // covers u 0.375 to 0.5 and v 0 to 0.25. Kinds outside 0 to 5 leave the current picture.
  const float uv[4] = {static_cast<float>(kind) * 0.125f, 0.0f, static_cast<float>(kind + 1) * 0.125f, 0.25f};
  task_->setTextureUv("t_pict", uv, 0);
}

void D2aHudSelectE::setText(const ovn::SimpleStringWide& text) {
  if (task_) task_->setText("m_text", text.c_str());
}

}  // namespace vask
