/*
 * Runs a menu character icon as a frame layout, one icon picked from a list and four small state
 * machines, the marks, placed on children of the frame. Each mark walks a static label table, and
 * its update moves it from a finished one-shot label to the follow-up state. The widget's update
 * does nothing until the icon list has loaded, then advances frame, marks and selected icon; draw
 * puts the icon at the frame's hidden placeholder before the frame itself. Changing the frame
 * rebuilds the marks, as they point into its tree.
 */
#include "game/ui/d2a_common_hero_icon.h"

#include <cstdio>

#include "engine/core/name_id.h"
#include "engine/text/d2a_task.h"
#include "game/ui/d2a_tree.h"

namespace vask {
namespace {

using ovn::D2aTask;
using ovn::crc32Constant;

constexpr std::uint32_t kCommonHeroIconPlaceholder = crc32Constant("com_p_icon_chara_00");
constexpr std::uint32_t kCommonHeroIconLevelCaption = crc32Constant("m_lv_00");
constexpr std::uint32_t kLevelNumber = crc32Constant("m_lv_number_00");
constexpr std::uint32_t kBondNumber = crc32Constant("m_bondlv_number_00");
constexpr std::uint32_t kNewPart = crc32Constant("com_p_icon_new_00");
constexpr std::uint32_t kCheckBoxPart = crc32Constant("com_p_icon_checkbox_00");
constexpr std::uint32_t kFavoritePart = crc32Constant("com_p_icon_favorite_00");
constexpr std::uint32_t kFriendPart = crc32Constant("com_p_icon_friend_00");

// The objects of each visibility group, in group order; 0 ends a group.
constexpr std::uint32_t kGroups[6][3] = {{kCommonHeroIconLevelCaption, kLevelNumber, 0},
                                         {crc32Constant("t_icon_heart_00"), crc32Constant("t_icon_lv_00"), kBondNumber},
                                         {kNewPart, 0, 0},
                                         {kCheckBoxPart, 0, 0},
                                         {kFavoritePart, 0, 0},
                                         {kFriendPart, 0, 0}};

// The operands of & are promoted to int, so the result is cast back to the 8-bit flag type.
constexpr std::uint8_t without(std::uint8_t flags, std::uint8_t bits) { return static_cast<std::uint8_t>(flags & ~bits); }

void commonHeroIconRewind(D2aTask* task) {
  if (!task) return;
  task->flags_ = without(task->flags_, D2aTask::kFlagPlaying);
  task->setFrame(0.0f);
}
void hideAndRewind(D2aTask* task) {
  if (!task) return;
  task->flags_ = without(task->flags_, D2aTask::kFlagDisplay);
  commonHeroIconRewind(task);
}
// Does not check task; callers do so first. The playing flag is set explicitly because an earlier
// rewind cleared it.
void commonHeroIconShow(D2aTask* task, const char* label, bool loop) {
  task->flags_ |= D2aTask::kFlagDisplay;
  task->playLabel(label, loop, false, 1.0f, false);
  task->flags_ |= D2aTask::kFlagPlaying;
}
// Update and draw run with the enabled flag set around them: the widget,
// not the task's own flag, decides when the layout moves.
void updateEnabled(D2aTask* task, float dt) {
  if (!task) return;
  task->flags_ |= D2aTask::kFlagActive;
  task->update(dt);
  task->flags_ = without(task->flags_, D2aTask::kFlagActive);
}
void drawEnabled(D2aTask* task) {
  if (!task) return;
  task->flags_ |= D2aTask::kFlagActive;
  task->draw();
  task->flags_ = without(task->flags_, D2aTask::kFlagActive);
}

// Negative, so it cannot clash with a state number (from 1) or with 0, which means no follow-up.
constexpr std::int32_t kStopAtStart = -1;

// In these tables row i describes state i + 1, and next is such a state number, not a row index.
// Here "in" is state 1 and its next, 2, is the second row, "loop_active". Inserting or moving a
// row therefore means renumbering the next values and the states that callers pass.
constexpr D2aCommonHeroMark::StateLabel kNewStates[] = {
    {"in", false, 2}, {"loop_active", true, 0}, {"to_disable", false, 4}, {"loop_disable", true, 0},
    {"disable_to_active", false, 2}};
constexpr D2aCommonHeroMark::StateLabel kCheckBoxStates[] = {
    {"to_active", false, 5},   {"to_passive", false, 4}, {"to_disable", false, 6},        {"loop_passive", true, 0},
    {"loop_active", true, 0}, {"loop_disable", true, 0}, {"disable_to_passive", false, 4}};
constexpr D2aCommonHeroMark::StateLabel kFavoriteStates[] = {
    {"in", false, 3}, {"to_disable", false, 4}, {"loop_active", true, 0}, {"loop_disable", true, 0},
    {"disable_to_passive", false, 3}};
constexpr D2aCommonHeroMark::StateLabel kFriendStates[] = {
    {"in", false, 5},  {"out", false, kStopAtStart}, {"to_disable", false, 6}, {"disable_to_passive", false, 5},
    {"loop_active", true, 0}, {"loop_disable", true, 0}};

// Puts a mark on a child of the frame and leaves that child stopped at frame 0. The caller owns
// the mark; the task still belongs to the frame's tree. Frame must not be null.
template <typename Mark>
Mark* markOn(D2aTask* frame, std::uint32_t part) {
  D2aTask* task = frame->findChildByHash(part, 0);
  if (!task) return nullptr;
  Mark* mark = new Mark(task);
  commonHeroIconRewind(task);
  return mark;
}

}  // namespace

// Keeps the pointer to the table, not a copy, so the table must outlive the mark; stateCount must
// not exceed its rows, since find trusts it.
D2aCommonHeroMark::D2aCommonHeroMark(D2aTask* task, const StateLabel* states, std::int32_t stateCount)
    : task_(task), states_(states), stateCount_(stateCount) {
  if (task_) task_->flags_ = without(task_->flags_, D2aTask::kFlagActive);
}

// Null for 0 and for numbers beyond the table, which setState takes as a request to hide the mark.
const D2aCommonHeroMark::StateLabel* D2aCommonHeroMark::find(std::int32_t state) const {
  return state >= 1 && state <= stateCount_ ? &states_[state - 1] : nullptr;
}

void D2aCommonHeroMark::setState(std::int32_t state) {
  if (!task_) return;
  state_ = state;
  if (const StateLabel* entry = find(state)) {
    commonHeroIconShow(task_, entry->label, entry->loop);
  } else {
    hideAndRewind(task_);
  }
}

// A state that is no longer current counts as done, so waiting on a one-shot works across the
// automatic change: once the new badge goes from 1 ("in") to 2, isStateDone(1) is true.
bool D2aCommonHeroMark::isStateDone(std::int32_t state) const {
  const StateLabel* entry = find(state);
  if (!task_ || !entry || state != state_) return true;
  return !(task_->isPlayingLabel(entry->label) && !task_->isAnimeEnd());
}

void D2aCommonHeroMark::update(float dt) {
  if (!task_) return;
  const StateLabel* entry = find(state_);
  // The change of state comes before the task's update, so the new label already receives this
  // frame's dt.
  if (entry && !entry->loop && task_->isPlayingLabel(entry->label) && task_->isAnimeEnd()) {
    if (entry->next == kStopAtStart) {
      // Just the playback is reset: state_ keeps its number and the display flag is left alone.
      commonHeroIconRewind(task_);
    } else if (entry->next > 0) {
      setState(entry->next);
    }
  }
  updateEnabled(task_, dt);
}

void D2aCommonHeroMark::draw() { drawEnabled(task_); }

// The counts passed here must match the rows of the tables above.
D2aCommonHeroNewIcon::D2aCommonHeroNewIcon(D2aTask* task) : D2aCommonHeroMark(task, kNewStates, 5) {}
D2aCommonHeroCheckBox::D2aCommonHeroCheckBox(D2aTask* task) : D2aCommonHeroMark(task, kCheckBoxStates, 7) {}
D2aCommonHeroFavorite::D2aCommonHeroFavorite(D2aTask* task) : D2aCommonHeroMark(task, kFavoriteStates, 5) {}
D2aCommonHeroFriend::D2aCommonHeroFriend(D2aTask* task) : D2aCommonHeroMark(task, kFriendStates, 6) {}

D2aCommonHeroIcon::D2aCommonHeroIcon(D2aTask* frame) : ownsList_(true), frame_(frame) {
  list_ = new D2aHeroIconList();
  setUpMarks();
}

D2aCommonHeroIcon::D2aCommonHeroIcon(D2aTask* frame, std::int32_t kind) : ownsList_(true), frame_(frame) {
  list_ = new D2aHeroIconList(kind);
  setUpMarks();
  setState(kind);
}

// ownsList_ stays false, so the destructor leaves the list alone and setState does not hide the
// previously selected icon, which another user of the list may be showing.
D2aCommonHeroIcon::D2aCommonHeroIcon(D2aTask* frame, D2aHeroIconList* sharedList)
    : frame_(frame), list_(sharedList) {
  setUpMarks();
}

D2aCommonHeroIcon::~D2aCommonHeroIcon() {
  if (ownsList_) delete list_;
  deleteMarks();
}

// Frees the mark objects without touching their tasks, so it does not need the old frame to exist.
// The pointers are nulled because setUpMarks can return before making new marks, and update and
// draw test them.
void D2aCommonHeroIcon::deleteMarks() {
  delete newBadge_;
  delete checkBox_;
  delete favorite_;
  delete friend_;
  newBadge_ = nullptr;
  checkBox_ = nullptr;
  favorite_ = nullptr;
  friend_ = nullptr;
}

// The icon list and a stored layer and depth are kept; the latter reach the new frame at the next
// update.
void D2aCommonHeroIcon::reset(D2aTask* frame) {
  frame_ = frame;
  selectedKind_ = -1;
  setUpMarks();
}

void D2aCommonHeroIcon::setUpMarks() {
  for (bool& flag : visible_) flag = false;
  deleteMarks();
  if (!frame_) return;
  hideAndRewind(frame_);
  frame_->flags_ = without(frame_->flags_, D2aTask::kFlagActive);
  // The placeholder itself stays invisible; draw uses it to place the selected icon.
  frame_->setObjectVisibleByHash(kCommonHeroIconPlaceholder, false, 0);
  newBadge_ = markOn<D2aCommonHeroNewIcon>(frame_, kNewPart);
  checkBox_ = markOn<D2aCommonHeroCheckBox>(frame_, kCheckBoxPart);
  favorite_ = markOn<D2aCommonHeroFavorite>(frame_, kFavoritePart);
  friend_ = markOn<D2aCommonHeroFriend>(frame_, kFriendPart);
  hideMarks();
}

bool D2aCommonHeroIcon::isLoaded() { return !list_ || list_->updateLoading(); }

// Looked up afresh on each call and null when nothing matches, so callers test the result.
D2aHeroIcon* D2aCommonHeroIcon::selectedIcon() const { return list_ ? list_->findByKind(selectedKind_) : nullptr; }

void D2aCommonHeroIcon::update(float dt) {
  if (list_ && !list_->updateLoading()) return;
  // The pending flag is not cleared, so an icon selected later gets the layer and depth too.
  if (layerPending_) applyLayerAndDepth(layerIndex_, depth_);
  if (frame_) {
    if (frameState_ == kPlayingIn && frame_->isPlayingLabel("in") && frame_->isAnimeEnd()) {
      commonHeroIconShow(frame_, "loop", true);
      frameState_ = kLooping;
    }
    updateEnabled(frame_, dt);
  }
  D2aCommonHeroMark* marks[] = {newBadge_, checkBox_, favorite_, friend_};
  for (D2aCommonHeroMark* mark : marks) {
    if (mark) mark->update(dt);
  }
  if (D2aHeroIcon* icon = selectedIcon()) icon->update(dt);
}

void D2aCommonHeroIcon::draw() {
  if (frame_) {
    D2aHeroIcon* icon = selectedIcon();
    const ovn::D2aCommon* placeholder = frame_->data().findObjectByHash(kCommonHeroIconPlaceholder);
    if (icon && placeholder) icon->drawAt(placeholder);
  }
  drawEnabled(frame_);
  D2aCommonHeroMark* marks[] = {newBadge_, checkBox_, favorite_, friend_};
  for (D2aCommonHeroMark* mark : marks) {
    if (mark) mark->draw();
  }
}

// An unknown kind returns before anything changes, so the old icon stays selected and shown. The
// comparison of old and icon keeps a repeated selection of the same kind from hiding the icon just
// displayed.
void D2aCommonHeroIcon::setState(std::int32_t kind) {
  D2aHeroIcon* old = selectedIcon();
  D2aHeroIcon* icon = list_ ? list_->findByKind(kind) : nullptr;
  if (!icon) return;
  selectedKind_ = kind;
  icon->setDisplay(true);
  if (kind == -1) hideMarks();
  if (ownsList_ && old && old != icon) old->setDisplay(false);
}

// The icon gets the command even without a frame. The frame knows three cases: kReset hides it,
// kIn plays its entrance, and other commands loop. kIn with keepIcon also goes straight to the
// loop.
void D2aCommonHeroIcon::setIcon(std::int32_t command, std::int32_t look, bool keepIcon, bool keepPattern) {
  if (D2aHeroIcon* icon = selectedIcon()) icon->setIcon(command, look, keepIcon, keepPattern);
  if (!frame_) return;
  if (command == D2aHeroIcon::kReset) {
    frameState_ = kHidden;
    hideAndRewind(frame_);
  } else if (command == D2aHeroIcon::kIn && !keepIcon) {
    commonHeroIconShow(frame_, "in", false);
    frameState_ = kPlayingIn;
  } else {
    commonHeroIconShow(frame_, "loop", true);
    frameState_ = kLooping;
  }
}

// Without a selected icon this reports done, so a caller waiting for the animation is not held up.
bool D2aCommonHeroIcon::isIconStateDone(std::int32_t state) const {
  const D2aHeroIcon* icon = selectedIcon();
  return !icon || icon->isIconStateDone(state);
}

bool D2aCommonHeroIcon::isPatternDone(std::int32_t state) const {
  const D2aHeroIcon* icon = selectedIcon();
  return !icon || icon->isPatternDone(state);
}

void D2aCommonHeroIcon::setSelectedIconDisplay(bool on) {
  if (D2aHeroIcon* icon = selectedIcon()) icon->setDisplay(on);
}

// The group indexes kGroups and visible_ unchecked, so the order of the Group enum and of the
// table must agree. Without a frame the flag is not remembered either.
void D2aCommonHeroIcon::setGroupVisible(std::int32_t group, bool on, bool remember) {
  if (!frame_) return;
  for (std::uint32_t object : kGroups[group]) {
    if (object) frame_->setObjectVisibleByHash(object, on, 0);
  }
  if (remember) visible_[group] = on;
}

// Passes remember as false, so hiding does not lose the flags. With level remembered as on and new
// as off, showMarks(false) hides both and showMarks(true) brings back the level alone.
void D2aCommonHeroIcon::showMarks(bool on) {
  for (std::int32_t g = 0; g < kGroupCount; ++g) setGroupVisible(g, on && visible_[g], false);
  setSelectedIconDisplay(on);
}

void D2aCommonHeroIcon::hideMarks() {
  for (std::int32_t g = 0; g < kGroupCount; ++g) setGroupVisible(g, false, false);
}

void D2aCommonHeroIcon::setLevelVisible(bool on, bool remember) { setGroupVisible(kLevel, on, remember); }
void D2aCommonHeroIcon::setBondLevelVisible(bool on, bool remember) { setGroupVisible(kBondLevel, on, remember); }
void D2aCommonHeroIcon::setNewVisible(bool on, bool remember) { setGroupVisible(kNew, on, remember); }
void D2aCommonHeroIcon::setCheckBoxVisible(bool on, bool remember) { setGroupVisible(kCheckBox, on, remember); }
void D2aCommonHeroIcon::setFavoriteVisible(bool on, bool remember) { setGroupVisible(kFavorite, on, remember); }
void D2aCommonHeroIcon::setFriendVisible(bool on, bool remember) { setGroupVisible(kFriend, on, remember); }

void D2aCommonHeroIcon::setLevelText(const char16_t* text) {
  if (!frame_) return;
  char16_t buffer[64] = {};
  if (text) {
    // Copies at most 63 units; the zeroed last element ends the string. Null text leaves the
    // buffer empty and so clears the caption.
    for (int i = 0; i < 63 && text[i]; ++i) buffer[i] = text[i];
  }
  frame_->setTextByHash(kCommonHeroIconLevelCaption, buffer);
}

void D2aCommonHeroIcon::setNumber(std::uint32_t object, std::int32_t n) {
  if (!frame_) return;
  char narrow[64];
  // Pads to two characters: 7 becomes " 7", 12 stays "12" and 123 takes three. Digits, space and
  // minus are ASCII, so widening each char below is enough.
  std::snprintf(narrow, sizeof(narrow), "%2d", n);
  char16_t wide[64] = {};
  for (int i = 0; i < 63 && narrow[i]; ++i) wide[i] = static_cast<char16_t>(narrow[i]);
  frame_->setTextByHash(object, wide);
}

void D2aCommonHeroIcon::setLevelNumber(std::int32_t n) { setNumber(kLevelNumber, n); }
void D2aCommonHeroIcon::setNumberText(std::int32_t n) { setNumber(kBondNumber, n); }

// Stores the values only; update applies them once the list has loaded, whereas applyLayerAndDepth
// acts at once.
void D2aCommonHeroIcon::setLayerAndDepth(std::int32_t layerIndex, float depth) {
  layerIndex_ = layerIndex;
  depth_ = depth;
  layerPending_ = true;
}

void D2aCommonHeroIcon::applyLayerAndDepth(std::int32_t layerIndex, float depth) {
  setD2aTreeLayerAndDepth(frame_, layerIndex, depth);
  if (D2aHeroIcon* icon = selectedIcon()) setD2aTreeLayerAndDepth(icon->task(), layerIndex, depth);
}

// The state is stored even without a frame, and a value other than kPlayingIn or kLooping hides
// the frame.
void D2aCommonHeroIcon::setFrameState(std::int32_t state) {
  frameState_ = state;
  if (!frame_) return;
  if (state == kPlayingIn) {
    commonHeroIconShow(frame_, "in", false);
  } else if (state == kLooping) {
    commonHeroIconShow(frame_, "loop", true);
  } else {
    hideAndRewind(frame_);
  }
}

// Leaves frameState_ as it was, unlike setFrameState(kHidden).
void D2aCommonHeroIcon::hideFrame() { hideAndRewind(frame_); }

}  // namespace vask
