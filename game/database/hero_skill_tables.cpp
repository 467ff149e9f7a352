// HeroDB's active skill and support tables: "activeskill",
// "ActiveskillIconColor" and "AlignmentTable" of the parameter file, and the
// six tables of the support file, read in place as checked records.
#include <algorithm>
#include <cstring>
#include <iterator>

#include "engine/core/name_id.h"
#include "game/database/hero_db.h"
#include "game/database/hero_skill_levels.h"

namespace vask {
namespace {

// The field offsets below hold only for these record sizes; a size and its offsets have to change
// together.
constexpr std::uint32_t kSkillRecordSize = 272;
constexpr std::uint32_t kIconColorRecordSize = 20;
constexpr std::uint32_t kAlignmentRecordSize = 20;
constexpr std::uint32_t kSupportRecordSize = 56;
constexpr std::uint32_t kTriggerRecordSize = 16;
constexpr std::uint32_t kAdjustRecordSize = 8;

// "activeskill" fields.
constexpr std::uint32_t kSkillId = 0;
constexpr std::uint32_t kSkillOwner = 8;
constexpr std::uint32_t kSkillLevel = 18;
constexpr std::uint32_t kSkillCooldown = 48;
constexpr std::uint32_t kSkillGroup = 20;
constexpr std::uint32_t kSkillGrade = 21;
constexpr std::uint32_t kSkillSlot = 22;
constexpr std::uint32_t kSkillClassKey = 34;
constexpr std::uint32_t kSkillName = 40;
constexpr std::uint32_t kSkillPower = 252;
constexpr std::uint32_t kSkillText = 256;
// Offset and width of each per-level table, in HeroSkillLevels::Table order.
struct LevelTableField {
  std::uint32_t offset;
  // Bytes per level: 1 is read as an unsigned byte, while heroSkillLevelValue copies four bytes
  // for other widths.
  std::uint32_t width;
};
// HeroSkillLevels::Table indexes this array directly, so the order must not change. The tables of
// a kind adjoin: ten i32 from 112 end at 152, ten bytes from 52 end at 62.
constexpr LevelTableField kLevelTables[] = {{112, 4}, {152, 4}, {192, 4}, {52, 1}, {62, 1}};
// Splits a character's skills in two: collectCharaRows leaves this grade out and getGradeSixSkills
// takes nothing else.
constexpr std::int32_t kSpecialGrade = 6;
// Levels of 999 and above mark rows never reached.
constexpr std::int32_t kUnreachedLevel = 999;

// "Support" fields.
constexpr std::uint32_t kSupportOwner = 8;
constexpr std::uint32_t kSupportLevel = 16;
constexpr std::uint32_t kSupportTable = 24;
constexpr std::uint32_t kSupportSkillKey = 52;

}  // namespace

// The offsets in braces name the fields read through text(). A further text column has to be added
// there before it is used.
void HeroDB::bindSkillTables() {
  activeSkill_ = DbRecordTable(parameterFile_, tables_[kActiveSkill], kSkillRecordSize,
                               {kSkillOwner, kSkillName, kSkillText});
  iconColor_ = DbRecordTable(parameterFile_, tables_[kActiveSkillIconColor], kIconColorRecordSize, {});
  alignment_ = DbRecordTable(parameterFile_, tables_[kAlignmentTable], kAlignmentRecordSize, {});
}

// The three adjust tables share one layout: lowest level (i16 at 0), highest level (i16 at 2) and
// value (float at 4).
void HeroDB::bindSupportTables() {
  support_ = DbRecordTable(supportFile_, tables_[kSupport], kSupportRecordSize, {kSupportOwner, kSupportTable});
  triggerSkill_ = DbRecordTable(supportFile_, tables_[kTriggerSkill], kTriggerRecordSize, {0});
  supportUp1_ = DbRecordTable(supportFile_, tables_[kSupportUp1Adjust], kAdjustRecordSize, {});
  supportUp2_ = DbRecordTable(supportFile_, tables_[kSupportUp2Adjust], kAdjustRecordSize, {});
  supportSide_ = DbRecordTable(supportFile_, tables_[kSupportSideAdjust], kAdjustRecordSize, {});
}

bool HeroDB::isSkillRowOf(std::int32_t row, std::int32_t chara) const {
  return parseCharaId(activeSkill_.text(row, kSkillOwner)) == chara;
}

// Returns the first row with the id, or -1. The single-skill getters go through here, so for an id
// with several rows they describe the first one, whoever owns it.
std::int32_t HeroDB::skillRowOf(std::int32_t skillId) const {
  for (std::int32_t r = 0; r < activeSkill_.rows(); ++r) {
    if (activeSkill_.i32(r, kSkillId) == skillId) return r;
  }
  return -1;
}

const std::uint8_t* HeroDB::findRecord(std::int32_t skillId) const { return activeSkill_.record(skillRowOf(skillId)); }

const std::uint8_t* HeroDB::recordAt(std::int32_t index) const { return activeSkill_.record(index); }

// Returns the skill's group, read as a signed byte, not the id of a text. An unknown skill gives
// -1.
std::int32_t HeroDB::textIdOf(std::int32_t skillId) const {
  const std::int32_t row = skillRowOf(skillId);
  return row < 0 ? -1 : activeSkill_.i8(row, kSkillGroup);
}

std::int32_t HeroDB::getSkillNeededLevel(std::int32_t skillId) const {
  const std::int32_t row = skillRowOf(skillId);
  return row < 0 ? -1 : activeSkill_.i16(row, kSkillLevel);
}

const char* HeroDB::getSkillNameKey(std::int32_t skillId) const {
  const std::int32_t row = skillRowOf(skillId);
  return row < 0 ? nullptr : activeSkill_.text(row, kSkillName);
}

const char* HeroDB::getSkillTextKey(std::int32_t skillId) const {
  const std::int32_t row = skillRowOf(skillId);
  return row < 0 ? nullptr : activeSkill_.text(row, kSkillText);
}

std::int32_t HeroDB::getSkillOwner(std::int32_t skillId) const {
  const std::int32_t row = skillRowOf(skillId);
  return row < 0 ? -1 : parseCharaId(activeSkill_.text(row, kSkillOwner));
}

// The stored integer is only converted to float; its unit stays as in the table.
float HeroDB::getSkillCooldown(std::int32_t skillId) const {
  const std::int32_t row = skillRowOf(skillId);
  return row < 0 ? 0.0f : static_cast<float>(activeSkill_.i32(row, kSkillCooldown));
}

// Returns a skill id, with 0 for no match. The names are compared exactly, case included, and a
// row without a name is passed over before strcmp could receive null.
std::int32_t HeroDB::findSkillByName(std::int32_t chara, const char* name) const {
  if (!name) return 0;
  for (std::int32_t r = 0; r < activeSkill_.rows(); ++r) {
    const char* skillName = activeSkill_.text(r, kSkillName);
    if (isSkillRowOf(r, chara) && skillName && std::strcmp(skillName, name) == 0) {
      return activeSkill_.i32(r, kSkillId);
    }
  }
  return 0;
}

// Looks at every row with the id instead of the first alone, so a skill listed under several
// owners is found for each of them.
bool HeroDB::isSkillOfChara(std::int32_t chara, std::int32_t skillId) const {
  for (std::int32_t r = 0; r < activeSkill_.rows(); ++r) {
    if (activeSkill_.i32(r, kSkillId) == skillId && isSkillRowOf(r, chara)) return true;
  }
  return false;
}

// Like isSkillOfChara, this needs id and owner to match in the same row. Grade 0 is the answer
// when there is no such row.
std::uint8_t HeroDB::getSkillGradeOf(std::int32_t chara, std::int32_t skillId) const {
  for (std::int32_t r = 0; r < activeSkill_.rows(); ++r) {
    if (activeSkill_.i32(r, kSkillId) == skillId && isSkillRowOf(r, chara)) return activeSkill_.u8(r, kSkillGrade);
  }
  return 0;
}

// Gives one entry per skill group, in the order the groups first appear: the row the character has
// reached at level. If a group has grades 1, 2 and 3 at levels 1, 20 and 40, level 25 yields the
// row of grade 2. The entries are row numbers for recordAt, not skill ids.
void HeroDB::collectCharaRows(std::int32_t chara, std::int32_t level, ovn::SimpleVector<std::int32_t>& out) const {
  out.clear();
  ovn::SimpleVector<std::int32_t> candidates;
  for (std::int32_t r = 0; r < activeSkill_.rows(); ++r) {
    // Group 0 marks a row that belongs to no group, so it cannot take part in the choice per
    // group.
    if (isSkillRowOf(r, chara) && activeSkill_.i8(r, kSkillGroup) != 0 &&
        activeSkill_.u8(r, kSkillGrade) != kSpecialGrade) {
      candidates.push(r);
    }
  }
  ovn::SimpleVector<std::int32_t> handled;
  for (std::uint32_t p = 0; p < candidates.count(); ++p) {
    const std::int32_t first = candidates[p];
    const std::int32_t group = activeSkill_.i8(first, kSkillGroup);
    if (std::find(handled.begin(), handled.end(), group) != handled.end()) continue;
    handled.push(group);
    // The first row's grade is a fixed floor and is not raised as rows are accepted. The last
    // fitting row therefore wins, which is the highest grade only as long as the table lists a
    // group's grades in ascending order.
    const std::int32_t grade = activeSkill_.u8(first, kSkillGrade);
    std::int32_t choice = -1;
    for (std::uint32_t q = p; q < candidates.count(); ++q) {
      const std::int32_t row = candidates[q];
      if (activeSkill_.i8(row, kSkillGroup) == group && activeSkill_.u8(row, kSkillGrade) >= grade &&
          activeSkill_.i16(row, kSkillLevel) <= level) {
        choice = row;
      }
    }
    // A group with no row within level still gets an entry, -1, so the entries keep their place
    // from level to level. Callers have to test for it.
    out.push(choice);
  }
}

// Fills out with row numbers in table order, without regard to level.
void HeroDB::getGradeSixSkills(std::int32_t chara, ovn::SimpleVector<std::int32_t>& out) const {
  out.clear();
  for (std::int32_t r = 0; r < activeSkill_.rows(); ++r) {
    if (isSkillRowOf(r, chara) && activeSkill_.i8(r, kSkillGroup) != 0 &&
        activeSkill_.u8(r, kSkillGrade) == kSpecialGrade) {
      out.push(r);
    }
  }
}

// Spreads the grade 6 rows over four places by their slot byte. Slots outside 0 to 3 are dropped,
// and of two rows with the same slot the later one stays.
void HeroDB::getSkillSlots(std::int32_t chara, ovn::SimpleVector<std::int32_t>& out) const {
  ovn::SimpleVector<std::int32_t> special;
  getGradeSixSkills(chara, special);
  out.clear();
  // The four entries must exist before the loop below, which writes by index and does not grow the
  // list. An unfilled slot keeps 0.
  for (std::int32_t slot = 0; slot < 4; ++slot) out.push(0);
  for (std::int32_t row : special) {
    const std::int32_t slot = activeSkill_.i8(row, kSkillSlot);
    if (slot >= 0 && slot < 4) out[static_cast<std::uint32_t>(slot)] = row;
  }
}

// skillId supplies only the group; the level comes from the row of chara with that group and
// grade. This lets a caller ask for another grade of a known skill.
std::int32_t HeroDB::getSkillLevelInGroup(std::int32_t skillId, std::int32_t grade, std::int32_t chara) const {
  const std::int32_t group = textIdOf(skillId);
  for (std::int32_t r = 0; r < activeSkill_.rows(); ++r) {
    if (isSkillRowOf(r, chara) && activeSkill_.i8(r, kSkillGroup) == group &&
        activeSkill_.u8(r, kSkillGrade) == grade) {
      return activeSkill_.i16(r, kSkillLevel);
    }
  }
  return 0;
}

// Returns the id of the first row in table order that level satisfies, otherwise the id with the
// lowest reachable level. With levels 10, 30 and 999, level 5 gives the skill of level 10, and so
// does level 40. The result is 0 if chara has no row in the group and -1 if its rows are all at
// 999 or above.
std::int32_t HeroDB::getGroupSkillAtLevel(std::int32_t group, std::int32_t chara, std::int32_t level) const {
  // Narrowed to 16 bits to compare with the row's group, which is a signed byte widened to the
  // same type.
  const std::int16_t wanted = static_cast<std::int16_t>(group);
  bool any = false;
  std::int32_t lowestRow = -1;
  for (std::int32_t r = 0; r < activeSkill_.rows(); ++r) {
    const std::int16_t rowGroup = activeSkill_.i8(r, kSkillGroup);
    if (rowGroup == 0 || rowGroup != wanted || !isSkillRowOf(r, chara)) continue;
    any = true;
    const std::int32_t needed = activeSkill_.i16(r, kSkillLevel);
    if (needed <= level) return activeSkill_.i32(r, kSkillId);
    // The strict comparison keeps the earlier of two rows with equal levels.
    if (needed < kUnreachedLevel && (lowestRow < 0 || needed < activeSkill_.i16(lowestRow, kSkillLevel))) {
      lowestRow = r;
    }
  }
  if (!any) return 0;
  return lowestRow < 0 ? -1 : activeSkill_.i32(lowestRow, kSkillId);
}

// The first row with the id must belong to chara, otherwise the power is 0.
float HeroDB::getSkillPower(std::int32_t chara, std::int32_t skillId) const {
  const std::int32_t row = skillRowOf(skillId);
  if (row < 0 || !isSkillRowOf(row, chara)) return 0.0f;
  // A class index past "ClassExParameter" has no class key, so no bonus.
  const std::uint16_t classKey = getClassSkillKey(textRecordInt(chara));
  const std::uint16_t skillKey = static_cast<std::uint16_t>(activeSkill_.i16(row, kSkillClassKey));
  // Both keys must be set: without the tests for 0, a character without a class would match each
  // skill without a class key and gain the bonus.
  const float bonus = classKey != 0 && skillKey != 0 && classKey == skillKey ? getCommon45() : 0.0f;
  // Holds the factor between 0 and 4: a bonus of 0.2 gives 1.2, one of 5 gives 4, and one of -2
  // gives 0 instead of a negative power.
  const float factor = std::clamp(1.0f + bonus, 0.0f, 4.0f);
  return activeSkill_.f32(row, kSkillPower) * factor;
}

// Uses the key rule of getSkillPower without asking who owns the skill.
bool HeroDB::isClassSkill(std::int32_t classIndex, std::int32_t skillId) const {
  const std::int32_t row = skillRowOf(skillId);
  if (row < 0) return false;
  const std::uint16_t skillKey = static_cast<std::uint16_t>(activeSkill_.i16(row, kSkillClassKey));
  return skillKey != 0 && skillKey == getClassSkillKey(classIndex);
}

std::uint16_t HeroDB::getSkillClassKey(std::int32_t skillId) const {
  return static_cast<std::uint16_t>(activeSkill_.i16(skillRowOf(skillId), kSkillClassKey));
}

const std::uint8_t* HeroDB::findIconColor(std::int32_t key) const {
  for (std::int32_t r = 0; r < iconColor_.rows(); ++r) {
    if (iconColor_.i32(r, 0) == key) return iconColor_.record(r);
  }
  return nullptr;
}

// The stored key is 16 bits wide, so a key outside -32768 to 32767 finds nothing.
const std::uint8_t* HeroDB::findShortRecord(std::int32_t key) const {
  for (std::int32_t r = 0; r < alignment_.rows(); ++r) {
    if (alignment_.i16(r, 0) == key) return alignment_.record(r);
  }
  return nullptr;
}

const std::uint8_t* HeroDB::findSupport(std::int32_t supportId) const {
  for (std::int32_t r = 0; r < support_.rows(); ++r) {
    if (support_.i32(r, 0) == supportId) return support_.record(r);
  }
  return nullptr;
}

std::int32_t HeroDB::getSupportCount() const { return support_.rows(); }

const std::uint8_t* HeroDB::supportAt(std::int32_t index) const { return support_.record(index); }

// An index outside the table gives -1, the same answer as an owner text that names no character.
std::int32_t HeroDB::supportOwnerAt(std::int32_t index) const {
  if (index < 0 || index >= support_.rows()) return -1;
  return parseCharaId(support_.text(index, kSupportOwner));
}

std::int32_t HeroDB::supportLevelAt(std::int32_t index) const {
  if (index < 0 || index >= support_.rows()) return 0;
  return support_.i32(index, kSupportLevel);
}

std::int32_t HeroDB::supportSkillKeyAt(std::int32_t index) const {
  if (index < 0 || index >= support_.rows()) return 0;
  return support_.i16(index, kSupportSkillKey);
}

// Returns the highest needed level above lower and up to upper, or 0. With lower 10 and upper 20,
// a support at 10 is left out and one at 20 counts, so consecutive ranges report no support twice.
// Note that upper comes first in the arguments.
std::int32_t HeroDB::getSupportLevelBetween(std::int32_t chara, std::int32_t upper, std::int32_t lower) const {
  std::int32_t highest = 0;
  for (std::int32_t r = 0; r < support_.rows(); ++r) {
    const std::int32_t needed = support_.i32(r, kSupportLevel);
    if (lower < needed && needed <= upper && parseCharaId(support_.text(r, kSupportOwner)) == chara) {
      highest = std::max(highest, needed);
    }
  }
  return highest;
}

// Applies the same range as getSupportLevelBetween but stops at the first match.
bool HeroDB::hasSupportLevelBetween(std::int32_t chara, std::int32_t upper, std::int32_t lower) const {
  for (std::int32_t r = 0; r < support_.rows(); ++r) {
    const std::int32_t needed = support_.i32(r, kSupportLevel);
    if (lower < needed && needed <= upper && parseCharaId(support_.text(r, kSupportOwner)) == chara) return true;
  }
  return false;
}

// Returns the value of the first row whose range holds level, both ends included. With the ranges
// 1 to 10 and 11 to 20, level 11 takes the second. The table is looked up by name on each call.
float HeroDB::getSupportAdjust(const char* tableName, std::int32_t level) const {
  if (!tableName) return 0.0f;
  // Any table of the support file may be named; one that is no level table
  // does not check out as 8-byte records and reads as absent.
  const DbRecordTable table(supportFile_, supportFile_.findTable(ovn::crc32String(tableName)), kAdjustRecordSize, {});
  for (std::int32_t r = 0; r < table.rows(); ++r) {
    if (table.i16(r, 0) <= level && level <= table.i16(r, 2)) return table.f32(r, 4);
  }
  return 0.0f;
}

// Appends to out without clearing it, so the caller decides whether earlier items stay. For
// another kind or an absent table out is left alone and the result is 1; otherwise it is the
// number of rows added.
std::int32_t HeroDB::collectSupportAdjust(std::int32_t kind, ovn::SimpleVector<SupportAdjustItem>& out) const {
  const DbRecordTable* table = kind == 2 ? &supportSide_ : kind == 3 ? &supportUp1_ : kind == 4 ? &supportUp2_ : nullptr;
  if (!table || !table->present()) return 1;
  for (std::int32_t r = 0; r < table->rows(); ++r) {
    SupportAdjustItem item;
    item.lowest = table->i16(r, 0);
    item.highest = table->i16(r, 2);
    item.value = table->f32(r, 4);
    out.push(item);
  }
  return table->rows();
}

// Goes from the character's trigger row to a group, then to the first "activeskill" row of that
// group owned by the character. If the character has several trigger rows, the last one counts.
const std::uint8_t* HeroDB::findTriggerSkill(std::int32_t side, std::int32_t chara) const {
  if (side < 0 || side > 1) return nullptr;
  std::int32_t triggerRow = -1;
  for (std::int32_t r = 0; r < triggerSkill_.rows(); ++r) {
    if (parseCharaId(triggerSkill_.text(r, 0)) == chara) triggerRow = r;
  }
  if (triggerRow < 0) return nullptr;
  // The two groups lie side by side as i16: side 0 at byte 8, side 1 at byte 10.
  const std::int32_t group = triggerSkill_.i16(triggerRow, 8 + 2 * static_cast<std::uint32_t>(side));
  for (std::int32_t r = 0; r < activeSkill_.rows(); ++r) {
    if (activeSkill_.i8(r, kSkillGroup) == group && isSkillRowOf(r, chara)) return activeSkill_.record(r);
  }
  return nullptr;
}

// The reverse of findTriggerSkill: compares the skill's group with both sides and tries every
// trigger row of the character. A known skill on neither side gives -1, while an unknown skill id
// gives 0.
std::int32_t HeroDB::getTriggerSkillSide(std::int32_t skillId, std::int32_t chara) const {
  const std::int32_t row = skillRowOf(skillId);
  if (row < 0) return 0;
  const std::int32_t group = activeSkill_.i8(row, kSkillGroup);
  for (std::int32_t r = 0; r < triggerSkill_.rows(); ++r) {
    if (parseCharaId(triggerSkill_.text(r, 0)) != chara) continue;
    if (triggerSkill_.i16(r, 8) == group) return 0;
    if (triggerSkill_.i16(r, 10) == group) return 1;
  }
  return -1;
}

// For callers that do not hold the database: null means either that there is no instance or that
// the id has no row.
const std::uint8_t* findHeroRecord(std::int32_t skillId) {
  const HeroDB* db = HeroDB::getInstance();
  return db ? db->findRecord(skillId) : nullptr;
}

std::int32_t heroSkillLevelValue(std::int32_t skillId, std::int32_t table, std::int32_t level) {
  // The table number is checked before it indexes kLevelTables, so a number outside the enum gives
  // 0.
  if (table < 0 || table >= static_cast<std::int32_t>(std::size(kLevelTables))) return 0;
  const std::uint8_t* record = skillId != 0 ? findHeroRecord(skillId) : nullptr;
  if (!record) return 0;
  const LevelTableField& field = kLevelTables[table];
  // Table 1 at level 3 lies at 152 + 4 * 3 = 164; table 4 at level 12 is held to level 9 and lies
  // at 62 + 9 = 71. The highest read, table 2 at level 9, ends at byte 232, inside the 272-byte
  // record.
  const std::uint32_t at =
      field.offset + field.width * static_cast<std::uint32_t>(std::clamp(level, 0, HeroSkillLevels::kLevels - 1));
  if (field.width == 1) return static_cast<std::int32_t>(record[at]);
  std::int32_t value = 0;
  // Copied rather than read through a cast pointer, since the record is raw bytes and its
  // alignment is not known here.
  std::memcpy(&value, record + at, sizeof value);
  return value;
}

const std::uint8_t* heroRecordAt(std::int32_t index) {
  const HeroDB* db = HeroDB::getInstance();
  return db ? db->recordAt(index) : nullptr;
}

bool heroHasSkill(std::int32_t chara, std::int32_t skillId) {
  const HeroDB* db = HeroDB::getInstance();
  return db && db->isSkillOfChara(chara, skillId);
}

// Five consecutive ids and one more, the last of them plus 10000. 10179 belongs to the family,
// 10175 does not.
bool isActiveSkill175Family(std::int32_t skillId) {
  return (skillId >= 175 && skillId <= 179) || skillId == 10179;
}

// Follows the same pattern: 930 to 934, and 10934 as the last id plus 10000.
bool isActiveSkill930Family(std::int32_t skillId) {
  return (skillId >= 930 && skillId <= 934) || skillId == 10934;
}

}  // namespace vask
