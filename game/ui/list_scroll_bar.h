#pragma once
// The small pieces that list windows, dialogs and list screens share.
//
// ListScrollBar: the scroll bar of a list on a child layout of its owner:
// an animation of 100 frames in which frame f shows the handle at f
// percent of its travel, and an object "n_handle_anim" whose vertical
// scale (position channel 3) is the handle's length as a fraction of the
// track. It is shown only while there is something to scroll.
//
// D2aScrollArrows: the indicator layouts above and below a list; states 0
// "passive_loop", 1 "active_loop", 2 "scroll_loop" (played once, then back
// to 1).
//
// D2aObjRankMark, D2aObjDigitCounter: plain kinds of the widget kit (a
// rank mark, an eight-digit counter). D2aListTagState, D2aListTagState2,
// D2aInLoopOutState: label-state records, a task and a state that follow
// their labels to their ends. D2aTitleSubLayout: a title and its subtitle
// set side by side.
//
// None of them owns its tasks. Threads: the owner's phases (main thread).

#include <cstdint>

#include "game/ui/d2a_obj_base.h"

namespace ovn {
class D2aTask;
class SimpleStringWide;
}  // namespace ovn

namespace vask {

class ListScrollBar {
public:
  ListScrollBar() = default;
  explicit ListScrollBar(ovn::D2aTask* bar) : bar_(bar) {}
  ListScrollBar(ovn::D2aTask* bar, std::int32_t visible) : bar_(bar), visible_(visible) {}
  ListScrollBar(ovn::D2aTask* bar, std::int32_t visible, std::int32_t total)
      : bar_(bar), visible_(visible), total_(total) {}

  // total <= 0: the bar stops at frame 0 and hides, the numbers kept.
  // Otherwise the numbers are stored, the bar stops at frame position /
  // total x 100 with the handle scale visible / total, and it shows exactly
  // when total exceeds visible. Nothing without a bar.
  void setPosition(std::int32_t position, std::int32_t total);
  // "n_all" x = -offset and vertical scale = lengthScale (key 0).
  void setSize(float offset, float lengthScale);
  void setDisplay(bool display);

  ovn::D2aTask* bar() const { return bar_; }
  std::int32_t position() const { return position_; }
  std::int32_t visible() const { return visible_; }
  void setVisible(std::int32_t visible) { visible_ = visible; }
  std::int32_t total() const { return total_; }

private:
  ovn::D2aTask* bar_ = nullptr;
  std::int32_t position_ = 0;
  std::int32_t visible_ = 0;
  std::int32_t total_ = 0;
};

class D2aScrollArrows {
public:
  enum State : std::int32_t { kPassive = 0, kActive = 1, kScroll = 2 };
  enum Which : std::int32_t { kUp = 0, kDown = 1 };

  D2aScrollArrows() = default;
  // Each task that exists gets state 1 and starts "active_loop".
  D2aScrollArrows(ovn::D2aTask* up, ovn::D2aTask* down);
  virtual ~D2aScrollArrows() = default;

  // An arrow whose label has ended starts it again; one in state 2 goes
  // back to 1.
  void update();
  // State 2 ("scroll_loop") for the arrow.
  void flash(std::int32_t which);
  void setState(std::int32_t which, std::int32_t state);
  // Both shown; then the up arrow hidden at position 0 and the down arrow
  // at position >= total - visible.
  void showFor(std::int32_t position, std::int32_t visible, std::int32_t total);
  void setArrowDisplay(std::int32_t which, bool display);
  void clear();

  std::int32_t state(std::int32_t which) const { return which == kUp ? upState_ : downState_; }
  ovn::D2aTask* task(std::int32_t which) const { return which == kUp ? up_ : which == kDown ? down_ : nullptr; }

private:
  ovn::D2aTask* up_ = nullptr;
  ovn::D2aTask* down_ = nullptr;
  std::int32_t upState_ = kPassive;
  std::int32_t downState_ = kPassive;
};

// 0 "in" (the layout's loop flag cleared), then 1 "loop" once "in" ends.
class D2aObjRankMark : public D2aObjPlainBase {
public:
  using D2aObjPlainBase::D2aObjPlainBase;
  const char* labelName(std::int32_t state) const override;
  // "in" ended: "loop"; "loop" ended: again.
  void update(float dt) override;
  // "t_rank" shows cell rank (0 to 4) of a strip of eight.
  void setRank(std::int32_t rank);
  // Cell 4 - rank (rank 0 to 3).
  void setRankReversed(std::int32_t rank);
};

// 0 "murasaki", 1 "grey", 2 "white", 3 "yellow", 4 "black"; replayed at
// its end.
class D2aObjDigitCounter : public D2aObjPlainBase {
public:
  using D2aObjPlainBase::D2aObjPlainBase;
  const char* labelName(std::int32_t state) const override;
  void update(float dt) override;
  // Eight digits into "t_suji_1" .. "t_suji_8": the ones and tens of d,
  // then of c, b and a.
  void setDigits(std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d);
  // "t_radian", "t_suji_7" and "t_suji_8" together.
  void setLeadVisible(bool visible);
};

// 1 "passive_loop", 2 "to_active", 3 "active_loop", 4 "active_set",
// 5 "to_passive", 6 "not_ready_loop", 7 "to_not_ready_active",
// 8 "not_ready_active_loop", 9 "to_not_ready_passive"; at a label's end 2
// and 4 go to 3, 5 to 1, 7 to 8, 9 to 6, and the label starts again.
class D2aListTagState {
public:
  D2aListTagState() = default;
  // State 1, its label started.
  explicit D2aListTagState(ovn::D2aTask* task);
  virtual ~D2aListTagState() = default;
  virtual const char* labelName(std::int32_t state) const;
  // While the task plays and its frame has reached the label's end.
  void update();
  void setState(std::int32_t state);
  std::int32_t state() const { return state_; }
  ovn::D2aTask* task() const { return task_; }

protected:
  ovn::D2aTask* task_ = nullptr;
  std::int32_t state_ = 1;
};

// D2aListTagState with 9 "to_not_ready".
class D2aListTagState2 : public D2aListTagState {
public:
  using D2aListTagState::D2aListTagState;
  explicit D2aListTagState2(ovn::D2aTask* task);
  const char* labelName(std::int32_t state) const override;
};

// 1 "in", 2 "loop", 3 "out"; 1 goes on to 2, 2 and 3 start again.
class D2aInLoopOutState {
public:
  D2aInLoopOutState() = default;
  explicit D2aInLoopOutState(ovn::D2aTask* task);
  void update();
  void setState(std::int32_t state);
  std::int32_t state() const { return state_; }

private:
  ovn::D2aTask* task_ = nullptr;
  std::int32_t state_ = 1;
};

// A layout of "m_title" and "m_sub": the subtitle set where the title ends.
class D2aTitleSubLayout {
public:
  D2aTitleSubLayout() = default;
  explicit D2aTitleSubLayout(ovn::D2aTask* task) : task_(task) {}
  // The title (first letter in style 01) into "m_title", the subtitle
  // into "m_sub"; "n_m_sub" moved to x of "m_sub" at frame 0 plus the
  // title's width; both widths kept.
  void setTexts(const char16_t* title, const char16_t* sub);
  float titleWidth() const { return titleWidth_; }
  float subWidth() const { return subWidth_; }

private:
  ovn::D2aTask* task_ = nullptr;
  float titleWidth_ = 0.0f;
  float subWidth_ = 0.0f;
};

}  // namespace vask
