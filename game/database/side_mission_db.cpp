/*
 * Reads two side mission tables of one file into a single list and answers lookups by id, index,
 * stage and condition category. Creating the instance starts the load, and updateLoading has to be
 * polled until the rows are in; before that, find and at answer null. The listed rows are views
 * into the instance's own tables, so pointers to them end with destroyInstance. Condition and rank
 * names become numbers through small tables compared by name id.
 */
#include "game/database/side_mission_db.h"

#include <new>

#include "engine/core/memory.h"
#include "engine/core/name_id.h"
#include "game/database/stage_list.h"

namespace vask {
namespace {

SideMissionDatabaseImple* sideMissionDbInstance = nullptr;

constexpr std::uint32_t kId = 0;
constexpr std::uint32_t kSideMissionDbName = 8;
constexpr std::uint32_t kCondition = 16;
constexpr std::uint32_t kTarget = 24;
constexpr std::uint32_t kValue = 40;
constexpr std::uint32_t kRate = 48;
constexpr std::uint32_t kListFlag = 56;
constexpr std::uint32_t kPairFlag = 60;
// First of a run of 8-byte text fields: stage name 2 is at 64 + 16 = 80.
constexpr std::uint32_t kStageNameOffset = 64;

// This is also the order of the list, so an id present in both tables is found in the first.
constexpr const char* kTableNames[2] = {"SideMissionData", "SpChallengeSideMissionData"};

// Categories of condition types 0 to 17 (type 17 has no name).
constexpr std::int32_t kCategories[18] = {8, 1, 0, 2, 0, 0, 0, 0, 3, 4, 5, 0, 0, 0, 0, 0, 6, 7};
// Shared with type 0, so an unknown condition name and a type outside 0 to 17 land in the same
// category.
constexpr std::int32_t kOtherCategory = 8;

struct NamedNumber {
  const char* name;
  std::int32_t number;
  std::uint32_t id;
};

// Name ids are computed once, on first use.
std::int32_t numberOfName(const char* name, NamedNumber* table, std::int32_t count) {
  // A null or unknown name gives 0, a number none of the tables uses.
  if (!name) return 0;
  const std::uint32_t id = ovn::crc32String(name);
  for (std::int32_t i = 0; i < count; ++i) {
    if (table[i].id == id) return table[i].number;
  }
  return 0;
}

// Taking the array by reference lets the loop cover the whole table, and returning it lets a
// static initializer run this on the first call only.
template <std::int32_t N>
NamedNumber* withIds(NamedNumber (&table)[N]) {
  for (NamedNumber& entry : table) entry.id = ovn::crc32String(entry.name);
  return table;
}

}  // namespace

std::int32_t sideMissionConditionType(const char* name) {
  static NamedNumber kTypes[] = {
      {"COMBO_COUNT", 1, 0},        {"KO_COUNT", 2, 0},         {"GET_AREA", 3, 0},
      {"SKY_KO_COUNT", 4, 0},       {"DRIVE_PH_KO_COUNT", 5, 0}, {"DRIVE_PH_AGG_KO_COUNT", 6, 0},
      {"DRIVE_PH_AGG_KO_ATONCE", 7, 0}, {"NP_COUNT", 8, 0},     {"USE_CHARMSKILL", 9, 0},
      {"RUSH_COUNT", 10, 0},        {"DEFEAT_SVT", 11, 0},      {"DEFEAT_SVT_ATONCE", 12, 0},
      {"DEFEAT_SVT_RUSH", 13, 0},   {"DEFEAT_SVT_VASK", 14, 0}, {"DEFEAT_SVT_VASK_RUSH", 15, 0},
      {"CLEAR_MISSION", 16, 0},
  };
  static NamedNumber* const table = withIds(kTypes);
  // The 16 is the number of entries above. A name added there is not found until this count grows
  // with it.
  return numberOfName(name, table, 16);
}

std::int32_t sideMissionResultRank(const char* name) {
  static NamedNumber kRanks[] = {{"RESULT_A", 1, 0}, {"RESULT_B", 2, 0}, {"RESULT_C", 3, 0}, {"RESULT_EX", 4, 0}};
  static NamedNumber* const table = withIds(kRanks);
  return numberOfName(name, table, 4);
}

// Several types share a category: KO_COUNT (2) and SKY_KO_COUNT (4) are both 0, while GET_AREA (3)
// is 2.
std::int32_t sideMissionCategory(std::int32_t type) {
  return type >= 0 && type < 18 ? kCategories[type] : kOtherCategory;
}

// ---- rows ----

std::int32_t SideMissionRow::id() const { return table_ ? table_->i32(row_, kId) : 0; }
const char* SideMissionRow::name() const { return table_ ? table_->text(row_, kSideMissionDbName) : nullptr; }
const char* SideMissionRow::conditionName() const { return table_ ? table_->text(row_, kCondition) : nullptr; }
const char* SideMissionRow::target() const { return table_ ? table_->text(row_, kTarget) : nullptr; }
std::int32_t SideMissionRow::value() const { return table_ ? table_->i32(row_, kValue) : 0; }
float SideMissionRow::rate() const { return table_ ? table_->f32(row_, kRate) : 0.0f; }
std::uint8_t SideMissionRow::listFlag() const { return table_ ? table_->u8(row_, kListFlag) : 0; }
std::uint8_t SideMissionRow::pairFlag() const { return table_ ? table_->u8(row_, kPairFlag) : 0; }

const char* SideMissionRow::stageName(std::int32_t i) const {
  if (!table_ || i < 0 || i >= kStageNames) return nullptr;
  return table_->text(row_, kStageNameOffset + 8 * static_cast<std::uint32_t>(i));
}

// ---- the singleton ----

SideMissionDatabaseImple* SideMissionDatabaseImple::createInstance() {
  // A repeated call returns the existing instance and starts no second load.
  if (sideMissionDbInstance) return sideMissionDbInstance;
  void* block = ovn::memory::allocate(sizeof(SideMissionDatabaseImple), "SideMissionDatabaseImple", 0);
  // If the allocation fails the pointer stays null, and the static lookups answer as for an empty
  // database.
  if (block) sideMissionDbInstance = new (block) SideMissionDatabaseImple();
  return sideMissionDbInstance;
}

void SideMissionDatabaseImple::destroyInstance() {
  SideMissionDatabaseImple* db = sideMissionDbInstance;
  if (!db) return;
  // Cleared before the destructor runs, so a lookup from then on finds no instance instead of one
  // half destroyed.
  sideMissionDbInstance = nullptr;
  db->~SideMissionDatabaseImple();
  ovn::memory::release(db);
}

SideMissionDatabaseImple* SideMissionDatabaseImple::getInstance() { return sideMissionDbInstance; }

SideMissionDatabaseImple::SideMissionDatabaseImple() { file_.load(kPath, 1); }

// False means only that nothing is being loaded: it is also the answer without an instance.
bool SideMissionDatabaseImple::updateLoading() { return sideMissionDbInstance && sideMissionDbInstance->update(); }

// Once the file is read, a single call fills both tables and the list, so callers never see part
// of the rows.
bool SideMissionDatabaseImple::update() {
  if (loaded_) return false;
  if (file_.isLoading()) return true;
  std::uint32_t textOffsets[3 + SideMissionRow::kStageNames] = {kSideMissionDbName, kCondition, kTarget};
  for (std::uint32_t i = 0; i < SideMissionRow::kStageNames; ++i) textOffsets[3 + i] = kStageNameOffset + 8 * i;
  for (std::int32_t t = 0; t < 2; ++t) {
    // The table is put in its final place before rows are made, because each SideMissionRow keeps
    // the address of tables_[t].
    tables_[t] = DbRecordTable(file_, file_.findTable(ovn::crc32String(kTableNames[t])), kRecordSize, textOffsets,
                               3 + SideMissionRow::kStageNames);
    for (std::int32_t row = 0; row < tables_[t].rows(); ++row) {
      // Rows with id 0 are left out, so a list index is not a table row number, and find(0)
      // answers null.
      if (tables_[t].i32(row, kId) != 0) rows_.push(SideMissionRow(&tables_[t], row));
    }
  }
  loaded_ = true;
  return false;
}

const SideMissionRow* SideMissionDatabaseImple::find(std::int32_t id) {
  if (!sideMissionDbInstance || !sideMissionDbInstance->loaded_) return nullptr;
  for (const SideMissionRow& row : sideMissionDbInstance->rows_) {
    if (row.id() == id) return &row;
  }
  return nullptr;
}

// An index counts through both tables: with 10 rows listed from the first, index 10 is the first
// listed row of the second.
const SideMissionRow* SideMissionDatabaseImple::at(std::int32_t index) {
  if (!sideMissionDbInstance || !sideMissionDbInstance->loaded_ || index < 0 || index >= count()) return nullptr;
  return &sideMissionDbInstance->rows_[static_cast<std::uint32_t>(index)];
}

std::int32_t SideMissionDatabaseImple::count() {
  return sideMissionDbInstance ? static_cast<std::int32_t>(sideMissionDbInstance->rows_.count()) : 0;
}

bool SideMissionDatabaseImple::appliesToStage(const SideMissionRow& row, std::uint32_t stageNameId) {
  const StageList* list = StageList::getInstance();
  // Without a stage list, or for a stage not in it, only a direct name match can succeed.
  const StageRecord* current = list ? list->findById(stageNameId) : nullptr;
  for (std::int32_t i = 0; i < SideMissionRow::kStageNames; ++i) {
    const char* name = row.stageName(i);
    if (!name || name[0] == '\0') continue;
    const std::uint32_t id = ovn::crc32String(name);
    if (id == stageNameId) return true;
    // Another stage of the same battle set: a stage without one names none.
    const StageRecord* other = current ? list->findById(id) : nullptr;
    // If stages A and B have the same nonzero battle set, a row that names only B applies to A as
    // well.
    if (other && current->battleSetNameId != 0 && other->battleSetNameId == current->battleSetNameId) return true;
  }
  return false;
}

bool SideMissionDatabaseImple::sameCategory(std::int32_t idA, std::int32_t idB) {
  const SideMissionRow* a = find(idA);
  const SideMissionRow* b = find(idB);
  // An unknown id matches nothing, not even itself.
  if (!a || !b) return false;
  // KO_COUNT and DEFEAT_SVT match, both being category 0; COMBO_COUNT, category 1, matches
  // neither. Two rows with unknown condition names also match, through category 8.
  return sideMissionCategory(sideMissionConditionType(a->conditionName())) ==
         sideMissionCategory(sideMissionConditionType(b->conditionName()));
}

}  // namespace vask
