#pragma once
// D2aCommonButton: the animated button of the common menu and of the
// screens that build button rows from a layout. It drives four parts of a
// button layout that the caller owns (the main task, a child of the menu
// layout): the button face ("com_p_btn_menu_00", or "mainmenu_p_btn_00" in
// the main-menu style), the cursor ("com_p_cursor_menu_00"), the cyber
// highlight ("com_p_eff_cyber_menu_00") and the "new" counter badge
// ("com_p_icon_new_number_00" of the face), through a state machine of
// named labels:
//
//   0 rewind all     1 "in" (command)       2 "loop" (command)
//   3 "to_passive"   4 "loop_passive"       5 "to_active"   6 "loop_active"
//   7 "exe_active_btndown"   8 "exe_active_btnup"
//   9 "to_disable"   10 "loop_disable"      11 "out" of the main task
//
// The transitional states move on by themselves as their labels end:
// 3 -> 4, 5 -> 6, 7 -> 8 -> 6, 9 -> 10. A request for a transition whose
// resting loop is current (3 in 4, 5 in 6, 9 in 10) is ignored unless
// forced. The parts' enabled flags are set only while the button updates
// or draws them, so whoever steps the surrounding layout leaves them
// alone.
//
// A missing part is skipped; queries on it count as not playing. The
// button never owns its tasks and must not outlive them.
//
// Threads: the owning menu's task thread.

#include <cstdint>

#include "engine/core/simple_string_wide.h"

namespace ovn {
class D2aTask;
}

namespace vask {

class D2aCommonButton {
public:
  // left u, top v, right u, bottom v of the icon's cell.
  struct IconUv {
    float u0 = 0.0f;
    float v0 = 0.0f;
    float u1 = 1.0f;
    float v1 = 1.0f;
  };
  static constexpr std::int32_t kMaxNewCount = 99;

  D2aCommonButton(ovn::D2aTask* main, std::int32_t id, const IconUv& iconUv, bool mainMenuStyle);
  virtual ~D2aCommonButton() = default;
  D2aCommonButton(const D2aCommonButton&) = delete;
  D2aCommonButton& operator=(const D2aCommonButton&) = delete;

  // A per-button text the common menu hands on; the button ignores it.
  virtual void setSubText(const char16_t* text);

  // dt in seconds.
  void update(float dt);
  void draw();
  // 0 to 11; other values do nothing.
  void setState(std::int32_t state, bool force);
  // True when state is not the current one or its labels have ended.
  bool isStateDone(std::int32_t state) const;
  // The face plays the label of that state.
  bool isPlayingStateLabel(std::int32_t state) const;
  // Nothing for null.
  void setText(const char16_t* text);
  void setIconUv(const IconUv& uv);
  // Clamped to 0 to 99; the badge shows it at the next update (0 hides it).
  void setNewCount(std::int32_t count);
  // Display flag of the face only; the face (or null).
  ovn::D2aTask* setButtonDisplay(bool on);
  // Alpha of the evaluated colour of "t_bg_active_00" in the face; 0.
  float getActiveBgAlpha() const;
  void setPartsEnabled(bool on);

  // Shows task and plays label unless it plays it already (or force);
  // an empty label hides the task.
  static void playPart(ovn::D2aTask* task, bool loop, bool force, const char* label);
  // True for a null task, an empty label or another label playing; else
  // whether the task's animation has ended.
  static bool isPartLabelDone(const ovn::D2aTask* task, const char* label);
  // False while task plays an unfinished label; otherwise plays next
  // (forced) unless it is empty or already playing, and true.
  static bool playPartAfter(ovn::D2aTask* task, const char* label, const char* next, bool loop);

  static const char* stateLabelName(std::int32_t state);

  std::int32_t id() const { return id_; }
  std::int32_t state() const { return state_; }
  std::int32_t newCount() const { return newCount_; }
  const ovn::SimpleStringWide& text() const { return text_; }
  ovn::D2aTask* mainPart() const { return main_; }
  ovn::D2aTask* buttonPart() const { return button_; }
  ovn::D2aTask* cursorPart() const { return cursor_; }
  ovn::D2aTask* effectPart() const { return effect_; }
  ovn::D2aTask* badgePart() const { return badge_; }

private:
  void refreshBadge();
  void advanceState();

  ovn::D2aTask* main_ = nullptr;
  ovn::D2aTask* button_ = nullptr;
  ovn::D2aTask* cursor_ = nullptr;
  ovn::D2aTask* effect_ = nullptr;
  ovn::D2aTask* badge_ = nullptr;
  ovn::SimpleStringWide text_;
  std::int32_t newCount_ = 0;
  std::int32_t state_ = 0;
  std::int32_t id_ = -1;
};

}  // namespace vask
