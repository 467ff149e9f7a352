/*
 * Drives the animated parts of list screens by playing named labels on D2aTask objects or by
 * setting their frames, positions and textures. The state classes share one pattern: a state is
 * recorded and its label started, and update, which has to be called repeatedly, learns from
 * labelEnded that the label has run out and starts the next one or the same one again. The scroll
 * bar differs: its task is stopped, and the frame stands for the position in the list.
 */
#include "game/ui/list_scroll_bar.h"

#include <cstdio>

#include "engine/core/name_id.h"
#include "engine/core/simple_string_wide.h"
#include "engine/text/d2a_task.h"
#include "game/ui/d2a_list_items.h"
#include "game/ui/d2a_list_scroll_base.h"
#include "game/ui/d2a_tree.h"
#include "game/ui/ui_layout_utility.h"

namespace vask {
namespace {

const std::uint32_t kListScrollBarAllId = ovn::crc32String("n_all");
const std::uint32_t kHandleId = ovn::crc32String("n_handle_anim");
const std::uint32_t kRankId = ovn::crc32String("t_rank");
const std::uint32_t kTitleId = ovn::crc32String("m_title");
const std::uint32_t kSubId = ovn::crc32String("m_sub");
const std::uint32_t kSubNodeId = ovn::crc32String("n_m_sub");

constexpr float kBarFrames = 100.0f;

void setDisplayFlag(ovn::D2aTask* task, bool display) {
  if (!task) return;
  if (display) {
    task->flags_ |= ovn::D2aTask::kFlagDisplay;
  } else {
    task->flags_ &= static_cast<std::uint8_t>(~ovn::D2aTask::kFlagDisplay);
  }
}

// The task must not be null. Clearing the playing flag also keeps labelEnded false for a task
// parked this way.
void stopAt(ovn::D2aTask* task, float frame) {
  task->flags_ &= static_cast<std::uint8_t>(~ovn::D2aTask::kFlagPlaying);
  task->setFrame(frame);
}

bool listScrollBarIsPlaying(const ovn::D2aTask* task) {
  return task && (task->flags_ & ovn::D2aTask::kFlagPlaying) != 0;
}

// The label from its start, playing.
void listScrollBarStart(ovn::D2aTask* task, const char* label) {
  if (!task) return;
  task->playLabel(label, false, false, 1.0f, true);
  // labelEnded answers true only while this flag is set, so a start after stopAt has to set it
  // again.
  task->flags_ |= ovn::D2aTask::kFlagPlaying;
}

// The current label has run to its end. The frame stops on the end of a
// label that does not loop, so reaching the end is its end.
bool labelEnded(const ovn::D2aTask* task, const char* label) {
  return listScrollBarIsPlaying(task) && isD2aLabelEndReached(task, label);
}

const char* arrowLabel(std::int32_t state) {
  switch (state) {
    case D2aScrollArrows::kPassive:
      return "passive_loop";
    case D2aScrollArrows::kActive:
      return "active_loop";
    case D2aScrollArrows::kScroll:
      return "scroll_loop";
    default:
      return "";
  }
}

}  // namespace

// ---- ListScrollBar ----

void ListScrollBar::setPosition(std::int32_t position, std::int32_t total) {
  if (!bar_) return;
  // Leaving early avoids a division by zero; total_ and position_ keep their former values.
  if (total <= 0) {
    stopAt(bar_, 0.0f);
    setDisplayFlag(bar_, false);
    return;
  }
  total_ = total;
  position_ = position;
  // With position 5, total 20 and visible_ 8 the frame is 25, the bar is shown because 12 entries
  // lie outside the view, and the handle gets 8 / 20 = 0.4.
  stopAt(bar_, static_cast<float>(position) / static_cast<float>(total) * kBarFrames);
  setDisplayFlag(bar_, total - visible_ > 0);
  bar_->setObjectPosByHash(kHandleId, static_cast<float>(visible_) / static_cast<float>(total), 3, 0);
}

void ListScrollBar::setSize(float offset, float lengthScale) {
  if (!bar_) return;
  bar_->setObjectPosByHash(kListScrollBarAllId, -offset, 0, 0);
  bar_->setObjectPosByHash(kListScrollBarAllId, lengthScale, 3, 0);
}

void ListScrollBar::setDisplay(bool display) { setDisplayFlag(bar_, display); }

// ---- D2aScrollArrows ----

D2aScrollArrows::D2aScrollArrows(ovn::D2aTask* up, ovn::D2aTask* down) : up_(up), down_(down) {
  if (up_) setState(kUp, kActive);
  if (down_) setState(kDown, kActive);
}

void D2aScrollArrows::update() {
  for (std::int32_t which : {kUp, kDown}) {
    ovn::D2aTask* arrow = task(which);
    const std::int32_t current = state(which);
    if (!labelEnded(arrow, arrowLabel(current))) continue;
    listScrollBarStart(arrow, arrowLabel(current));
    // A flash lasts for one run of its label: setState replaces the scroll_loop just restarted
    // with active_loop.
    if (current == kScroll) setState(which, kActive);
  }
}

void D2aScrollArrows::flash(std::int32_t which) { setState(which, kScroll); }

void D2aScrollArrows::setState(std::int32_t which, std::int32_t state) {
  if (which == kUp) {
    upState_ = state;
  } else if (which == kDown) {
    downState_ = state;
  } else {
    return;
  }
  listScrollBarStart(task(which), arrowLabel(state));
}

void D2aScrollArrows::showFor(std::int32_t position, std::int32_t visible, std::int32_t total) {
  // Both are shown first so that an arrow hidden at an earlier position comes back. With 20
  // entries and 8 visible the down arrow goes at position 12; a list that fits hides both at
  // position 0.
  setArrowDisplay(kUp, true);
  setArrowDisplay(kDown, true);
  if (position == 0) setArrowDisplay(kUp, false);
  if (position >= total - visible) setArrowDisplay(kDown, false);
}

void D2aScrollArrows::setArrowDisplay(std::int32_t which, bool display) { setDisplayFlag(task(which), display); }

void D2aScrollArrows::clear() {
  up_ = nullptr;
  down_ = nullptr;
}

// ---- D2aObjRankMark ----

const char* D2aObjRankMark::labelName(std::int32_t state) const {
  return state == 0 ? "in" : state == 1 ? "loop" : "";
}

void D2aObjRankMark::update(float) {
  if (state_ != 0 && state_ != 1) return;
  // The entry label runs into the loop, and the loop into itself, so both cases ask for state 1.
  if (labelEnded(task_, labelName(state_))) playState(1);
}

void D2aObjRankMark::setRank(std::int32_t rank) {
  if (!task_ || rank < 0 || rank > 4) return;
  // Each rank is an eighth of the texture's width: rank 2 takes u 0.25 to 0.375. A rank outside 0
  // to 4 has left before this and keeps the old picture.
  const float uv[4] = {static_cast<float>(rank) * 0.125f, 0.0f, static_cast<float>(rank + 1) * 0.125f, 1.0f};
  task_->setTextureUvByHash(kRankId, uv, 0);
}

void D2aObjRankMark::setRankReversed(std::int32_t rank) {
  // Rank 0 shows picture 4 and rank 3 picture 1; picture 0 cannot be reached this way.
  if (rank >= 0 && rank <= 3) setRank(4 - rank);
}

// ---- D2aObjDigitCounter ----

const char* D2aObjDigitCounter::labelName(std::int32_t state) const {
  static constexpr const char* kLabels[] = {"murasaki", "grey", "white", "yellow", "black"};
  return state >= 0 && state <= 4 ? kLabels[state] : "";
}

void D2aObjDigitCounter::update(float) {
  if (state_ >= 0 && state_ <= 4 && labelEnded(task_, labelName(state_))) playState(state_);
}

void D2aObjDigitCounter::setDigits(std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d) {
  if (!task_) return;
  // The order is turned round because the objects are numbered from the last argument: d fills
  // t_suji_1 and t_suji_2, a fills t_suji_7 and t_suji_8.
  const std::int32_t values[4] = {d, c, b, a};
  for (std::int32_t pair = 0; pair < 4; ++pair) {
    const std::int32_t value = values[pair] < 0 ? -values[pair] : values[pair];
    // Units first, then tens, so 47 puts 7 on the odd-numbered object and 4 on the even one;
    // hundreds are dropped and 123 shows as 23.
    const std::int32_t digits[2] = {value % 10, value / 10 % 10};
    for (std::int32_t k = 0; k < 2; ++k) {
      char name[16];
      std::snprintf(name, sizeof(name), "t_suji_%d", pair * 2 + k + 1);
      float uv[4];
      getDigitUvRect(uv, digits[k]);
      task_->setTextureUvByHash(ovn::crc32String(name), uv, 0);
    }
  }
}

void D2aObjDigitCounter::setLeadVisible(bool visible) {
  if (!task_) return;
  // Objects 7 and 8 hold the digits of the first argument of setDigits, so that whole pair is
  // hidden or shown together with t_radian.
  for (const char* name : {"t_radian", "t_suji_7", "t_suji_8"}) task_->setObjectVisible(name, visible);
}

// ---- D2aListTagState, D2aListTagState2 ----

D2aListTagState::D2aListTagState(ovn::D2aTask* task) : task_(task) { listScrollBarStart(task_, labelName(state_)); }

const char* D2aListTagState::labelName(std::int32_t state) const {
  static constexpr const char* kLabels[] = {"",
                                            "passive_loop",
                                            "to_active",
                                            "active_loop",
                                            "active_set",
                                            "to_passive",
                                            "not_ready_loop",
                                            "to_not_ready_active",
                                            "not_ready_active_loop",
                                            "to_not_ready_passive"};
  return state >= 1 && state <= 9 ? kLabels[state] : "";
}

void D2aListTagState::setState(std::int32_t state) {
  state_ = state;
  listScrollBarStart(task_, labelName(state));
}

void D2aListTagState::update() {
  if (!labelEnded(task_, labelName(state_))) return;
  // The passing labels lead to a resting one: 2 and 4 to 3, 5 to 1, 7 to 8, 9 to 6. A resting
  // state stays and its label starts again.
  switch (state_) {
    case 2:
    case 4:
      state_ = 3;
      break;
    case 5:
      state_ = 1;
      break;
    case 7:
      state_ = 8;
      break;
    case 9:
      state_ = 6;
      break;
    default:
      break;
  }
  listScrollBarStart(task_, labelName(state_));
}

D2aListTagState2::D2aListTagState2(ovn::D2aTask* task) : D2aListTagState(task) {}

const char* D2aListTagState2::labelName(std::int32_t state) const {
  return state == 9 ? "to_not_ready" : D2aListTagState::labelName(state);
}

// ---- D2aInLoopOutState ----

D2aInLoopOutState::D2aInLoopOutState(ovn::D2aTask* task) : task_(task) { setState(1); }

void D2aInLoopOutState::setState(std::int32_t state) {
  state_ = state;
  listScrollBarStart(task_, state == 1 ? "in" : state == 2 ? "loop" : state == 3 ? "out" : "");
}

void D2aInLoopOutState::update() {
  const char* label = state_ == 1 ? "in" : state_ == 2 ? "loop" : state_ == 3 ? "out" : "";
  if (!labelEnded(task_, label)) return;
  // Only 1 moves on by itself; 3 has to be set from outside, and its label is started again like
  // that of 2.
  setState(state_ == 1 ? 2 : state_);
}

// ---- D2aTitleSubLayout ----

void D2aTitleSubLayout::setTexts(const char16_t* title, const char16_t* sub) {
  if (!task_) return;
  ovn::SimpleStringWide titleText(title);
  makeFirstLetterTitle(titleText);
  task_->setTextByHash(kTitleId, titleText.c_str());
  task_->setTextByHash(kSubId, sub ? sub : u"");
  // The style tags of the first letter take no room.
  titleWidth_ = measureD2aTextWidth(task_, kTitleId, title ? title : u"");
  subWidth_ = measureD2aTextWidth(task_, kSubId, sub ? sub : u"");
  // Needs titleWidth_ from above: with a key of 30 and a title 120 wide the sub node goes to 150,
  // so a longer title pushes the sub text along.
  task_->setObjectPosByHash(kSubNodeId, d2aPosKey(task_, kSubId, 0) + titleWidth_, 0, 0);
}

}  // namespace vask
