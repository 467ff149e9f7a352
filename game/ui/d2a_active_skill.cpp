/*
 * Wraps the layout parts that show active skills: icons, class marks, value rows, a detail panel
 * and a four-slot set list. The two composite objects look up their child tasks by name hash when
 * constructed, and their update passes the frame time on to the parts, which is what keeps the
 * parts' animations running. Setters turn a request into a numbered animation state, a text or a
 * texture rectangle on the wrapped task. A missing task leaves a wrapper without one, which the
 * setters here tolerate. Class marks also depend on a service table that has to be installed
 * beforehand.
 */
#include "game/ui/d2a_active_skill.h"

#include <cmath>
#include <cstdio>

#include "engine/app/cpad.h"
#include "engine/core/name_id.h"
#include "engine/core/simple_string.h"
#include "engine/core/value_packing.h"
#include "engine/text/d2a_task.h"
#include "engine/text/text_database_system.h"
#include "game/ui/d2a_tree.h"
#include "game/ui/hud_utility.h"
#include "game/ui/key_help_glyphs.h"

namespace vask {
namespace {

// Kept as a bare pointer, so the installed table must outlive its use here. While it is null, or
// lacks isHeroClassSkill, no skill counts as a class skill.
const ActiveSkillIconServices* gActiveSkillServices = nullptr;

// The names ending in Ref are hashes of child layouts, found through child(), except
// kCursorContentRef, which is handed to the cursor wrapper. Those ending in Id name objects inside
// a task.
const std::uint32_t kSkillIconRef = ovn::crc32String("askill_p_icon_00");
const std::uint32_t kClassIconRef = ovn::crc32String("askill_p_icon_class_00");
const std::uint32_t kParamRef = ovn::crc32String("askill_p_param_00");
const std::uint32_t kStarGroupRef = ovn::crc32String("askill_g_star_00");
const std::uint32_t kStarRef = ovn::crc32String("askill_p_star_00");
const std::uint32_t kCursorRef = ovn::crc32String("com_g_cursor_00");
const std::uint32_t kCursorContentRef = ovn::crc32String("com_p_cursor_00");
const std::uint32_t kSetListRef = ovn::crc32String("askill_g_set_setlist_00");
const std::uint32_t kKeyMarkRef = ovn::crc32String("askill_p_ctrlkey_00");
const std::uint32_t kListRef = ovn::crc32String("askill_g_list_vertical_00");
const std::uint32_t kSlotRef = ovn::crc32String("askill_p_list_vertical_00");
const std::uint32_t kSkillIconId = ovn::crc32String("t_icon_askill_00");
const std::uint32_t kClassTextureId = ovn::crc32String("t_icon");
const std::uint32_t kParamTitleId = ovn::crc32String("m_askill_title_00");
const std::uint32_t kParamNumberId = ovn::crc32String("m_num_00");
const std::uint32_t kParamDecimalId = ovn::crc32String("m_num_decimal_00");
const std::uint32_t kParamIconId = ovn::crc32String("t_askill_icon_00");
const std::uint32_t kActiveSkillNameId = ovn::crc32String("m_askill_name_00");
const std::uint32_t kDetailId = ovn::crc32String("m_askill_detail_00");
const std::uint32_t kSlotNameId = ovn::crc32String("m_name_00_anim");

// The slots' inputs: the pad button bit and, on the keyboard, the pad code
// whose key is shown.
struct SlotInput {
  std::uint64_t padBit;
  std::uint32_t padCode;
};
// Indexed by slot, in the order of the key marks: slot 0 shows the glyph of pad bit 0x400, or of
// pad code 15 on the keyboard.
constexpr SlotInput kSlotInputs[D2aObjActiveSkillSetList::kSlots] = {
    {0x400, 15}, {0x100, 14}, {0x800, 16}, {0x200, 17}};

// Null in gives null out, so nested lookups need no checks in between; n picks among children with
// the same hash, such as the rows and slots.
ovn::D2aTask* child(ovn::D2aTask* task, std::uint32_t fileId, std::int32_t n = 0) {
  return task ? task->findChildByHash(fileId, n) : nullptr;
}

void setText(ovn::D2aTask* task, std::uint32_t object, const char16_t* text) {
  if (task) task->setTextByHash(object, text ? text : u"");
}

// Widens byte by byte, which is right for ASCII only; the callers pass formatted numbers. At most
// 31 characters are copied, so the zeroed last element still ends the string.
void setAsciiText(ovn::D2aTask* task, std::uint32_t object, const char* text) {
  char16_t wide[32] = {};
  for (int i = 0; i < 31 && text[i]; ++i) wide[i] = static_cast<char16_t>(text[i]);
  setText(task, object, wide);
}

void skillCell(std::int32_t skill, float uv[4]) { hudUtility::setIconAtlasRect(uv, skill); }

}  // namespace

void setActiveSkillIconServices(const ActiveSkillIconServices* services) { gActiveSkillServices = services; }

// The atlas has four columns and two rows. Cell 6 is column 2, row 1 and gives the rectangle 0.5,
// 0.5 to 0.75, 1.0. The cell is not range-checked, so callers must keep it within 0 to 7.
void activeSkillAtlasCell(std::int32_t cell, float uv[4]) {
  uv[0] = static_cast<float>(cell % 4) * 0.25f;
  uv[1] = static_cast<float>(cell / 4) * 0.5f;
  uv[2] = uv[0] + 0.25f;
  uv[3] = uv[1] + 0.5f;
}

std::int32_t activeSkillClassCell(std::int32_t classNumber) {
  // The even classes fill the top row, the odd ones the bottom row.
  if (classNumber < 0 || classNumber > 7) return -1;
  // Class 4 gives cell 2 in the top row, and class 5 gives 4 + 2 = 6, right below it.
  return classNumber % 2 == 0 ? classNumber / 2 : 4 + classNumber / 2;
}

// ---- D2aObjActiveSkillIcon ----

bool D2aObjActiveSkillIcon::isDisabled() const { return isState(kToDisable) || isState(kLoopDisable); }

void D2aObjActiveSkillIcon::setIconVisible(bool visible) {
  if (task_) task_->setObjectVisibleByHash(kSkillIconId, visible, 0);
}

// Makes the icon object visible again, since clearIcon on the detail panel may have hidden it.
// Only the rectangle changes; the sheet it cuts from is the one setIconTexture chose.
void D2aObjActiveSkillIcon::setIconKind(std::int32_t skill) {
  if (!task_) return;
  task_->setObjectVisibleByHash(kSkillIconId, true, 0);
  setIconRect(skill);
}

// The sheet belongs to the hero and the cell to the skill, so a change of hero needs this call
// besides setIconKind. Hero 3 gives "ui_hud_icon_askill_ch003_00.dds".
void D2aObjActiveSkillIcon::setIconTexture(std::int32_t hero) {
  if (!task_) return;
  char name[64];
  std::snprintf(name, sizeof(name), "ui_hud_icon_askill_ch%03d_00.dds", hero);
  ovn::SimpleString file;
  hudUtility::makeDdsFileName(file, name);
  task_->setTexture("t_icon_askill_00", file.c_str());
}

void D2aObjActiveSkillIcon::setIconRect(std::int32_t skill) {
  if (!task_) return;
  float uv[4];
  skillCell(skill, uv);
  task_->setTextureUvByHash(kSkillIconId, uv, 0);
}

// ---- D2aObjActiveSkillClassIcon ----

D2aObjActiveSkillClassIcon::D2aObjActiveSkillClassIcon(ovn::D2aTask* task) : D2aObjInLoopActiveDisable(task) {
  if (task_) setFrame(task_->getLabelStart("in"));
}

// States 0 and 1 count as enabled and state 3 as disabled, so repeating a request in them does not
// restart the animation. Otherwise atOnce goes straight to 1 or 3, and without it the change goes
// through 4 or 2.
void D2aObjActiveSkillClassIcon::setEnabled(bool enable, bool atOnce) {
  if (enable) {
    if (!isState(0) && !isState(1)) setState(atOnce ? 1 : 4, false, false);
  } else if (!isState(3)) {
    setState(atOnce ? 3 : 2, false, false);
  }
}

void D2aObjActiveSkillClassIcon::setHeroSkill(std::int32_t hero, std::int32_t skill, bool atOnce) {
  const bool classSkill = gActiveSkillServices && gActiveSkillServices->isHeroClassSkill &&
                          gActiveSkillServices->isHeroClassSkill(hero, skill);
  if (!classSkill) {
    setEnabled(false, atOnce);
    return;
  }
  const std::int32_t number = gActiveSkillServices->heroClassNumber ? gActiveSkillServices->heroClassNumber(hero) : -1;
  const std::int32_t cell = activeSkillClassCell(number);
  // A class number outside 0 to 7, or a missing heroClassNumber callback, leaves the mark as it
  // was, neither enabled nor disabled.
  if (cell < 0) return;
  if (task_) {
    float uv[4];
    activeSkillAtlasCell(cell, uv);
    task_->setTextureUvByHash(kClassTextureId, uv, 0);
  }
  setEnabled(true, atOnce);
}

// ---- D2aObjActiveSkillParam ----

void D2aObjActiveSkillParam::setTitle(const char16_t* text) { setText(task_, kParamTitleId, text); }

void D2aObjActiveSkillParam::setValue(float value) {
  if (!task_) return;
  // Giving a value also shows the row, so a row that is to stay hidden needs setDisplay(false)
  // after this.
  setDisplay(true);
  // truncateSaturated clamps the integer part (NaN 0); the decimals of a
  // value that is not finite are 0.
  const std::int32_t whole = ovn::math::truncateSaturated(value);
  const float fraction = std::isfinite(value) ? value - std::trunc(value) : 0.0f;
  // Cut, not rounded: 12.5 gives 50 and 2.999 gives 99, so the decimals never reach 100 and
  // nothing has to carry into the whole part.
  const std::int32_t decimals = ovn::math::truncateSaturated(fraction * 100.0f);
  char text[32];
  std::snprintf(text, sizeof(text), "%d", whole);
  setAsciiText(task_, kParamNumberId, text);
  std::snprintf(text, sizeof(text), ".%2d", decimals);
  setAsciiText(task_, kParamDecimalId, text);
}

// Power takes atlas cell 2 and cooldown cell 3, neighbours in the top row of the grid used by
// activeSkillAtlasCell. Any other kind keeps the present icon.
void D2aObjActiveSkillParam::setKindIcon(std::int32_t kind) {
  if (!task_ || (kind != kPower && kind != kCooldown)) return;
  float uv[4];
  activeSkillAtlasCell(kind == kPower ? 2 : 3, uv);
  task_->setTextureUvByHash(kParamIconId, uv, 0);
}

void D2aObjActiveSkillParam::setKindState(std::int32_t kind) {
  // The kind doubles as the animation state number, so the values of kPower and kCooldown must
  // stay in step with the state table of this object.
  if (kind == kPower || kind == kCooldown) setState(kind, false, true);
}

// A kind other than these two leaves the text untouched.
void D2aObjActiveSkillParam::tagValueText(std::int32_t kind, ovn::SimpleStringWide& text) {
  if (kind == kPower) makeMessageTagText(text, 54);
  if (kind == kCooldown) makeMessageTagText(text, 51);
}

// ---- D2aObjActiveSkillDetail ----

D2aObjActiveSkillDetail::D2aObjActiveSkillDetail(ovn::D2aTask* task)
    : D2aObjSimpleLoop2(task), icon_(child(task, kSkillIconRef)) {
  // The rows exist even when their child tasks are missing, whereas the stars are only made when
  // their group is found. Code that walks stars_ must therefore use its count and not kStarCount.
  params_.resize(kParamCount);
  for (std::int32_t row = 0; row < kParamCount; ++row) {
    params_[static_cast<std::uint32_t>(row)] = D2aObjActiveSkillParam(child(task, kParamRef, row));
  }
  if (ovn::D2aTask* group = child(task, kStarGroupRef)) {
    stars_.resize(kStarCount);
    for (std::int32_t i = 0; i < kStarCount; ++i) {
      stars_[static_cast<std::uint32_t>(i)] = D2aObjActiveDisable2(child(group, kStarRef, i));
    }
  }
}

void D2aObjActiveSkillDetail::update(float dt) {
  D2aObjSimpleLoop2::update(dt);
  icon_.update(dt);
  for (D2aObjActiveSkillParam& row : params_) row.update(dt);
  for (D2aObjActiveDisable2& star : stars_) star.update(dt);
}

// Gives null for a row out of range, which makes the row setters below ignore such a row.
D2aObjActiveSkillParam* D2aObjActiveSkillDetail::paramAt(std::int32_t row) {
  return row >= 0 && row < static_cast<std::int32_t>(params_.count()) ? &params_[static_cast<std::uint32_t>(row)]
                                                                       : nullptr;
}

void D2aObjActiveSkillDetail::setName(const char16_t* text) { setText(task_, kActiveSkillNameId, text); }
void D2aObjActiveSkillDetail::setDetail(const char16_t* text) { setText(task_, kDetailId, text); }

void D2aObjActiveSkillDetail::setIconKind(std::int32_t skill) {
  // Only a disabled icon plays its way back to active; an active one just changes its picture,
  // without restarting an animation.
  if (icon_.isDisabled()) icon_.setState(D2aObjActiveSkillIcon::kDisableToActive, false, true);
  icon_.setIconKind(skill);
}

// The counterpart of setIconKind: the icon object is hidden as well as disabled, and setIconKind
// undoes both.
void D2aObjActiveSkillDetail::clearIcon() {
  if (!icon_.isDisabled()) icon_.setState(D2aObjActiveSkillIcon::kToDisable, false, true);
  icon_.setIconVisible(false);
}

void D2aObjActiveSkillDetail::setIconTexture(std::int32_t hero) { icon_.setIconTexture(hero); }
void D2aObjActiveSkillDetail::setIconState(std::int32_t state) { icon_.setState(state, false, true); }

// Stars below n go to state 1. Of the rest, those in state 1 play state 2 and the others go to
// state 3. Going from 3 stars to 1 keeps star 0 in state 1, plays state 2 on stars 1 and 2 and
// puts any later ones in state 3.
void D2aObjActiveSkillDetail::setStarCount(std::int32_t n) {
  for (std::int32_t i = 0; i < static_cast<std::int32_t>(stars_.count()); ++i) {
    D2aObjActiveDisable2& star = stars_[static_cast<std::uint32_t>(i)];
    if (i < n) {
      star.setState(1, false, true);
    } else {
      star.setState(star.isState(1) ? 2 : 3, false, true);
    }
  }
  // Stored as given, even when it is negative or above the number of stars; addStars checks each
  // index for that reason.
  starCount_ = n;
}

// Plays state 0 on the n stars after the current count: with a count of 2, addStars(2) touches
// stars 2 and 3. starCount_ is not advanced, so a second call addresses the same stars until
// setStarCount stores a new count.
void D2aObjActiveSkillDetail::addStars(std::int32_t n) {
  for (std::int32_t i = 0; i < n; ++i) {
    // Added in 64 bits, because starCount_ is not limited and a 32-bit sum could overflow.
    const std::int64_t index = static_cast<std::int64_t>(starCount_) + i;
    if (index >= 0 && index < static_cast<std::int64_t>(stars_.count())) {
      stars_[static_cast<std::uint32_t>(index)].setState(0, false, true);
    }
  }
}

void D2aObjActiveSkillDetail::setParamState(std::int32_t row, std::int32_t state) {
  if (D2aObjActiveSkillParam* p = paramAt(row)) p->setKindState(state);
}
void D2aObjActiveSkillDetail::setParamTitle(std::int32_t row, const char16_t* text) {
  if (D2aObjActiveSkillParam* p = paramAt(row)) p->setTitle(text);
}
void D2aObjActiveSkillDetail::setParamValue(std::int32_t row, float value) {
  if (D2aObjActiveSkillParam* p = paramAt(row)) p->setValue(value);
}
void D2aObjActiveSkillDetail::setParamKindIcon(std::int32_t row, std::int32_t kind) {
  if (D2aObjActiveSkillParam* p = paramAt(row)) p->setKindIcon(kind);
}
void D2aObjActiveSkillDetail::setParamDisplay(std::int32_t row, bool display) {
  if (D2aObjActiveSkillParam* p = paramAt(row)) p->setDisplay(display);
}

// ---- D2aObjActiveSkillSetButton ----

D2aObjActiveSkillSetButton::D2aObjActiveSkillSetButton(ovn::D2aTask* task)
    : D2aObjStateTable(task), cursor_(kCursorContentRef, child(task, kCursorRef)), icon_(child(task, kSkillIconRef)) {}

void D2aObjActiveSkillSetButton::update(float dt) {
  D2aObjStateTable::update(dt);
  cursor_.update(dt);
  icon_.update(dt);
}

void D2aObjActiveSkillSetButton::setName(const char16_t* text) { setText(task_, kSlotNameId, text); }

// ---- D2aObjActiveSkillSetList ----

D2aObjActiveSkillSetList::D2aObjActiveSkillSetList(ovn::D2aTask* task)
    : D2aObjSimpleLoop2(task), setList_(child(task, kSetListRef)) {
  // The lookups are nested: set list, then list, then slot, then class mark. Without the set list
  // no vectors are filled; without only the inner list there are key marks but no buttons or class
  // marks. That is why the methods check each vector's own count.
  ovn::D2aTask* setList = setList_.task();
  ovn::D2aTask* list = child(setList, kListRef);
  listPart_ = D2aObjActivePassiveDisableButton(list);
  if (setList) {
    keyMarks_.resize(kSlots);
    for (std::int32_t i = 0; i < kSlots; ++i) {
      keyMarks_[static_cast<std::uint32_t>(i)] = D2aObjActivePassive(child(setList, kKeyMarkRef, i));
    }
  }
  if (list) {
    buttons_.resize(kSlots);
    classMarks_.resize(kSlots);
    for (std::int32_t i = 0; i < kSlots; ++i) {
      ovn::D2aTask* slot = child(list, kSlotRef, i);
      buttons_[static_cast<std::uint32_t>(i)] = D2aObjActiveSkillSetButton(slot);
      classMarks_[static_cast<std::uint32_t>(i)] = D2aObjActiveSkillClassIcon(child(slot, kClassIconRef));
    }
  }
  setList_.setState(0, false, true);
  listPart_.stop();
}

void D2aObjActiveSkillSetList::update(float dt) {
  D2aObjSimpleLoop2::update(dt);
  setList_.update(dt);
  for (D2aObjActivePassive& mark : keyMarks_) mark.update(dt);
  for (D2aObjActiveSkillSetButton& button : buttons_) button.update(dt);
  for (D2aObjActiveSkillClassIcon& mark : classMarks_) mark.update(dt);
  listPart_.update(dt);
  // Done on every update, so a switch between keyboard and pad changes the glyphs without anyone
  // reporting it.
  refreshKeyGlyphs();
}

// State 0 is dropped when the mark is already in 1, and state 2 when it is in 3, so repeated
// requests do not replay the change. States 1 and 3 are passed on without such a check.
void D2aObjActiveSkillSetList::setKeyState(std::int32_t slot, std::int32_t state) {
  if (slot < 0 || slot >= keyMarkCount()) return;
  D2aObjActivePassive& mark = keyMarks_[static_cast<std::uint32_t>(slot)];
  if (state == 0 && mark.isState(1)) return;
  if (state == 2 && mark.isState(3)) return;
  mark.setState(state, false, false);
}

// Takes a request kind from 0 to 7, not a button state, and moves the button, its cursor and the
// key mark together. Both the button and the key mark of the slot must exist, or nothing changes.
void D2aObjActiveSkillSetList::setSlotState(std::int32_t slot, std::int32_t kind) {
  if (!hasSlot(slot) || slot >= keyMarkCount()) return;
  using B = D2aObjActiveSkillSetButton;
  B& button = buttons_[static_cast<std::uint32_t>(slot)];
  switch (kind) {
    case 0:
      button.setState(B::kToActive, false, true);
      button.setCursorState(D2aObjInOutActiveDisable::kShowActive, false, true);
      setKeyState(slot, 0);
      break;
    case 1:
      button.setState(B::kLoopActive, false, true);
      setKeyState(slot, 1);
      break;
    case 2:
      // What kind 2 does depends on the present state: an active button plays the change to
      // passive, and a not-selected one goes straight to the passive loop. In other states the
      // button keeps its animation, but the cursor and key mark below are still handled.
      if (button.isState(B::kToActive) || button.isState(B::kLoopActive)) {
        button.setState(B::kToPassive, false, true);
      } else if (button.isState(B::kNotSelect)) {
        button.setState(B::kLoopPassive, false, true);
      }
      if (button.isCursorPlaying()) button.setCursorState(D2aObjInOutActiveDisable::kClose, false, false);
      setKeyState(slot, 2);
      break;
    case 3:
      button.setState(B::kLoopPassive, false, true);
      setKeyState(slot, 3);
      break;
    case 4:
      button.setState(B::kToDisable, false, true);
      // Closes the cursor without asking whether it is playing, unlike kinds 2 and 7. Kinds 3 and
      // 5 leave the cursor as it is.
      button.setCursorState(D2aObjInOutActiveDisable::kClose, false, true);
      setKeyState(slot, 3);
      break;
    case 5:
      button.setState(B::kLoopDisable, false, true);
      setKeyState(slot, 3);
      break;
    case 6:
      // Only the button reacts to a press; its cursor and key mark keep their states.
      button.setState(B::kPressDown, false, true);
      break;
    case 7:
      button.setState(B::kNotSelect, false, true);
      if (button.isCursorPlaying()) button.setCursorState(D2aObjInOutActiveDisable::kClose, false, false);
      setKeyState(slot, 2);
      break;
    default:
      break;
  }
}

void D2aObjActiveSkillSetList::setSlotName(std::int32_t slot, const char16_t* text) {
  if (hasSlot(slot)) buttons_[static_cast<std::uint32_t>(slot)].setName(text);
}
void D2aObjActiveSkillSetList::clearSlotName(std::int32_t slot) {
  if (hasSlot(slot)) buttons_[static_cast<std::uint32_t>(slot)].clearName();
}
void D2aObjActiveSkillSetList::setSlotIconKind(std::int32_t slot, std::int32_t skill) {
  if (hasSlot(slot)) buttons_[static_cast<std::uint32_t>(slot)].setIconKind(skill);
}
void D2aObjActiveSkillSetList::setSlotIconDisplay(std::int32_t slot, bool display) {
  if (hasSlot(slot)) buttons_[static_cast<std::uint32_t>(slot)].setIconDisplay(display);
}
// The slots share one hero's sheet, so a change of hero is made for all of them at once, while
// each slot keeps its own cell.
void D2aObjActiveSkillSetList::setAllIconTextures(std::int32_t hero) {
  for (D2aObjActiveSkillSetButton& button : buttons_) button.setIconTexture(hero);
}
void D2aObjActiveSkillSetList::setClassIconEnabled(std::int32_t slot, bool enable, bool atOnce) {
  if (slot >= 0 && slot < static_cast<std::int32_t>(classMarks_.count())) {
    classMarks_[static_cast<std::uint32_t>(slot)].setEnabled(enable, atOnce);
  }
}
void D2aObjActiveSkillSetList::setClassIconSkill(std::int32_t slot, std::int32_t hero, std::int32_t skill,
                                                 bool atOnce) {
  if (slot >= 0 && slot < static_cast<std::int32_t>(classMarks_.count())) {
    classMarks_[static_cast<std::uint32_t>(slot)].setHeroSkill(hero, skill, atOnce);
  }
}
// The state is one of the button's own states, not a kind as given to setSlotState. A slot without
// a button answers false.
bool D2aObjActiveSkillSetList::isSlotState(std::int32_t slot, std::int32_t state) const {
  return hasSlot(slot) && buttons_[static_cast<std::uint32_t>(slot)].isState(state);
}

void D2aObjActiveSkillSetList::refreshKeyGlyphs() {
  for (std::int32_t slot = 0; slot < keyMarkCount(); ++slot) refreshKeyGlyph(slot);
}

void D2aObjActiveSkillSetList::refreshKeyGlyph(std::int32_t slot) {
  if (slot < 0 || slot >= keyMarkCount() || slot >= kSlots) return;
  ovn::D2aTask* task = keyMarks_[static_cast<std::uint32_t>(slot)].task();
  const ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::instance();
  if (!task || !texts) return;
  // The rectangle set below is a cut from this shared button sheet, so the texture goes onto the
  // mark as well; with no sheet the mark keeps the texture it has.
  if (const ovn::Texture* sheet = texts->buttonSheet()) task->setTextureObject("t_btn_00", *sheet);
  const ovn::CPAD* pad = ovn::CPAD::getInstance();
  const SlotInput& input = kSlotInputs[slot];
  // Without a pad object the pad glyph is used. Slot 1 looks up bit 0x100 in that case, and code
  // 14 while the keyboard is active.
  const ovn::ButtonIconRect rect = pad && pad->isKeyboardActive() ? getKeyGlyphRect(input.padCode, 1)
                                                                  : getInputGlyphRect(input.padBit, 0);
  const float uv[4] = {rect.left, rect.top, rect.right, rect.bottom};
  task->setTextureUvByHash(ovn::crc32String("t_btn_00"), uv, 0);
}

}  // namespace vask
