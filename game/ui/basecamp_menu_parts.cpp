/*
 * Drives small layout parts of the home base's menus by finding named child layouts and objects
 * and writing texts, icon cells, visibility and states to them. The dress panel's constructor
 * binds its set list, icons, slots and headers and ends in clear; setDress then fills the charm
 * skills from a freshly made record and the install skills from the given one. Charm skills are
 * read by dress slot but drawn by layout position, with slotPosition between the two. Captions and
 * skill names come from the text database instance, which is tested for null before use.
 */
#include "game/ui/basecamp_menu_parts.h"

#include <cstdio>

#include "engine/core/tagged_object.h"
#include "engine/core/name_id.h"
#include "engine/core/random.h"
#include "engine/text/d2a_task.h"
#include "engine/text/text_database_system.h"
#include "game/ui/d2a_tree.h"
#include "game/ui/install_skill_data.h"
#include "game/ui/install_skills.h"

namespace vask {
namespace {

const std::uint32_t kIconTextureId = ovn::crc32String("t_icon_00_anim");
const std::uint32_t kNameId = ovn::crc32String("m_name_00");
const std::uint32_t kHeaderId = ovn::crc32String("m_header_00");
const std::uint32_t kHiddenTextId = ovn::crc32String("SYS_COMMON_index_hidden");
const std::uint32_t kCcastIconId = ovn::crc32String("com_g_icon_ccast_00");
const std::uint32_t kBackgroundId = ovn::crc32String("t_bg_00");
const std::uint32_t kInnerEffectId = ovn::crc32String("com_p_eff_cyber_00");
// The sheet of item icons: 4 columns, 8 rows.
constexpr std::int32_t kIconColumns = 4;
constexpr std::int32_t kIconRows = 8;
// The tint of red 0, green 0.706, blue 1.0 at alpha 0.15, in 8 bits a
// channel with rounding, as 0xAARRGGBB.
constexpr std::uint32_t kBackTint = 0x2600B4FFu;

const char16_t* chars(const ovn::SimpleStringWide& text) { return text.c_str() ? text.c_str() : u""; }

// The "%02d" patterns used here give at least two digits: position 3 with "m_name_%02d" hashes
// "m_name_03". The buffer holds 31 characters; a longer name would be cut and hash to another id.
std::uint32_t numberedId(const char* pattern, std::int32_t n) {
  char name[32];
  std::snprintf(name, sizeof name, pattern, static_cast<int>(n));
  return ovn::crc32String(name);
}

void appendNumber(ovn::SimpleStringWide& text, std::int32_t value) {
  char number[16];
  std::snprintf(number, sizeof number, "%d", static_cast<int>(value));
  for (const char* c = number; *c; ++c) {
    const char16_t unit = static_cast<char16_t>(*c);
    text.append(&unit, 1);
  }
}

}  // namespace

D2aObjCcastIcon::D2aObjCcastIcon(ovn::D2aTask* task)
    : D2aObjActiveDisable(task), button_(findD2aChild(task, "com_p_icon_ccast_00", 0)) {
  button_.setState(1, false, true);
}

void D2aObjCcastIcon::update(float dt) {
  D2aObjActiveDisable::update(dt);
  button_.update(dt);
}

void D2aObjCcastIcon::setIcon(std::int32_t skillId) {
  skillId_ = skillId;
  ovn::D2aTask* target = button_.task() ? button_.task() : task_;
  if (!target) return;
  std::int32_t index = installSkillData().getItemIconIndex(skillId);
  if (index < 0 || index >= kIconColumns * kIconRows) index = 0;
  // Left, top, right and bottom of the cell as fractions of the sheet. Index 13 is column 1, row
  // 3, which gives 0.25, 0.375, 0.5 and 0.5.
  const float uv[4] = {static_cast<float>(index % kIconColumns) / kIconColumns,
                       static_cast<float>(index / kIconColumns) / kIconRows,
                       static_cast<float>(index % kIconColumns + 1) / kIconColumns,
                       static_cast<float>(index / kIconColumns + 1) / kIconRows};
  target->setTextureUvByHash(kIconTextureId, uv, 0);
}

// ---- D2aObjIskillSlot ----

D2aObjIskillSlot::D2aObjIskillSlot(ovn::D2aTask* task)
    : D2aObjSimpleLoop2(task), icon_(findD2aChild(task, "com_g_icon_iskill_00", 0)) {
  icon_.setEquipDisplay(false);
  icon_.setNewDisplay(false);
  icon_.setIconState(0);
}

void D2aObjIskillSlot::update(float dt) {
  D2aObjSimpleLoop2::update(dt);
  icon_.update(dt);
}

void D2aObjIskillSlot::setName(const char16_t* text) {
  if (task_) task_->setTextByHash(kNameId, text ? text : u"");
}

// ---- D2aObjMcodeCustom ----

D2aObjMcodeCustom::D2aObjMcodeCustom() {
  ccastIcons_.setGrowth(2.0f);
  iskillSlots_.setGrowth(2.0f);
  headers_.setGrowth(2.0f);
}

D2aObjMcodeCustom::D2aObjMcodeCustom(ovn::D2aTask* task) : D2aObjSimpleLoop2(task) {
  ccastIcons_.setGrowth(2.0f);
  iskillSlots_.setGrowth(2.0f);
  headers_.setGrowth(2.0f);
  if (task) {
    if (ovn::D2aTask* list = findD2aChild(task, "com_g_mcode_custom_setlist_00", 0)) {
      setList_ = D2aObjSimpleLoop2(list);
      for (std::int32_t n = 0; n < kSlotCount; ++n) {
        // Pushed even when the child is missing, so that vector index n stays layout position n;
        // setCcastIcon relies on this when it indexes by position.
        ccastIcons_.push(D2aObjCcastIcon(findD2aChild(list, D2aObjCcastIcon::kLayoutName, n)));
      }
      for (std::int32_t n = 0; n < kSlotCount; ++n) {
        iskillSlots_.push(D2aObjIskillSlot(findD2aChild(list, D2aObjIskillSlot::kLayoutName, n)));
      }
    }
    for (std::int32_t n = 0; n < 2; ++n) headers_.push(D2aObjSimpleLoop2(findD2aChild(task, "com_p_detail_header_00", n)));
    if (const ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::instance()) {
      const char* keys[2] = {"SYS_COMMON_index_ccast", "SYS_COMMON_index_iskill"};
      for (std::int32_t n = 0; n < 2; ++n) {
        if (!headers_[n].task()) continue;
        ovn::SimpleStringWide text;
        texts->getString(ovn::crc32String(keys[n]), text, false);
        headers_[n].task()->setTextByHash(kHeaderId, chars(text));
      }
    }
  }
  // Comes last because it writes through the set list and the slots bound above. Without a set
  // list it finds nothing to write to and has no effect.
  clear();
}

std::int32_t D2aObjMcodeCustom::slotPosition(std::int32_t slot) {
  // The index is the dress slot, the value its layout position: slot 0 is drawn at position 3 and
  // slot 3 at position 2. The four values are distinct, so no two slots share a place.
  static constexpr std::int32_t kPositions[kSlotCount] = {3, 1, 0, 2};
  return slot >= 0 && slot < kSlotCount ? kPositions[slot] : 0;
}

void D2aObjMcodeCustom::getHiddenText(ovn::SimpleStringWide& out) {
  // Emptied first, so the caller's old text does not survive when there is no database.
  out = ovn::SimpleStringWide();
  if (const ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::instance()) {
    texts->getString(kHiddenTextId, out, false);
  }
}

void D2aObjMcodeCustom::clear() {
  ovn::SimpleStringWide hidden;
  getHiddenText(hidden);
  for (std::int32_t n = 0; n < kSlotCount; ++n) {
    setSlotName(n, chars(hidden));
    setCcastIconVisible(n, false);
    setNumberVisible(n, false);
  }
  for (D2aObjIskillSlot& slot : iskillSlots_) {
    slot.setName(chars(hidden));
    slot.setIconDisplay(false);
  }
}

void D2aObjMcodeCustom::setDress(const DressInstance& dress, bool levelUnknown) {
  setCcastSlots(dress);
  setIskillSlots(dress, levelUnknown);
}

void D2aObjMcodeCustom::setCcastSlots(const DressInstance& dress) {
  const ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::instance();
  if (!texts) return;
  // A scratch record owned by this function: dress is const and stays untouched while makeDress
  // fills this one. The database test returns before the allocation, and once the record exists
  // the only way out is through destroyTagged at the end.
  auto* newest = ovn::memory::createTagged<DressInstance>("D2aObjMcodeCustom::newestDressData", ovn::memory::getDefaultAllocator());
  if (!newest) return;
  for (DressInstance::CharmSlot& slot : newest->slots) slot.level = 1;
  installSkillData().makeDress(*newest, dress.dressId, (dress.flags & DressInstance::kBonus) != 0);
  for (std::int32_t s = 0; s < kSlotCount; ++s) {
    const DressInstance::CharmSlot& slot = newest->slots[s];
    // s picks the data, p the place on screen. setCcastNumber below is given s because it maps the
    // slot itself; passing p would map twice and put slot 0's number at position 2 instead of 3.
    const std::int32_t p = slotPosition(s);
    ovn::SimpleStringWide text;
    if (slot.charmSkillId != 0) {
      texts->getString(installSkillData().getNameTextId(slot.charmSkillId), text, false);
      setCcastIconVisible(p, true);
      setCcastIcon(p, slot.charmSkillId);
      setCcastNumber(s, slot.level, slot.level);
    } else {
      getHiddenText(text);
      setCcastIconVisible(p, false);
      setNumberVisible(p, false);
    }
    setSlotName(p, chars(text));
  }
  ovn::memory::destroyTagged(newest);
}

void D2aObjMcodeCustom::setIskillSlots(const DressInstance& dress, bool levelUnknown) {
  const ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::instance();
  if (!texts) return;
  // Keeps i within both the bound slots and the four entries read from dress.bonus. A panel
  // without a set list has no slots, so the loop does not run.
  const std::uint32_t count = iskillSlots_.count() < kSlotCount ? iskillSlots_.count() : kSlotCount;
  for (std::uint32_t i = 0; i < count; ++i) {
    D2aObjIskillSlot& slot = iskillSlots_[i];
    const DressInstance::BonusSkill& skill = dress.bonus[i];
    ovn::SimpleStringWide text;
    if (skill.skillId <= 0) {
      getHiddenText(text);
      slot.showLevel(false);
    } else {
      texts->getString(installSkillData().getNameTextId(skill.skillId), text, false);
      if (levelUnknown) {
        slot.setLevel(0, true);
      } else {
        slot.setLevel(skill.level, false);
      }
    }
    slot.setName(chars(text));
    // Done for an empty slot too, whose icon is switched on and given its id of 0 or below beside
    // the hidden name; clear switches the icons off instead.
    slot.setIconDisplay(true);
    slot.setSkill(skill.skillId);
  }
}

void D2aObjMcodeCustom::setNameSize(float size) {
  ovn::D2aTask* list = setList_.task();
  if (!list) return;
  for (std::int32_t n = 0; n < kSlotCount; ++n) {
    const std::uint32_t name = numberedId("m_name_%02d", n);
    list->setObjectPosByHash(name, size, 2, 0);
    list->setObjectPosByHash(name, size, 3, 0);
  }
}

void D2aObjMcodeCustom::setBackColor() {
  if (task_) task_->setObjectColorU32(kBackgroundId, kBackTint);
}

// The parts are separate objects held by value, so the panel has to pass dt on itself; a part left
// out here would get no update from it.
void D2aObjMcodeCustom::update(float dt) {
  D2aObjBase::update(dt);
  setList_.update(dt);
  for (D2aObjCcastIcon& icon : ccastIcons_) icon.update(dt);
  for (D2aObjIskillSlot& slot : iskillSlots_) slot.update(dt);
  for (D2aObjSimpleLoop2& header : headers_) header.update(dt);
}

void D2aObjMcodeCustom::setState(std::int32_t state, bool reverse, bool force) {
  D2aObjBase::setState(state, reverse, force);
  setList_.setState(state, reverse, force);
  for (D2aObjSimpleLoop2& header : headers_) header.setState(state, reverse, force);
}

void D2aObjMcodeCustom::setSlotName(std::int32_t position, const char16_t* text) {
  ovn::D2aTask* list = setList_.task();
  if (!list || position < 0 || position >= kSlotCount) return;
  list->setTextByHash(numberedId("m_name_%02d", position), text ? text : u"");
}

// The icons share one name and are told apart by the index given last, whereas the numbers carry
// the position in their name and use index 0.
void D2aObjMcodeCustom::setCcastIconVisible(std::int32_t position, bool visible) {
  if (ovn::D2aTask* list = setList_.task()) list->setObjectVisibleByHash(kCcastIconId, visible, position);
}

void D2aObjMcodeCustom::setNumberVisible(std::int32_t position, bool visible) {
  if (ovn::D2aTask* list = setList_.task()) list->setObjectVisibleByHash(numberedId("m_number_%02d", position), visible, 0);
}

void D2aObjMcodeCustom::setCcastIcon(std::int32_t position, std::int32_t skillId) {
  if (!setList_.task() || position < 0 || position >= static_cast<std::int32_t>(ccastIcons_.count())) return;
  ccastIcons_[static_cast<std::uint32_t>(position)].setIcon(skillId);
}

void D2aObjMcodeCustom::setCcastNumber(std::int32_t slot, std::int32_t current, std::int32_t maximum) {
  ovn::D2aTask* list = setList_.task();
  if (!list) return;
  const std::int32_t p = slotPosition(slot);
  setNumberVisible(p, maximum > 0);
  ovn::SimpleStringWide text;
  appendNumber(text, current);
  if (const ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::instance()) {
    ovn::SimpleStringWide slash;
    texts->getString(ovn::crc32String("SYS_COMMON_word_slash"), slash, false);
    text.appendCStr(chars(slash));
  }
  appendNumber(text, maximum);
  list->setTextByHash(numberedId("m_number_%02d", p), chars(text));
}

RoomSelectEffectItem::RoomSelectEffectItem(ovn::D2aTask* task, bool flag0, bool flag1, bool flag2, bool flag3)
    : outer_(task), inner_(task ? task->findChildByHash(kInnerEffectId, 0) : nullptr),
      flags_{flag0, flag1, flag2, flag3} {}

// Idle and burst do the same here: both parts are forced into state 0. Stopping clears the kept
// draw as well, just as playing does.
void RoomSelectEffectItem::play(std::int32_t kind) {
  switch (kind) {
    case kIdle:
    case kBurst:
      outer_.setState(0, false, true);
      inner_.setState(0, false, true);
      rolled_ = false;
      break;
    case kStop:
      outer_.stop();
      inner_.stop();
      rolled_ = false;
      break;
    default:
      break;
  }
}

void RoomSelectEffectItem::update(float dt) {
  outer_.update(dt);
  inner_.update(dt);
}

// The first call after construction, a play or a stop draws; later calls return the kept result,
// so asking again every frame does not raise the odds.
bool RoomSelectEffectItem::randomTrigger() {
  if (!rolled_) {
    trigger_ = ovn::randomChance(50.0f);
    rolled_ = true;
  }
  return trigger_;
}

// ---- D2aObjPlayerResource ----

D2aObjPlayerResource::D2aObjPlayerResource(ovn::D2aTask* task) : D2aObjStateTable(task) {
  if (!task) return;
  // Placed before the database test, so the layout is at rest even when no captions can be set.
  stop();
  const ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::instance();
  if (!texts) return;
  ovn::SimpleStringWide text;
  texts->getString(ovn::crc32String("SYS_COMMON_word_qp"), text, false);
  task->setText("m_qp_00", text.c_str() ? text.c_str() : u"");
  texts->getString(ovn::crc32String("SYS_COMMON_word_x"), text, false);
  for (int n = 0; n < 999; ++n) {
    char name[32];
    // Two digits are only the minimum width: 5 gives "m_resource_x_05" and 120 gives
    // "m_resource_x_120".
    std::snprintf(name, sizeof name, "m_resource_x_%02d", n);
    task->setText(name, text.c_str() ? text.c_str() : u"");
  }
}

void D2aObjPlayerResource::onFinished(std::int32_t state) {
  // State 3 is "out", whose entry in kPlayerResource names no follow-up, so it is stopped here.
  // The other states go on by the table: when state 1 finishes its "in", state 4 takes over with
  // "loop_short".
  if (state == 3) {
    stop();
    return;
  }
  D2aObjStateTable::onFinished(state);
}

void D2aObjPlayerResource::setAmounts(std::uint32_t qp, const ovn::SimpleVector<std::int32_t>& materials) {
  if (!task_ || !ovn::TextDatabaseSystem::instance()) return;
  auto amount = [&](std::uint32_t i) { return i < materials.count() ? materials[i] : 0; };
  // The display takes a signed number, so larger amounts are capped first: 3000000000 is shown as
  // 2147483647, where a plain cast would give a negative amount.
  task_->setTextNumber("m_qp_number_00", static_cast<std::int32_t>(qp > 0x7FFFFFFFu ? 0x7FFFFFFFu : qp), 0);
  task_->setTextNumber("m_resource_number_00", amount(2), 0);
  task_->setTextNumber("m_resource_number_01", amount(1), 0);
  task_->setTextNumber("m_resource_number_02", amount(0), 0);
}

bool D2aObjPlayerResource::isHostInEnding(const ovn::D2aTask* host) {
  if (!host) return true;
  // With an "in" that ends at frame 30 this turns true at frame 25 and stays true on later frames,
  // so an owner may poll it without hitting the exact frame.
  return host->frame() >= host->getLabelEnd("in") - 5.0f;
}

}  // namespace vask
