/*
 * Animates icons built from several parts on one layout. The base class owns the equip and new
 * marks; each derived icon adds a frame on the layout itself and one part on a child layout, and
 * its update, setDisplay and stop run the base's version before its own parts. setIconState turns
 * one kind number into a state for each part, while the picture setters choose a sheet cell or
 * skill icon and mostly remember the last choice to skip repeated work.
 */
#include "game/ui/d2a_obj_icons.h"

#include <cstdio>

#include "engine/core/name_id.h"
#include "engine/text/d2a_task.h"
#include "engine/text/text_database_system.h"
#include "game/ui/d2a_tree.h"
#include "game/ui/dialog_services.h"
#include "game/ui/ui_layout_utility.h"

namespace vask {
namespace {

const std::uint32_t kEquipId = ovn::crc32String("com_p_icon_equip_00");
const std::uint32_t kNewId = ovn::crc32String("com_p_icon_new_00");
const std::uint32_t kListPartId = ovn::crc32String("com_p_icon_list_00");
const std::uint32_t kObjIconsRootId = ovn::crc32String("_root_");
const std::uint32_t kObjIconsIconTextureId = ovn::crc32String("t_icon_00");
const std::uint32_t kSkillSlotId = ovn::crc32String("com_p_icon_iskill_00");
const std::uint32_t kPlusId = ovn::crc32String("m_plus_00_anim");
const std::uint32_t kCodePartId = ovn::crc32String("com_p_icon_mcode_00");
const std::uint32_t kCodeTextureId = ovn::crc32String("t_icon_mcode_00_anim");
// The colour tag of a styled level.
constexpr std::int32_t kPlusStyle = 64;

// A null task yields a null child, so an icon can be built without a layout.
ovn::D2aTask* objIconsChildOf(ovn::D2aTask* task, std::uint32_t fileId) {
  return task ? task->findChildByHash(fileId, 0) : nullptr;
}

// States of the parts.
enum ListPart : std::int32_t { kToPassive = 0, kLoopPassive = 1, kToActive = 2, kLoopActive = 3, kToDisable = 4,
                               kLoopDisable = 5 };
enum NewMark : std::int32_t { kNewLoopActive = 1, kNewDisableToActive = 4 };

}  // namespace

// ---- D2aObjIconBase ----

D2aObjIconBase::D2aObjIconBase(ovn::D2aTask* task)
    : task_(task), equip_(objIconsChildOf(task, kEquipId)), new_(objIconsChildOf(task, kNewId)) {
  // Both marks start hidden and stay so until a display call shows them, whatever state they are
  // given.
  equip_.setDisplay(false);
  new_.setDisplay(false);
}

void D2aObjIconBase::update(float dt) {
  equip_.update(dt);
  new_.update(dt);
}

void D2aObjIconBase::setEquipDisplay(bool display) { equip_.setDisplay(display); }

void D2aObjIconBase::setNewDisplay(bool display) { new_.setDisplay(display); }

void D2aObjIconBase::setDisplay(bool display) {
  equip_.setDisplay(display);
  new_.setDisplay(display);
}

void D2aObjIconBase::setNewState(std::int32_t state, bool reverse, bool force) { new_.setState(state, reverse, force); }

bool D2aObjIconBase::isNewDisplayed() const { return new_.isDisplayed(); }

void D2aObjIconBase::stop() {
  equip_.stop();
  new_.stop();
}

void D2aObjIconBase::setRootColorChannel(float value, std::int32_t channel) {
  if (task_) task_->setObjectColorChannelByHash(kObjIconsRootId, value, channel, 0);
}

// ---- D2aObjListIcon ----

D2aObjListIcon::D2aObjListIcon(ovn::D2aTask* task)
    : D2aObjIconBase(task), window_(task), listPart_(objIconsChildOf(task, kListPartId)) {}

void D2aObjListIcon::update(float dt) {
  D2aObjIconBase::update(dt);
  window_.update(dt);
  listPart_.update(dt);
}

void D2aObjListIcon::setDisplay(bool display) {
  D2aObjIconBase::setDisplay(display);
  window_.setDisplay(display);
  listPart_.setDisplay(display);
}

// Leaves the equip and new marks as they are, unlike setDisplay, which switches them too.
void D2aObjListIcon::setPartsDisplay(bool display) {
  window_.setDisplay(display);
  listPart_.setDisplay(display);
}

void D2aObjListIcon::stop() {
  D2aObjIconBase::stop();
  window_.stop();
  listPart_.stop();
}

// Counts the transition as well as the loop, so an icon is disabled from the moment it starts
// going there.
bool D2aObjListIcon::isDisabled() const {
  return listPart_.state() == kToDisable || listPart_.state() == kLoopDisable;
}

void D2aObjListIcon::setIconState(std::int32_t kind) {
  // By kind: the list part's state, and the state that, already playing,
  // keeps it (-1: none).
  static constexpr std::int32_t kListStates[8] = {kLoopActive, kToActive,  kLoopActive, kLoopActive,
                                                  kToPassive,  kLoopPassive, kToDisable, kLoopDisable};
  // Kind 1 asks for the transition to active, but a part already in the active loop stays there
  // instead of replaying it; kind 6 is kept in the same way by the disabled loop.
  static constexpr std::int32_t kKeptBy[8] = {-1, kLoopActive, -1, -1, -1, -1, kLoopDisable, -1};
  if (kind < 0 || kind > 7) return;
  // Has to be read before the list part changes below, since isDisabled looks at that same part:
  // kind 1 would already have moved it to kToActive and the marks would never play their way back.
  const bool wasDisabled = isDisabled();
  const bool held = kind == 2 || kind == 3;  // the list part alone
  // Kind 0 is the one that plays the window's "in"; the others that get here put it straight into
  // its loop.
  if (!held) window_.setState(kind == 0 ? D2aObjSimpleInLoopOut2::kIn : D2aObjSimpleInLoopOut2::kLoop, false, false);
  if (kKeptBy[kind] < 0 || !listPart_.isState(kKeptBy[kind])) listPart_.setState(kListStates[kind], false, false);
  if (held) return;
  // Coming back from disabled, the marks play their way back.
  const bool back = kind == 1 && wasDisabled;
  equip_.setState(back ? D2aObjActiveDisable::kDisableToActive : D2aObjActiveDisable::kLoopActive, false, false);
  new_.setState(back ? kNewDisableToActive : kNewLoopActive, false, false);
}

// Kinds 1 to 9 use cells 0 to 8 of the 4 x 4 sheet, so kind 6 shows cell 5. A kind outside that
// range keeps the current picture.
void D2aObjListIcon::setKind(std::int32_t kind) {
  if (kind == kind_ || kind < 1 || kind > 9) return;
  float uv[4];
  getGridCellUv(uv, kind - 1, 4, 4);
  if (ovn::D2aTask* part = listPart_.task()) part->setTextureUvByHash(kObjIconsIconTextureId, uv, 0);
  kind_ = kind;
}


// ---- D2aObjSkillIcon ----

D2aObjSkillIcon::D2aObjSkillIcon(ovn::D2aTask* task)
    : D2aObjIconBase(task), frame_(task), slot_(objIconsChildOf(task, kSkillSlotId)) {
  setPlusVisible(false);
}

void D2aObjSkillIcon::update(float dt) {
  D2aObjIconBase::update(dt);
  frame_.update(dt);
  slot_.update(dt);
}

void D2aObjSkillIcon::setDisplay(bool display) {
  D2aObjIconBase::setDisplay(display);
  setPartsDisplay(display);
}

void D2aObjSkillIcon::setPartsDisplay(bool display) {
  frame_.setDisplay(display);
  slot_.setDisplay(display);
}

void D2aObjSkillIcon::stop() {
  D2aObjIconBase::stop();
  frame_.stop();
  slot_.stop();
}

void D2aObjSkillIcon::setIconState(std::int32_t kind) {
  // By kind 0 to 5: the frame's and the slot part's states.
  static constexpr std::int32_t kFrameStates[6] = {1, 1, 1, 2, 3, 4};
  // Both tables are indexed by kind, so kind 1 sets the frame to 1 and the slot part to 3, and
  // kind 4 sets them to 3 and 6. The two parts number their states differently, so the values
  // cannot be swapped between the tables.
  static constexpr std::int32_t kSlotStates[6] = {5, 3, 5, 4, 6, 7};
  if (kind < 0 || kind > 5) return;
  // Each part is tested by itself, so asking again while one is in the transition or already past
  // it does not restart it. The equip mark is not touched for this kind.
  if (kind == 3) {
    // Going disabled: each part that is not already on its way.
    if (!frame_.isState(2) && !frame_.isState(3)) frame_.setState(2, false, false);
    if (!slot_.isState(4) && !slot_.isState(6)) slot_.setState(4, false, false);
    if (!new_.isState(2) && !new_.isState(3)) new_.setState(2, false, false);
    return;
  }
  frame_.setState(kFrameStates[kind], false, false);
  slot_.setState(kSlotStates[kind], false, false);
  new_.setState(1, false, false);
  equip_.setState(D2aObjActiveDisable::kLoopActive, false, false);
}

void D2aObjSkillIcon::setSkill(std::int32_t skillId) {
  // The same skill again returns before the group lookup and the picture change.
  if (skillId == skillId_) return;
  slot_.setSkillIcon(skillId);
  slot_.setGroupColour(dialog_services::installSkillGroup(skillId));
  skillId_ = skillId;
}

void D2aObjSkillIcon::setSkillAndColour(std::int32_t value) {
  slot_.setSkillIcon(value);
  slot_.setGroupColour(value);
}

void D2aObjSkillIcon::setSlotState(std::int32_t state) { slot_.setState(state, false, true); }

void D2aObjSkillIcon::setFrameState(std::int32_t state) { frame_.setState(state, false, false); }

void D2aObjSkillIcon::setPlusVisible(bool visible) {
  if (task_) task_->setObjectVisibleByHash(kPlusId, visible, 0);
}

void D2aObjSkillIcon::setPlus(std::int32_t count, bool styled, bool undetermined) {
  const ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::instance();
  if (!texts || !task_) return;
  // An undetermined level is shown whatever count says; otherwise zero and negative counts hide
  // the text. A count of 3 gives the plus word followed by 3.
  if (!undetermined && count <= 0) {
    setPlusVisible(false);
    return;
  }
  ovn::SimpleStringWide text;
  texts->getString(ovn::crc32String("SYS_COMMON_word_plus"), text, false);
  if (undetermined) {
    ovn::SimpleStringWide unknown;
    texts->getString(ovn::crc32String("SYS_COMMON_unknown_1_half"), unknown, false);
    text.appendCStr(unknown.c_str());
  } else {
    char number[16];
    std::snprintf(number, sizeof number, "%d", static_cast<int>(count));
    // The number is plain ASCII, so each character widens to one UTF-16 unit.
    for (const char* c = number; *c; ++c) {
      const char16_t unit = static_cast<char16_t>(*c);
      text.append(&unit, 1);
    }
    // Done after the digits are appended, so the tag covers the plus word and the number together;
    // the undetermined text is never styled.
    if (styled) makeMessageTagText(text, kPlusStyle);
  }
  task_->setTextByHash(kPlusId, text.c_str());
  setPlusVisible(true);
}

// ---- D2aObjTextureIcon ----

D2aObjTextureIcon::D2aObjTextureIcon(ovn::D2aTask* task)
    : D2aObjIconBase(task), frame_(task), code_(objIconsChildOf(task, kCodePartId)) {}

void D2aObjTextureIcon::update(float dt) {
  D2aObjIconBase::update(dt);
  frame_.update(dt);
  code_.update(dt);
}

void D2aObjTextureIcon::setDisplay(bool display) {
  D2aObjIconBase::setDisplay(display);
  setPartsDisplay(display);
}

void D2aObjTextureIcon::setPartsDisplay(bool display) {
  // The frame was built on the icon's own layout, so this sets or clears the display bit of that
  // task and leaves its other flags as they were.
  if (ovn::D2aTask* task = frame_.task()) {
    if (display) {
      task->flags_ |= ovn::D2aTask::kFlagDisplay;
    } else {
      task->flags_ &= static_cast<std::uint8_t>(~ovn::D2aTask::kFlagDisplay);
    }
  }
  code_.setDisplay(display);
}

void D2aObjTextureIcon::stop() {
  D2aObjIconBase::stop();
  if (ovn::D2aTask* task = frame_.task()) {
    // Playback is switched off and the layout rewound to frame 0, so a later start does not begin
    // from a half-played picture.
    task->flags_ &= static_cast<std::uint8_t>(~ovn::D2aTask::kFlagPlaying);
    task->setFrame(0.0f);
  }
  code_.stop();
}

// The code part and the new mark receive kind as it is, while the frame knows two states: 0 for
// kind 0 and 1 for kinds 1 to 4. Any other kind leaves the frame and the equip mark alone.
void D2aObjTextureIcon::setIconState(std::int32_t kind) {
  code_.setState(kind, false, false);
  new_.setState(kind, false, false);
  if (kind == 0) {
    frame_.playState(0);
  } else if (kind >= 1 && kind <= 4) {
    frame_.playState(1);
    equip_.setState(D2aObjActiveDisable::kLoopActive, false, false);
  }
}

void D2aObjTextureIcon::setCodeKind(std::int32_t kind, bool alternate) {
  // Both values must match to skip the work, because the same kind has a different cell when
  // alternate changes.
  if (kind == codeKind_ && alternate == alternate_) return;
  if (kind < -1 || kind > 4) return;
  // Plain kinds 0 to 4 use cells 0 to 4 and alternate ones cells 8 to 12, so kind 2 gives cell 2
  // or 10. Kind -1 takes the last cell, 15, with or without alternate.
  const std::int32_t cell = kind == -1 ? 15 : kind + (alternate ? 8 : 0);
  float uv[4];
  getGridCellUv(uv, cell, 4, 4);
  if (ovn::D2aTask* part = code_.task()) part->setTextureUvByHash(kCodeTextureId, uv, 0);
  codeKind_ = kind;
  alternate_ = alternate;
}

}  // namespace vask
