#pragma once
// Helpers the home base's pages and screens share: a hero's install-skill
// slots over the item table, the texts that show install skills and their
// effects, unlock lists keyed by id, whether a hero may go into the stage,
// and the names of the map backgrounds, characters and stages in texts.
// They keep no state and read the databases the caller names or their
// singletons; a missing database makes a text helper do nothing.
//
// A slot's item is the item table entry its index names, but only while
// that entry's serial is the one the slot took when the item was equipped:
// an entry freed and reused by another item reads as an empty slot.
// Slot numbers run 0 to 7, item table indices 0 to 499.
//
// Threads: the task tree's thread.

#include <cstdint>
#include <utility>

#include "engine/core/simple_string.h"
#include "engine/core/simple_string_wide.h"
#include "engine/core/simple_vector.h"
#include "game/basecamp/data/basecamp_data.h"

namespace vask {

struct StageRecord;

// ---- Install-skill slots ----

// The install-skill group of the slot's item; -1 for a bad or empty slot.
std::int32_t getSkillSlotGroup(const ItemSlotTable& items, const SkillLoadout& skills, std::int32_t slot);
// 2 for a slot that is not open (or a bad slot number), else 1 when it
// holds an item, else 0.
std::int32_t getSkillSlotState(const ItemSlotTable& items, const SkillLoadout& skills, std::int32_t slot);
// The slot's item table index (-1 empty); -2 for a bad slot.
std::int32_t getSkillSlotItemIndex(const SkillLoadout& skills, std::int32_t slot);
// (rate of class r - 1) x 100, rounded, for the slot's rate class r in 1 to
// 8 (rate 1 without the hero database); 0 for another class or a bad slot.
std::int32_t getSkillSlotBonusPercent(const std::int32_t rateClasses[8], std::int32_t slot);
// The slot's item id; 0 for a bad or empty slot.
std::int32_t getSkillSlotItemId(const ItemSlotTable& items, const SkillLoadout& skills, std::int32_t slot);
// The slot (at most 6) and the next one are both open.
bool isNextSkillSlotOpen(const SkillLoadout& skills, std::int32_t slot);
// The slot item's name (cleared for an empty slot), with its level appended
// when withLevel.
void makeSkillSlotNameText(const ItemSlotTable& items, const SkillLoadout& skills, std::int32_t slot,
                           ovn::SimpleStringWide& text, bool withLevel, bool colored);
// Appends "SYS_COMMON_word_plus" and the level (1 or more; colour 14 when
// colored); a level of 0 or less appends nothing.
void appendSkillLevelText(std::int32_t level, bool colored, ovn::SimpleStringWide& text);
// An item leaves the inventory (sold, taken apart): every slot of every
// loadout that names the index is emptied, open or not, and the entry is
// cleared. A negative index (or one past the table) does nothing.
void removeItemEverywhere(std::int32_t index, ItemSlotTable& items, SkillLoadout* loadouts, std::int32_t count);
// The item's effect description of the effect number (0 or 1) with
// "[num1]" and "[num2]" shown with one decimal (the first and the third
// value; effect kind 10020 shows "0.0～" and the first value), or the
// unknown mark when hideNumbers. Values round half away from zero and are
// held to +-99999.9; a value that is not a number shows 0.0.
void makeSkillEffectText(std::int32_t itemId, std::int32_t effect, const float values[3], ovn::SimpleStringWide& text,
                         bool hideNumbers);
// The install skill's name and description text ids; 0 for an unknown
// skill or without the item database.
std::uint32_t installSkillNameTextId(std::int32_t itemId);
std::uint32_t installSkillInfoTextId(std::int32_t itemId);
// value with one decimal as the effect texts show it ("1.3", "-1.3").
void formatOneDecimal(float value, char16_t* out, std::int32_t capacity);

// ---- Lists and names ----

// Exactly four entries: the first two change places; otherwise nothing.
void swapLeadingPair(ovn::SimpleVector<std::int32_t>& list);
// The active skill's class key (its 16-bit code) is not 0 and is the key
// of the class of character a (the class table's row of a's class index);
// false without the hero database or the skill.
bool heroRowsShareCode(std::int32_t a, std::int32_t skillId);
// The character's default costume, then its other unlocked costumes.
void collectCostumeIds(std::int32_t charaId, ovn::SimpleVector<std::uint32_t>& out);
// A locked entry becomes new; an absent id is added new (seen for a
// character's default costume). Nothing without the costume manager.
void unlockIdInList(std::int32_t id, ovn::SimpleVector<MenuUserData::StateEntry>& list);
bool isIdUnlockedInList(std::int32_t id, const ovn::SimpleVector<MenuUserData::StateEntry>& list);
bool isIdNewInList(std::int32_t id, const ovn::SimpleVector<MenuUserData::StateEntry>& list);
// The index of the item's flag byte: number + 128 in the second group.
inline std::int32_t itemFlagIndex(std::int32_t number, bool secondGroup) { return secondGroup ? number + 128 : number; }
// "ui_basecamp_bg_map_<name>_<nn>.dds"; false (out empty) when the name
// does not fit the 256-byte name.
bool makeMapBackgroundName(const char* mapName, std::int32_t mapNumber, ovn::SimpleString& out);
// extraStage: the hero's own permission; else free choice with the
// permission, no stage record, or the stage lets the character in (1).
bool isHeroAllowedInStage(std::int32_t charaId, bool permitted, const StageRecord* stage, bool freeChoice,
                          bool extraStage);
// The first "[char_name]" becomes the character's short name.
void replaceCharaName(std::int32_t charaId, ovn::SimpleStringWide& text);
// The first "[stage_name]" becomes the stage's title text.
void replaceStageName(const char* stageName, ovn::SimpleStringWide& text);
// (3, 17), (17, 3) for indices 0 and 1; (-1, -1) otherwise.
std::pair<std::int32_t, std::int32_t> getHeroPair(std::int32_t index);
constexpr std::int32_t getHeroPairCount() { return 2; }

}  // namespace vask
