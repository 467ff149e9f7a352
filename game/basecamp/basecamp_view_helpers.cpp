/*
 * Stateless helpers that turn slot tables, loadouts and record lists into the ids, flags and texts
 * a view shows. A loadout slot does not hold an item: it holds an index into the shared item table
 * plus a serial, and the slot readers that need the item go through one lookup that rejects stale
 * references. The text builders fetch a message from the text database and then replace bracketed
 * placeholders in it. The databases are singletons fetched on each call, and a missing one yields
 * a neutral result or leaves the output alone. The functions that change state do so through the
 * lists and tables passed in.
 */
#include "game/basecamp/basecamp_view_helpers.h"

#include <cmath>
#include <cstdio>

#include "engine/core/name_id.h"
#include "engine/text/text_database_system.h"
#include "engine/text/text_string_util.h"
#include "game/chara/kind/costume_manager.h"
#include "game/database/hero_db.h"
#include "game/database/item_data.h"
#include "game/database/stage_list.h"
#include "game/database/stage_select.h"
#include "game/ui/hud_utility.h"
#include "game/ui/install_skills.h"

namespace vask {
namespace {

constexpr std::int32_t kRangeEffectKind = 10020;
constexpr std::int32_t kLevelColor = 14;
// Includes the terminating zero, so a built name holds at most 255 characters.
constexpr std::uint32_t kNameCapacity = 256;

bool validSlot(std::int32_t slot) { return slot >= 0 && slot < kInstallSlotCount; }

// The table entry the slot names while the slot's serial is the entry's;
// null for a bad or empty slot, an index past the table or a stale serial.
const ItemSlotTable::Entry* slotEntry(const ItemSlotTable& items, const SkillLoadout& skills, std::int32_t slot) {
  // The slot is checked before pairs is indexed. The serial test further down matters because a
  // table entry can be refilled: the index would still be valid but would name another item.
  if (!validSlot(slot)) return nullptr;
  const std::int32_t index = skills.pairs[slot].id;
  if (index < 0 || index >= ItemSlotTable::kSlotCount) return nullptr;
  const ItemSlotTable::Entry& entry = items.entries[index];
  if (entry.id == 0 || entry.serial != skills.pairs[slot].value) return nullptr;
  return &entry;
}

// Widens each byte to one UTF-16 unit and silently stops after 63. The cast through unsigned char
// keeps bytes above 127 from being sign-extended. The units are not terminated, so the length is
// passed along.
void appendAscii(ovn::SimpleStringWide& text, const char* ascii) {
  char16_t units[64];
  std::int32_t n = 0;
  for (; ascii[n] && n < 63; ++n) units[n] = static_cast<char16_t>(static_cast<unsigned char>(ascii[n]));
  text.append(units, static_cast<std::uint64_t>(n));
}

// The same string is source and destination. One call replaces one occurrence, so a pattern that
// appears twice needs two calls.
void replaceOnce(ovn::SimpleStringWide& text, const char16_t* pattern, const char16_t* replacement) {
  ovn::replaceTextOnce(text, pattern, replacement, text);
}

// The first entry with the id wins. The pointer refers into the list, so it must not be kept
// across a push.
const MenuUserData::StateEntry* findEntry(std::int32_t id, const ovn::SimpleVector<MenuUserData::StateEntry>& list) {
  for (const MenuUserData::StateEntry& entry : list) {
    if (entry.id == id) return &entry;
  }
  return nullptr;
}

}  // namespace

// ---- Install-skill slots ----

std::int32_t getSkillSlotGroup(const ItemSlotTable& items, const SkillLoadout& skills, std::int32_t slot) {
  const ItemSlotTable::Entry* entry = slotEntry(items, skills, slot);
  const ItemData* data = ItemData::getInstance();
  if (!entry || !data) return -1;
  return data->getInstallSkillGroup(entry->id);
}

// 2 is a closed or invalid slot, 1 an open slot with a live item, 0 an open slot that is empty or
// whose reference is stale. Closed is tested first, so an item left in a closed slot still reads
// 2.
std::int32_t getSkillSlotState(const ItemSlotTable& items, const SkillLoadout& skills, std::int32_t slot) {
  if (!validSlot(slot) || !isInstallSlotOpen(slot, skills.openSlots)) return 2;
  return slotEntry(items, skills, slot) ? 1 : 0;
}

// The raw table index, with no check of the serial or the entry: use getSkillSlotItemId to learn
// whether an item is really there. -2 marks a bad slot.
std::int32_t getSkillSlotItemIndex(const SkillLoadout& skills, std::int32_t slot) {
  return validSlot(slot) ? skills.pairs[slot].id : -2;
}

std::int32_t getSkillSlotBonusPercent(const std::int32_t rateClasses[8], std::int32_t slot) {
  const std::int32_t rateClass = validSlot(slot) && rateClasses ? rateClasses[slot] : 0;
  // Classes count from 1 while the rate table counts from 0, hence the minus one below; class 0
  // means no bonus.
  if (rateClass < 1 || rateClass > 8) return 0;
  const HeroDB* heroes = HeroDB::getInstance();
  const float rate = heroes ? heroes->rateAt(rateClass - 1) : 1.0f;
  // The added half rounds to the nearest percent: a rate of 1.15 is stored slightly low and gives
  // about 14.99999, which plain truncation would turn into 14 instead of 15.
  return static_cast<std::int32_t>((rate - 1.0f) * 100.0f + 0.5f);
}

std::int32_t getSkillSlotItemId(const ItemSlotTable& items, const SkillLoadout& skills, std::int32_t slot) {
  const ItemSlotTable::Entry* entry = slotEntry(items, skills, slot);
  return entry ? entry->id : 0;
}

bool isNextSkillSlotOpen(const SkillLoadout& skills, std::int32_t slot) {
  // The limit of 6 keeps slot + 1 at 7 or below.
  return slot >= 0 && slot <= 6 && isInstallSlotOpen(slot, skills.openSlots) &&
         isInstallSlotOpen(slot + 1, skills.openSlots);
}

void makeSkillSlotNameText(const ItemSlotTable& items, const SkillLoadout& skills, std::int32_t slot,
                           ovn::SimpleStringWide& text, bool withLevel, bool colored) {
  const ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::instance();
  if (!texts) return;
  const ItemSlotTable::Entry* entry = slotEntry(items, skills, slot);
  // An empty or stale slot resets the text, whereas a missing text database returns earlier and
  // leaves the caller's text as it was.
  if (!entry) {
    text.assignCStr(nullptr);
    return;
  }
  const ItemData* data = ItemData::getInstance();
  text.assignCStr(nullptr);
  if (data) texts->getString(data->getNameTextId(entry->id), text, false);
  if (withLevel) appendSkillLevelText(entry->level, colored, text);
}

// Appends to the text and never clears it; a level below 1 adds nothing. Level 3 in colour gives
// "<$14>", the plus word, "3" and "</>", so the opening and closing tags must stay under the same
// flag.
void appendSkillLevelText(std::int32_t level, bool colored, ovn::SimpleStringWide& text) {
  const ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::instance();
  if (!texts || level < 1) return;
  ovn::SimpleStringWide suffix;
  if (colored) {
    char tag[16];
    std::snprintf(tag, sizeof tag, "<$%02d>", kLevelColor);
    appendAscii(suffix, tag);
  }
  ovn::SimpleStringWide plus;
  texts->getString(ovn::crc32String("SYS_COMMON_word_plus"), plus, false);
  if (!plus.empty()) suffix.appendCStr(plus.c_str());
  char number[16];
  std::snprintf(number, sizeof number, "%d", level);
  appendAscii(suffix, number);
  if (colored) appendAscii(suffix, "</>");
  text.appendCStr(suffix.c_str());
}

// Clears the references in the first count loadouts, then the entry itself. Pairs are matched by
// index alone, so stale ones with another serial go too. With null loadouts only the table entry
// is reset.
void removeItemEverywhere(std::int32_t index, ItemSlotTable& items, SkillLoadout* loadouts, std::int32_t count) {
  if (index < 0 || index >= ItemSlotTable::kSlotCount) return;
  for (std::int32_t hero = 0; loadouts && hero < count; ++hero) {
    for (SkillLoadout::Pair& pair : loadouts[hero].pairs) {
      if (pair.id == index) pair = SkillLoadout::Pair{};
    }
  }
  items.entries[index] = ItemSlotTable::Entry{};
}

std::uint32_t installSkillNameTextId(std::int32_t itemId) {
  const ItemData* items = ItemData::getInstance();
  const InstallSkillRecord* skill = items ? items->findInstallSkill(itemId) : nullptr;
  return skill ? skill->nameTextId : 0u;
}

std::uint32_t installSkillInfoTextId(std::int32_t itemId) {
  const ItemData* items = ItemData::getInstance();
  const InstallSkillRecord* skill = items ? items->findInstallSkill(itemId) : nullptr;
  return skill ? skill->infoTextId : 0u;
}

void formatOneDecimal(float value, char16_t* out, std::int32_t capacity) {
  if (!out || capacity <= 0) return;
  constexpr float kLimit = 99999.9f;
  // NaN has to go first: it would pass both limit tests, and converting it to an integer is
  // undefined. The limits keep the tenfold value at 999999, well inside 32 bits.
  float v = std::isnan(value) ? 0.0f : value;
  if (v > kLimit) v = kLimit;
  if (v < -kLimit) v = -kLimit;
  const bool negative = v < 0.0f;
  // Works in whole tenths: 2.25 becomes 22.5, plus 0.501 is 23.001, cut to 23 and printed as
  // "2.3". The extra 0.001 lifts products that land just under a half. The sign is printed only
  // when n is not 0, so -0.04 gives "0.0" and not "-0.0".
  const std::int32_t n = static_cast<std::int32_t>(std::fabs(v) * 10.0f + 0.001f + 0.5f);
  char ascii[24];
  std::snprintf(ascii, sizeof ascii, "%s%d.%d", negative && n != 0 ? "-" : "", n / 10, n % 10);
  std::int32_t i = 0;
  // Cuts the number to fit and always leaves room for the terminator.
  for (; ascii[i] && i < capacity - 1; ++i) out[i] = static_cast<char16_t>(ascii[i]);
  out[i] = 0;
}

void makeSkillEffectText(std::int32_t itemId, std::int32_t effect, const float values[3], ovn::SimpleStringWide& text,
                         bool hideNumbers) {
  const ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::instance();
  if (!texts) return;
  text.assignCStr(nullptr);
  texts->getPreviewMessage(itemId, effect, text);
  // Hidden numbers return before the values are read, so both placeholders get the same mark, or
  // vanish when that text is empty.
  if (hideNumbers) {
    ovn::SimpleStringWide unknown;
    texts->getString(ovn::crc32String("SYS_COMMON_unknown_1_half"), unknown, false);
    const char16_t* mark = unknown.empty() ? u"" : unknown.c_str();
    replaceOnce(text, u"[num1]", mark);
    replaceOnce(text, u"[num2]", mark);
    return;
  }
  const ItemData* data = ItemData::getInstance();
  const std::int32_t kind = data ? data->getInstallSkillEffectKind(itemId, effect) : 0;
  char16_t first[24];
  char16_t third[24];
  formatOneDecimal(values ? values[0] : 0.0f, first, 24);
  // [num2] takes values[2]; values[1] is not used here. Null values print as 0.0.
  formatOneDecimal(values ? values[2] : 0.0f, third, 24);
  if (kind == kRangeEffectKind) {
    // The range starts from nothing: only its upper bound is the skill's.
    ovn::SimpleStringWide range(u"0.0\uFF5E");
    range.appendCStr(first);
    replaceOnce(text, u"[num1]", range.c_str());
  } else {
    replaceOnce(text, u"[num1]", first);
  }
  replaceOnce(text, u"[num2]", third);
}

// ---- Lists and names ----

void swapLeadingPair(ovn::SimpleVector<std::int32_t>& list) {
  // Only a list of exactly four changes: {a, b, c, d} becomes {b, a, c, d}. Other lengths stay as
  // they are.
  if (list.count() != 4) return;
  const std::int32_t first = list[0];
  list[0] = list[1];
  list[1] = first;
}

// The two arguments are not alike: a selects a hero text record, whose integer is then tested
// against skillId as a class skill. False without the hero database.
bool heroRowsShareCode(std::int32_t a, std::int32_t skillId) {
  const HeroDB* heroes = HeroDB::getInstance();
  return heroes && heroes->isClassSkill(heroes->textRecordInt(a), skillId);
}

void collectCostumeIds(std::int32_t charaId, ovn::SimpleVector<std::uint32_t>& out) {
  // Cleared before the manager is looked up, so the caller never keeps the ids of an earlier
  // character.
  out.clear();
  const CostumeManager* costumes = CostumeManager::getInstance();
  if (!costumes) return;
  ovn::SimpleVector<CostumeManager::CostumeItem> items;
  costumes->listCostumes(charaId, items, false);
  for (const CostumeManager::CostumeItem& item : items) out.push(item.id);
}

// An id already listed is unlocked in place, so no second entry is added; otherwise a new one is
// pushed, which may move the list's storage. Without the costume manager nothing changes, even for
// a listed id.
void unlockIdInList(std::int32_t id, ovn::SimpleVector<MenuUserData::StateEntry>& list) {
  const CostumeManager* costumes = CostumeManager::getInstance();
  if (!costumes) return;
  for (MenuUserData::StateEntry& entry : list) {
    if (entry.id != id) continue;
    entry.state.unlock();
    return;
  }
  MenuUserData::StateEntry entry;
  entry.id = id;
  entry.state.unlock();
  // Applies to new entries only: a default costume is marked seen as soon as it is added.
  if (costumes->isDefaultCostume(static_cast<std::uint32_t>(id))) entry.state.markSeen();
  if (list.count() == 0) list.reserve(8);
  list.push(entry);
}

bool isIdUnlockedInList(std::int32_t id, const ovn::SimpleVector<MenuUserData::StateEntry>& list) {
  const MenuUserData::StateEntry* entry = findEntry(id, list);
  return entry && entry->state.isUnlocked();
}

// An id that is not in the list counts as not new, just as it counts as not unlocked above.
bool isIdNewInList(std::int32_t id, const ovn::SimpleVector<MenuUserData::StateEntry>& list) {
  const MenuUserData::StateEntry* entry = findEntry(id, list);
  return entry && entry->state.isNew();
}

bool makeMapBackgroundName(const char* mapName, std::int32_t mapNumber, ovn::SimpleString& out) {
  char name[kNameCapacity];
  const int written = std::snprintf(name, sizeof name, "ui_basecamp_bg_map_%s_%02d.dds", mapName ? mapName : "",
                                    mapNumber);
  // snprintf returns the length it wanted to write, so 256 or more means the name was cut. A cut
  // name would point to a different file, so it is refused. Map "abc" with number 3 gives
  // "ui_basecamp_bg_map_abc_03.dds".
  if (written < 0 || static_cast<std::uint32_t>(written) >= sizeof name) {
    out.assignCStr(nullptr);
    return false;
  }
  hudUtility::makeDdsFileName(out, name);
  return true;
}

// For an extra stage only permitted counts. Otherwise one of three is enough: free choice with
// permitted, no stage record, or a stage value of exactly 1; the last two admit the hero whatever
// permitted says. The null test must stay ahead of the stage access.
bool isHeroAllowedInStage(std::int32_t charaId, bool permitted, const StageRecord* stage, bool freeChoice,
                          bool extraStage) {
  if (extraStage) return permitted;
  return (freeChoice && permitted) || !stage || stage->fixedValueOf(charaId) == 1;
}

void replaceCharaName(std::int32_t charaId, ovn::SimpleStringWide& text) {
  const ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::instance();
  if (!texts) return;
  ovn::SimpleStringWide name;
  texts->getCharaNameShort(charaId, name);
  replaceOnce(text, u"[char_name]", name.empty() ? u"" : name.c_str());
}

void replaceStageName(const char* stageName, ovn::SimpleStringWide& text) {
  const ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::instance();
  const StageSelect* stages = StageSelect::getInstance();
  // When any of these is missing the placeholder stays in the text; a title that is found but
  // empty removes it.
  if (!stageName || !texts || !stages) return;
  const StageSelectRecord& record = stages->findByKeyId(ovn::crc32String(stageName));
  ovn::SimpleStringWide title;
  texts->getString(record.nameText.nameId, title, false);
  replaceOnce(text, u"[stage_name]", title.empty() ? u"" : title.c_str());
}

// The same two heroes in both orders, so a search by the first id finds the partner of either one.
// Any index past 1 gives -1 twice, which can end a loop.
std::pair<std::int32_t, std::int32_t> getHeroPair(std::int32_t index) {
  if (index == 0) return {3, 17};
  if (index == 1) return {17, 3};
  return {-1, -1};
}

}  // namespace vask
