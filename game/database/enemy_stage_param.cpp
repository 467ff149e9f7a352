/*
 * Reads per-stage enemy values from a second data file, cell by cell through column names, and
 * drives the loading of the level databases. Callers pass a row of DifficultyDB's table;
 * enemyParamRowOf() translates it to this file's own row by difficulty group and stage name, using
 * lists built once the file has loaded. The "current" getters take that row from
 * DifficultyDB::currentRow(). createLevelDatabases() comes first, updateLevelDatabases() is then
 * polled until it returns false, and destroyLevelDatabases() undoes both.
 */
#include "game/database/enemy_stage_param.h"

#include <cstdio>
#include <cstring>

#include "engine/core/keyed_table.h"
#include "engine/core/name_id.h"
#include "engine/core/simple_vector.h"
#include "game/chara/kind/hero_chara_id.h"
#include "game/database/difficulty_db.h"
#include "game/database/game_databases.h"
#include "game/database/kizuna_level_db.h"

namespace vask {
namespace {

// The rate given when a kind has no column name or the file lacks that column.
constexpr float kUnknownAttrRate = 0.18f;

// The static holder of the enemy file (one entry, key 0).
struct EnemyFileEntry {
  std::int32_t key;
  const char* path;
  ovn::DbBinaryFile file;
};
// The file object is static and outlives the database instances, so destroyLevelDatabases() has to
// release it explicitly.
EnemyFileEntry enemyFiles[1] = {{0, "resource/common/database/level/enemy_new.bin", {}}};
constexpr std::int32_t kEnemyFileCount = 1;

// One list per difficulty group, indexed like DifficultyDB::kGroupNames; each record pairs a stage
// name with its row in the enemy table.
ovn::SimpleVector<EnemyRowKey> groups[DifficultyDB::kGroupCount];

// Progress of updateLevelDatabases(): the current step, the enemy file being loaded, and whether
// the sequence has ended.
struct BootState {
  std::int32_t step = 0;
  std::int32_t entry = 0;
  bool done = false;
};
BootState boot;

const ovn::DbBinaryFile& enemyFile() { return enemyFiles[0].file; }

const std::uint8_t* enemyTable() {
  // The name is hashed only on the first call; the table itself is looked up each time, so no
  // pointer into the file is kept across a release.
  static const std::uint32_t kTable = ovn::crc32String("DIFFICULTY");
  return enemyFile().findTable(kTable);
}

void buildEnemyParamGroups() {
  // Cleared first so that building again after a reload does not add to old rows.
  for (ovn::SimpleVector<EnemyRowKey>& list : groups) list.clear();
  const ovn::DbBinaryFile& file = enemyFile();
  const std::uint8_t* table = enemyTable();
  const std::int32_t rows = file.getRowCount(table);
  for (std::int32_t row = 0; row < rows; ++row) {
    const char* key = file.getRowKey(table, row);
    if (!key) continue;
    for (std::int32_t g = 0; g < DifficultyDB::kGroupCount; ++g) {
      if (std::strcmp(key, DifficultyDB::kGroupNames[g]) != 0) continue;
      EnemyRowKey record;
      // A row's key names its difficulty group, while column 0 holds the stage name that
      // enemyParamRowOf() compares.
      const char* stage = file.getString(table, 0, row);
      std::snprintf(record.key, sizeof(record.key), "%s", stage ? stage : "");
      record.row = row;
      groups[g].push(record);
      break;
    }
  }
}

std::int32_t columnOf(const char* name) {
  if (!name) return -1;
  return enemyFile().findColumn(enemyTable(), ovn::crc32String(name));
}

// Translates the row and the column name, then reads the cell. A column that is not found gives 0;
// a row that is not found does not, because enemyParamRowOf() falls back to row 0.
std::int32_t intCell(const char* column, std::int32_t difficultyRow) {
  const std::int32_t row = enemyParamRowOf(difficultyRow);
  const std::int32_t col = columnOf(column);
  return col < 0 ? 0 : enemyFile().getInt(enemyTable(), col, row);
}

float floatCell(const char* column, std::int32_t difficultyRow, float missing) {
  const std::int32_t row = enemyParamRowOf(difficultyRow);
  const std::int32_t col = columnOf(column);
  return col < 0 ? missing : enemyFile().getFloat(enemyTable(), col, row);
}

// The rate column of a character kind; null for a kind not in the map.
const char* rateColumn(std::int32_t kind, char (&buffer)[16]) {
  static const struct {
    std::int32_t kind;
    std::int32_t column;
  } kEnemies[] = {{501, 1}, {502, 2}, {503, 3}, {602, 4}, {601, 5}, {606, 6},
                  {604, 7}, {505, 8}, {603, 9}, {504, 10}, {605, 11}};
  if (kind == -1) return " ";
  for (const auto& e : kEnemies) {
    if (e.kind == kind) {
      std::snprintf(buffer, sizeof(buffer), "attrRateE%d", e.column);
      return buffer;
    }
  }
  // Hero kinds are packed into columns 1 to 31: 1..16 keep their number, 21..30 become 17..26,
  // 291..294 become 27..30, and 17 takes 31. Kind 25 therefore reads attrRateSv21. A kind in none
  // of these ranges leaves 0 and gives null.
  std::int32_t hero = 0;
  if (kind >= 1 && kind <= 16) hero = kind;
  if (kind >= 21 && kind <= 30) hero = kind - 4;
  if (kind >= 291 && kind <= 294) hero = kind - 291 + 27;
  if (kind == 17) hero = 31;
  if (hero == 0) return nullptr;
  std::snprintf(buffer, sizeof(buffer), "attrRateSv%d", hero);
  return buffer;
}

const char* enemyDefColumn(std::int32_t kind, char (&buffer)[16]) {
  if (kind == -1) return nullptr;
  const char* rate = rateColumn(kind, buffer);
  if (!rate || std::strncmp(rate, "attrRateE", 9) != 0) return nullptr;
  std::snprintf(buffer, sizeof(buffer), "attrDefE%s", rate + 9);
  return buffer;
}

std::int32_t currentRow() {
  const DifficultyDB* db = DifficultyDB::getInstance();
  return db ? db->currentRow() : 0;
}

}  // namespace

// Joins the two files: the group and stage name of the DifficultyDB row are searched in this
// file's list for that group. Without a database, a stage name or a match the answer is row 0, so
// callers then read the first row's values.
std::int32_t enemyParamRowOf(std::int32_t difficultyRow) {
  const DifficultyDB* db = DifficultyDB::getInstance();
  if (!db) return 0;
  const std::int32_t g = db->groupOfRow(difficultyRow);
  const char* stage = db->stageName(difficultyRow);
  if (!stage || g < 0 || g >= DifficultyDB::kGroupCount) return 0;
  for (const EnemyRowKey& record : groups[g]) {
    if (std::strcmp(record.key, stage) == 0) return record.row;
  }
  return 0;
}

std::int32_t getEnemyAtkUnit(std::int32_t row) { return intCell("atkUnit", row); }
std::int32_t getEnemyAtkEnemy(std::int32_t row) { return intCell("atkEnemy", row); }
float getEnemyReHpSmall(std::int32_t row) { return floatCell("reHpSmall", row, 0.0f); }
float getEnemyReHpBig(std::int32_t row) { return floatCell("reHpBig", row, 0.0f); }
float getEnemyReLaSmall(std::int32_t row) { return floatCell("reLaSmall", row, 0.0f); }
float getEnemyReLaBig(std::int32_t row) { return floatCell("reLaBig", row, 0.0f); }
float getEnemyAbility(std::int32_t row) { return floatCell("ability", row, 0.0f); }

std::int32_t getEnemyPartsPattern(std::int32_t row) {
  const std::int32_t pattern = intCell("partsPattern", row);
  // The cell counts from 1 and the result from 0: 3 gives 2, while 1, 0 and negative cells give 0.
  return pattern > 0 ? pattern - 1 : 0;
}

float getEnemyAttrRate(std::int32_t kind, std::int32_t row) {
  // The column name is built in this buffer, so it must live until floatCell() has finished with
  // it.
  char buffer[16];
  return floatCell(rateColumn(kind, buffer), row, kUnknownAttrRate);
}

float getEnemyAttrDef(std::int32_t kind, std::int32_t row) {
  char buffer[16];
  return floatCell(enemyDefColumn(kind, buffer), row, 0.0f);
}

float getHeroAttrDef(std::int32_t heroCase, std::int32_t row) {
  static const char* const kCases[3] = {"attrDefSv1", "attrDefSv2", "attrDefSv3"};
  if (heroCase < 0 || heroCase > 2) return 0.0f;
  return floatCell(kCases[heroCase], row, 0.0f);
}

std::int32_t getCurrentAtkUnit() { return getEnemyAtkUnit(currentRow()); }
std::int32_t getCurrentAtkEnemy() { return getEnemyAtkEnemy(currentRow()); }
std::int32_t getCurrentPartsPattern() { return getEnemyPartsPattern(currentRow()); }
float getCurrentAttrRate(std::int32_t kind, std::uint16_t) { return getEnemyAttrRate(kind, currentRow()); }

// Enemies read the defence column of their kind; heroes choose one of three cases by flags. 0x10
// is tested before 0x04, so flags 0x14 give case 0.
float getCurrentAttrDef(std::int32_t kind, std::uint16_t flags) {
  const std::int32_t row = currentRow();
  if (!isHeroCharaId(kind)) return getEnemyAttrDef(kind, row);
  if (flags & 0x10) return getHeroAttrDef(0, row);
  if (flags & 0x04) return getHeroAttrDef(2, row);
  return getHeroAttrDef(1, row);
}

std::int32_t enemyParamGroupSize(std::int32_t group) {
  if (group < 0 || group >= DifficultyDB::kGroupCount) return 0;
  return static_cast<std::int32_t>(groups[group].count());
}

// A group out of range has size 0, so the index check covers it too. The pointer leads into the
// list and must not be kept past a rebuild or destroyLevelDatabases().
const EnemyRowKey* enemyParamGroupAt(std::int32_t group, std::int32_t index) {
  if (index < 0 || index >= enemyParamGroupSize(group)) return nullptr;
  return &groups[group][static_cast<std::uint32_t>(index)];
}

// ---- the level databases' boot step ----

void createLevelDatabases() {
  // Resets the sequence so that a later boot starts again at step 0 instead of reporting done.
  boot = BootState{};
  DifficultyDB::createInstance();
  kizunaLevelDB::createInstance();
}

// Does one step per call and returns true while more calls are needed. DifficultyDB loads first,
// then the enemy file, then kizunaLevelDB. A database without an instance is passed over, so a
// failed allocation does not stall the boot.
bool updateLevelDatabases() {
  if (boot.done) return false;
  switch (boot.step) {
    case 0: {
      DifficultyDB* db = DifficultyDB::getInstance();
      if (!db || !db->updateLoading()) boot.step = 1;
      return true;
    }
    case 1:
      enemyFiles[boot.entry].file.load(enemyFiles[boot.entry].path, 1);
      boot.step = 2;
      return true;
    case 2:
      if (enemyFiles[boot.entry].file.isLoading()) return true;
      // Goes back to step 1 for a further file; the groups are built only after the last one has
      // stopped loading.
      if (++boot.entry < kEnemyFileCount) {
        boot.step = 1;
      } else {
        buildEnemyParamGroups();
        boot.step = 3;
      }
      return true;
    case 3: {
      kizunaLevelDB* db = kizunaLevelDB::getInstance();
      if (!db || !db->updateLoading()) boot.step = 4;
      return true;
    }
    default:
      boot.done = true;
      return false;
  }
}

void destroyLevelDatabases() {
  // Also while the boot step runs: whatever was created goes, so that no
  // database or file outlives the loader.
  for (EnemyFileEntry& entry : enemyFiles) entry.file.release(true);
  // The lists hold row numbers of the released file, so they are emptied along with it.
  for (ovn::SimpleVector<EnemyRowKey>& list : groups) list.clear();
  boot = BootState{};
  kizunaLevelDB::destroyInstance();
  DifficultyDB::destroyInstance();
}

}  // namespace vask
