/*
 * Drives a stage button made of one layout, whose children are wrapped in part objects with
 * animations of their own. The constructor binds the parts and leaves the button passive;
 * afterwards setState plays the button and cursor parts together. The layout is kept inactive
 * between calls, and update and draw switch it on only while they run. A child missing from the
 * layout leaves its part null, which the code allows for throughout. The parts and icons are
 * destroyed with the button, the layout is not.
 */
#include "game/ui/d2a_stage_button.h"

#include "engine/core/name_id.h"
#include "engine/core/simple_string_wide.h"
#include "engine/core/tagged_object.h"
#include "engine/text/d2a_task.h"
#include "engine/text/text_database_system.h"
#include "game/ui/d2a_common_hero_icon.h"

namespace vask {
namespace {

using ovn::D2aTask;

const std::uint32_t kStageButtonIconFrame = ovn::crc32String("com_g_icon_chara_00");
const std::uint32_t kCompleteFrame = ovn::crc32String("com_p_icon_complete_frame_00");
const std::uint32_t kNewMark = ovn::crc32String("com_p_icon_new_00");
const std::uint32_t kCursorGroup = ovn::crc32String("com_g_cursor_00");
const std::uint32_t kStageButtonCursor = ovn::crc32String("com_p_cursor_00");
const std::uint32_t kStageButtonLevelCaption = ovn::crc32String("m_lv_00");
const std::uint32_t kBossCaption = ovn::crc32String("m_boss_00");
const std::uint32_t kStageButtonTitle = ovn::crc32String("m_stage_title_00");
const std::uint32_t kRecord = ovn::crc32String("m_number_rec_00");
const std::uint32_t kStageNumber = ovn::crc32String("m_stage_no_00");
const std::uint32_t kStageButtonBackground = ovn::crc32String("t_bg_00");
const std::uint32_t kActiveFace = ovn::crc32String("t_active_00");
const std::uint32_t kStageButtonFlash = ovn::crc32String("t_flash_00");

template <class T>
T* createPart(const char* tag, D2aTask* task) {
  // No object is made for a missing child, so a null part means the layout lacks it or the
  // creation failed.
  return task ? ovn::memory::createTagged<T>(tag, ovn::memory::getHeap(0), task) : nullptr;
}

void setActive(D2aTask* task, bool on) {
  if (!task) return;
  task->flags_ = on ? (task->flags_ | D2aTask::kFlagActive) : (task->flags_ & ~D2aTask::kFlagActive);
}

template <class Part>
void updatePart(Part* part, float dt) {
  if (part) part->update(dt);
}

template <class Part>
void playPart(Part* part, std::int32_t state) {
  if (part) part->setState(state, false, true);
}

}  // namespace

D2aStageButton::D2aStageButton(ovn::D2aTask* task) : task_(task) {
  // Without a layout no part is made, and the methods that would touch the layout return early.
  if (!task_) return;
  task_->flags_ &= ~D2aTask::kFlagPlaying;
  task_->setFrame(0.0f);
  // This part wraps the root layout itself, not a child, so its states animate the whole button.
  button_ = createPart<D2aObjActivePassiveDisableButton>("D2aObjActivePassiveDisableButton", task_);
  for (std::int32_t i = 0; i < kIconSlots; ++i) {
    // Slots run against the order of the children: with 3 slots, say, slots 0, 1 and 2 bind
    // occurrences 2, 1 and 0.
    D2aTask* frame = task_->findChildByHash(kStageButtonIconFrame, kIconSlots - 1 - i);
    if (!frame) continue;
    D2aCommonHeroIcon* icon = ovn::memory::createTagged<D2aCommonHeroIcon>("D2aDetailHeroIcon",
                                                                           ovn::memory::getHeap(0), frame);
    icons_[i] = icon;
    if (!icon) continue;
    // The icon starts hidden and without its extra marks; setIconCount, setIconState or
    // showKnownIcons shows it later.
    icon->setSelectedIconDisplay(false);
    icon->setBondLevelVisible(false, true);
    icon->setCheckBoxVisible(false, true);
    icon->setFavoriteVisible(false, true);
    icon->setNewVisible(false, true);
    icon->setLevelVisible(false, true);
    icon->setIcon(2, 1, false, false);
  }
  // Without the text database both captions stay as the layout has them.
  if (const ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::instance()) {
    ovn::SimpleStringWide text;
    texts->getString(ovn::crc32String("SYS_COMMON_index_rec_lv"), text, false);
    setText(kStageButtonLevelCaption, text.empty() ? u"" : text.c_str());
    texts->getString(ovn::crc32String("SYS_COMMON_index_boss"), text, false);
    setText(kBossCaption, text.empty() ? u"" : text.c_str());
  }
  completeFrame_ = createPart<D2aObjInActivePassiveOut>("D2aObjInActivePassiveOut",
                                                        task_->findChildByHash(kCompleteFrame, 0));
  newMark_ = createPart<D2aObjInActivePassiveOut>("D2aObjInActivePassiveOut", task_->findChildByHash(kNewMark, 0));
  if (completeFrame_) {
    // Hidden but already in a defined state; showCompleteFrame later shows it and plays state 0.
    completeFrame_->setDisplay(false);
    completeFrame_->setState(2, false, true);
  }
  if (newMark_) {
    newMark_->setDisplay(false);
    newMark_->setStateFormatted(2, false);
  }
  D2aTask* group = task_->findChildByHash(kCursorGroup, 0);
  cursorGroup_ = createPart<D2aObjSimpleInOut>("D2aObjSimpleInOut", group);
  // The cursor is looked up inside its group, so without the group there is no cursor either.
  cursor_ = createPart<D2aObjActiveDisable>("D2aObjActiveDisable",
                                            group ? group->findChildByHash(kStageButtonCursor, 0) : nullptr);
  if (cursor_) {
    cursor_->setState(0, false, true);
    cursor_->setDisplay(false);
  }
  setActive(task_, false);
  // Comes last because it plays on the parts made above.
  setState(kPassiveAtOnce);
}

D2aStageButton::~D2aStageButton() {
  ovn::memory::destroyTagged(button_);
  for (D2aCommonHeroIcon*& icon : icons_) ovn::memory::destroyTagged(icon);
  ovn::memory::destroyTagged(completeFrame_);
  ovn::memory::destroyTagged(newMark_);
  ovn::memory::destroyTagged(cursorGroup_);
  ovn::memory::destroyTagged(cursor_);
}

D2aCommonHeroIcon* D2aStageButton::icon(std::int32_t slot) const {
  // Any slot out of range gives null, which setIconState relies on instead of checking the range
  // itself.
  return slot >= 0 && slot < kIconSlots ? icons_[slot] : nullptr;
}

bool D2aStageButton::isLoaded() {
  bool loaded = true;
  for (D2aCommonHeroIcon* icon : icons_) {
    // No early return: every icon is asked on each call, even after one has said no, and hidden
    // slots count too.
    if (icon && !icon->isLoaded()) loaded = false;
  }
  return loaded;
}

void D2aStageButton::update(float dt) {
  if (!task_) return;
  setActive(task_, true);
  D2aTask* cursorTask = cursor_ ? cursor_->task() : nullptr;
  D2aTask* completeTask = completeFrame_ ? completeFrame_->task() : nullptr;
  // The cursor and the complete frame are inactive while the whole layout updates, then active
  // again for their own part's update below, so that they do not advance twice in one frame.
  setActive(cursorTask, false);
  setActive(completeTask, false);
  task_->update(dt);
  setActive(cursorTask, true);
  setActive(completeTask, true);
  updatePart(button_, dt);
  updatePart(completeFrame_, dt);
  updatePart(newMark_, dt);
  updatePart(cursorGroup_, dt);
  updatePart(cursor_, dt);
  for (std::int32_t i = 0; i < shownIcons(); ++i) updatePart(icons_[i], dt);
  setActive(task_, false);
}

void D2aStageButton::draw() {
  // A hidden button is left before the active flag is touched. update has no such test, so its
  // animations run on while it is hidden.
  if (!task_ || !(task_->flags_ & D2aTask::kFlagDisplay)) return;
  setActive(task_, true);
  task_->draw();
  for (std::int32_t i = 0; i < shownIcons(); ++i) {
    if (icons_[i]) icons_[i]->draw();
  }
  setActive(task_, false);
}

void D2aStageButton::setState(std::int32_t state) {
  // Keeps a caller that repeats the same state from restarting the animations. A pressed button
  // passes this test for both states, as state_ is then kPressed.
  if ((state == kActive || state == kPassive) && state == state_) return;
  switch (state) {
    case kActive:
      playPart(cursorGroup_, D2aObjSimpleInOut::kIn);
      playPart(cursor_, 3);
      playPart(button_, D2aObjActivePassiveDisableButton::kToActive);
      state_ = kActive;
      break;
    case kPassive:
      playPart(cursorGroup_, D2aObjSimpleInOut::kOut);
      playPart(cursor_, 1);
      playPart(button_, D2aObjActivePassiveDisableButton::kToPassive);
      state_ = kPassive;
      break;
    case kPassiveAtOnce:
      playPart(cursorGroup_, D2aObjSimpleInOut::kIn);
      // Started and stopped in the same call, so the group's opening animation is held before any
      // update can advance it.
      if (cursorGroup_) cursorGroup_->stop();
      playPart(button_, D2aObjActivePassiveDisableButton::kLoopPassive);
      // Stored as kPassive, so a following setState(kPassive) is ignored and plays no closing
      // animation.
      state_ = kPassive;
      break;
    case kPressed:
      // Only the button part plays; the cursor stays as it was.
      playPart(button_, D2aObjActivePassiveDisableButton::kPressDown);
      state_ = kPressed;
      break;
    default:
      // Other values are just remembered, with no animation.
      state_ = state;
      break;
  }
}

void D2aStageButton::setIconState(std::int32_t hero, std::int32_t slot) {
  D2aCommonHeroIcon* target = icon(slot);
  if (!target) return;
  target->setState(hero);
  // Shown whatever the count is; the next setIconCount decides again by slot.
  target->setSelectedIconDisplay(true);
  target->setIcon(2, 1, false, false);
}

void D2aStageButton::setIconCount(std::int32_t count) {
  iconCount_ = count;
  // The base widths already hold one icon, so only further ones add: 3 icons add 2 x kIconWidth, 0
  // or 1 add nothing.
  const float extra = count >= 2 ? static_cast<float>(count - 1) * kIconWidth : 0.0f;
  if (task_) {
    task_->setObjectPosByHash(kStageButtonBackground, extra + kBackgroundWidth, 2, 0);
    // Moving x by half the added width keeps the left edge in place: 100 wider and 50 to the right
    // grows only the right side. Both values are absolute, so repeated calls do not add up.
    task_->setObjectPosByHash(kStageButtonBackground, extra / 2.0f, 0, 0);
    for (std::uint32_t id : {kActiveFace, kStageButtonFlash}) {
      task_->setObjectPosByHash(id, extra + kActiveWidth, 2, 0);
      task_->setObjectPosByHash(id, extra / 2.0f, 0, 0);
    }
  }
  // Goes through all slots, not just the shown ones, so that a smaller count hides icons an
  // earlier one had shown.
  for (std::int32_t i = 0; i < kIconSlots; ++i) {
    if (icons_[i]) icons_[i]->setSelectedIconDisplay(i < count);
  }
}

void D2aStageButton::showKnownIcons() {
  for (std::int32_t i = 0; i < shownIcons(); ++i) {
    if (!icons_[i]) continue;
    icons_[i]->setSelectedIconDisplay(true);
    icons_[i]->setIcon(2, 1, false, false);
  }
}

void D2aStageButton::showUnknownIcons() {
  for (std::int32_t i = 0; i < shownIcons(); ++i) {
    // Picks icon 3 where showKnownIcons picks 1, and leaves the display switch alone.
    if (icons_[i]) icons_[i]->setIcon(2, 3, false, false);
  }
}

void D2aStageButton::setText(std::uint32_t object, const char16_t* text) {
  if (!task_) return;
  char16_t buffer[kTextUnits] = {};
  // Stops one unit short of the zero-filled buffer, so the copy is always terminated and longer
  // text is cut. A null text leaves the buffer empty and so clears the object.
  for (std::int32_t i = 0; text && i < kTextUnits - 1 && text[i]; ++i) buffer[i] = text[i];
  task_->setTextByHash(object, buffer);
}

void D2aStageButton::setTitle(const char16_t* text) { setText(kStageButtonTitle, text); }
void D2aStageButton::setRecordNumber(const char16_t* text) { setText(kRecord, text); }
void D2aStageButton::setStageNumber(const char16_t* text) { setText(kStageNumber, text); }

void D2aStageButton::setVisible(bool visible) {
  if (!task_) return;
  task_->flags_ = visible ? (task_->flags_ | D2aTask::kFlagDisplay) : (task_->flags_ & ~D2aTask::kFlagDisplay);
}

void D2aStageButton::showCompleteFrame() {
  if (!completeFrame_) return;
  completeFrame_->setDisplay(true);
  completeFrame_->setState(0, false, true);
}

bool D2aStageButton::isPressFinished() const {
  // Without a button part no press can be running, so a caller waiting for the end is let through.
  if (!button_) return true;
  // The press has two halves, down and up, and is over only when the part is in neither.
  return !button_->isState(D2aObjActivePassiveDisableButton::kPressDown) &&
         !button_->isState(D2aObjActivePassiveDisableButton::kPressUp);
}

}  // namespace vask
