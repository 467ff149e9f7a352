/*
 * Reads enemy parameters out of table files and turns their cells into plain values and records.
 * ParamTable is a light view on a table in a file owned elsewhere, while ParamFile owns its file
 * and runs it from load through updateLoading to parse, where a derived class stores its table
 * pointers. The typed readers of ParamFile check a cell's type and empty marker and leave the
 * output alone on failure, so callers preset their defaults and often ignore the result. Table
 * pointers belong to the loaded file, which is why reset clears them together with it.
 */
#include "game/database/minion_param.h"

#include <cstring>

#include "engine/core/name_id.h"
#include "engine/core/vector_math.h"

namespace vask {
namespace {

using ovn::math::kDegreesToRadians;

// Pairs of kind index and character id, searched in both directions. Both columns must stay free
// of duplicates, or the first match hides the later one.
constexpr std::int32_t kMinionKinds[13][2] = {{0, -1}, {1, 501},  {2, 502},  {3, 503}, {4, 602},
                                               {5, 601}, {6, 606}, {7, 505},  {8, 603}, {9, 504},
                                               {10, 604}, {11, 605}, {12, 701}};

// Rows of code, kind index and flag bit, with -1 for no bit. Codes 2 and 6 share kind 5 and differ
// only in their bit: code 2 sets bit 2 (value 4) and code 6 sets bit 1 (value 2).
constexpr std::int32_t kUnitKinds[14][3] = {{0, 1, -1}, {1, 1, 0},   {2, 5, 2},   {3, 2, -1},  {4, 3, -1},
                                            {5, 4, -1}, {6, 5, 1},   {7, 7, -1},  {8, 8, -1},  {9, 9, -1},
                                            {10, 10, -1}, {11, 11, -1}, {12, 6, -1}, {13, 12, -1}};

// The code written in the boss tables for a boss index; false for an index
// that has none.
bool bossCode(std::int32_t bossIndex, std::int32_t* code) {
  if (bossIndex != 0 && bossIndex != 1) return false;
  *code = 100 + bossIndex;
  return true;
}

// The type of a cell; 0 for a cell outside the grid.
std::int32_t cellType(const ovn::DbBinaryFile& file, const std::uint8_t* table, std::int32_t column,
                      std::int32_t row) {
  const std::uint8_t* cell = table ? file.getCell(table, column, row) : nullptr;
  std::int32_t type = 0;
  // The type is the first four bytes of the cell; copying them out makes no demand on the cell's
  // alignment.
  if (cell) std::memcpy(&type, cell, sizeof(type));
  return type;
}

}  // namespace

// ---- ParamTable ----

ParamTable::ParamTable(const char* name) : nameId_(ovn::crc32String(name)) {}

// The table pointer and row count are taken once here, so a file that is loaded again needs
// another bind. A non-null table_ implies a non-null file_, which is why the getters test table_
// alone.
void ParamTable::bind(const ovn::DbBinaryFile* file) {
  file_ = file;
  table_ = file ? file->findTable(nameId_) : nullptr;
  rows_ = table_ ? file->getRowCount(table_) : 0;
}

std::int32_t ParamTable::getInt(std::int32_t column, std::int32_t row) const {
  return table_ ? file_->getInt(table_, column, row) : 0;
}

float ParamTable::getFloat(std::int32_t column, std::int32_t row) const {
  return table_ ? file_->getFloat(table_, column, row) : 0.0f;
}

const char* ParamTable::getString(std::int32_t column, std::int32_t row) const {
  return table_ ? file_->getString(table_, column, row) : nullptr;
}

std::int32_t ParamTable::findRow(std::int32_t a, std::int32_t b) const {
  for (std::int32_t row = 0; row < rows_; ++row) {
    if (key0At(row) == a && key1At(row) == b) return row;
  }
  return -1;
}

// Gives the upper bound for findNthRow: its n runs from 0 to this count minus 1.
std::int32_t ParamTable::countRows(std::int32_t a) const {
  std::int32_t count = 0;
  for (std::int32_t row = 0; row < rows_; ++row) count += key0At(row) == a ? 1 : 0;
  return count;
}

std::int32_t ParamTable::findNthRow(std::int32_t a, std::int32_t n) const {
  if (n < 0) return -1;
  for (std::int32_t row = 0; row < rows_; ++row) {
    // The decrement runs only on rows whose key matches, because && stops early. With keys 5, 7,
    // 5, a = 5 and n = 1, row 0 lowers n to 0, row 1 is passed over and row 2 is returned.
    if (key0At(row) == a && n-- == 0) return row;
  }
  return -1;
}

// ---- kind tables ----

std::int32_t minionEquipmentKind(std::int32_t characterId) {
  for (const auto& row : kMinionKinds) {
    if (row[1] == characterId) return row[0];
  }
  // Index 0 is also the listed entry for id -1, so a caller cannot tell that entry from an id that
  // is not in the table.
  return 0;
}

std::int32_t minionEquipmentValue(std::int32_t kindIndex) {
  for (const auto& row : kMinionKinds) {
    if (row[0] == kindIndex) return row[1];
  }
  return -1;
}

void unitKindFromCode(std::int32_t code, std::int32_t* kind, std::uint16_t* mask) {
  for (const auto& row : kUnitKinds) {
    if (row[0] != code) continue;
    if (kind) *kind = row[1];
    // The bit is added to what mask already holds, so the caller must initialise it, and several
    // codes can gather their bits in one mask.
    if (mask && row[2] >= 0) setUnitFlag(mask, row[2]);
    return;
  }
}

// Bit 3 gives 8. The value is returned even when mask is null; a bit outside 0..15 leaves mask as
// it was.
std::uint16_t setUnitFlag(std::uint16_t* mask, std::int32_t bit) {
  if (bit < 0 || bit > 15) return 0;
  const std::uint16_t value = static_cast<std::uint16_t>(1u << bit);
  if (mask) *mask = static_cast<std::uint16_t>(*mask | value);
  return value;
}

// ---- ParamFile ----

void ParamFile::load(const char* path) {
  // Resetting comes before the path check, so a rejected path also drops the earlier file and its
  // tables.
  reset();
  if (!path || std::strlen(path) >= kPathSize) return;
  std::memcpy(path_, path, std::strlen(path) + 1);
  file_.load(path_, 1);
  state_ = kParamLoading;
}

bool ParamFile::updateLoading() {
  // An idle object also answers true, so true means there is nothing to wait for, not that tables
  // exist; state() tells the two apart.
  if (state_ == kParamIdle) return true;
  if (file_.isLoading()) return false;
  // Reached with a finished file. Only the first such call passes this test, so parse runs once
  // per load.
  if (state_ != kParamLoading) return true;
  // The state becomes ready only after parse returns. Lookups that require kParamReady, such as
  // MinionSectorTable::column, therefore give -1 while parse is running.
  state_ = kParamParsing;
  parse();
  state_ = kParamReady;
  return true;
}

void ParamFile::reset() {
  // The tables found by parse point into this file, so both must go together; keeping the pointers
  // would leave readers on released data.
  file_.release(false);
  clearTables();
  state_ = kParamIdle;
  path_[0] = '\0';
}

bool ParamFile::readInt(const std::uint8_t* table, std::int32_t column, std::int32_t row, std::int32_t* out) const {
  // The type is tested before the value, so a float or text cell is never reinterpreted as an
  // integer.
  if (cellType(file_, table, column, row) != ovn::kDbCellInt) return false;
  const std::int32_t value = file_.getInt(table, column, row);
  if (value == kEmptyIntCell) return false;
  if (out) *out = value;
  return true;
}

bool ParamFile::readStringId(const std::uint8_t* table, std::int32_t column, std::int32_t row,
                             std::uint32_t* out) const {
  // An empty text id is written as the empty integer.
  if (cellType(file_, table, column, row) != ovn::kDbCellString) return false;
  if (out) *out = file_.getStringId(table, column, row);
  return true;
}

bool ParamFile::readFloat(const std::uint8_t* table, std::int32_t column, std::int32_t row, float* out) const {
  if (cellType(file_, table, column, row) != ovn::kDbCellFloat) return false;
  const float value = file_.getFloat(table, column, row);
  if (value == kEmptyFloatCell) return false;
  if (out) *out = value;
  return true;
}

bool ParamFile::readBool(const std::uint8_t* table, std::int32_t column, std::int32_t row, bool* out) const {
  std::int32_t value = 0;
  if (!readInt(table, column, row, &value)) return false;
  // Only 1 counts as true. A cell holding 2 still reports a value and writes false.
  if (out) *out = value == 1;
  return true;
}

bool ParamFile::readString(const std::uint8_t* table, std::int32_t column, std::int32_t row,
                           const char** out) const {
  // Unlike the readers above, this one writes out on every call, null without a table, so a preset
  // default does not survive it. The pointer, not the result, shows whether there is text.
  if (out) *out = table ? file_.getString(table, column, row) : nullptr;
  return true;
}

std::int32_t ParamFile::rowCount(const std::uint8_t* table) const { return table ? file_.getRowCount(table) : 0; }

// Counts column keys from index 0 up to the first one that comes back empty.
std::int32_t ParamFile::columnCount(const std::uint8_t* table) const {
  if (!table) return 0;
  std::int32_t count = 0;
  while (file_.getColumnKey(table, count)) ++count;
  return count;
}

// ---- MinionSectorTable ----

const char* const MinionSectorTable::kColumnNames[kColumnCount] = {
    "setting_id",   "sector_id",   "subarea",        "create_timing",  "unit_kind",   "easy_kind",
    "normal_kind",  "hard_kind",   "very_hard_kind", "unit_name",      "unit_count",  "minion_count",
    "respawn_count", "spawn_points", "ai_pattern",   "aim_easiness",   "search_range", "rand_rot",
    "must_spawn",   "no_spawn",    "initial_appear", "onetime_appear", "rotx",        "roty",
    "rotz",         "formation_type", "hp_text_id1", "hp_text_id2",    "platform_flag"};

// Columns are found by name, so their order in the file is free and a missing one is kept as -1.
// Cell access then goes by the fixed column numbers.
void MinionSectorTable::parse() {
  static const std::uint32_t kTable = ovn::crc32String("MINION_SECTOR");
  table_ = file_.findTable(kTable);
  rows_ = table_ ? file_.getRowCount(table_) : 0;
  for (std::int32_t c = 0; c < kColumnCount; ++c) {
    columns_[c] = table_ ? file_.findColumn(table_, ovn::crc32String(kColumnNames[c])) : -1;
  }
}

void MinionSectorTable::clearTables() {
  table_ = nullptr;
  rows_ = 0;
  for (std::int32_t& c : columns_) c = -1;
}

bool MinionSectorTable::hasColumn(std::int32_t columnNumber) const { return column(columnNumber) >= 0; }

std::int32_t MinionSectorTable::column(std::int32_t columnNumber) const {
  // The state test also covers a new object, whose columns_ still holds zeros that would otherwise
  // pass for column 0.
  if (columnNumber < 0 || columnNumber >= kColumnCount || state() != kParamReady) return -1;
  return columns_[columnNumber];
}

// Catches a column number added without a matching change of kColumnCount. It checks the count
// only: the enum and kColumnNames must be kept in the same order by hand.
static_assert(MinionSectorTable::kPlatformFlag + 1 == MinionSectorTable::kColumnCount);

const char* MinionSectorTable::cellText(std::int32_t columnNumber, std::int32_t row) const {
  const std::int32_t c = column(columnNumber);
  return c >= 0 && table_ ? file_.getString(table_, c, row) : nullptr;
}

// ---- BossBattleParam ----

void BossBattleParam::parse() {
  level_ = file_.findTable(ovn::crc32String("BB1_LEVEL"));
  anchors_ = file_.findTable(ovn::crc32String("BB1_ANCHORS"));
  attackProb_ = file_.findTable(ovn::crc32String("BB1_ATK_PROB"));
  lockon_ = file_.findTable(ovn::crc32String("BB1_LOCKON"));
  partsDamage_ = file_.findTable(ovn::crc32String("BB1_PARTS_DMG"));
}

void BossBattleParam::clearTables() {
  level_ = anchors_ = attackProb_ = lockon_ = partsDamage_ = nullptr;
}

// A level cell: the default for an empty cell of either marker or one the
// table lacks, 0 for a cell of another type, else the value.
float BossBattleParam::levelCell(std::int32_t column, std::int32_t row, float fallback) const {
  switch (cellType(file_, level_, column, row)) {
    case ovn::kDbCellFloat: {
      const float value = file_.getFloat(level_, column, row);
      return value == kEmptyFloatCell ? fallback : value;
    }
    case ovn::kDbCellInt:
      return file_.getInt(level_, column, row) == kEmptyIntCell ? fallback : 0.0f;
    case ovn::kDbCellString:
      return 0.0f;
    // Type 0 ends here, which is how a missing table or a cell outside the grid turns into the
    // default.
    default:
      return fallback;
  }
}

BossLevelParam BossBattleParam::readLevel(std::int32_t bossIndex, std::int32_t difficulty, std::int32_t phase) const {
  // Defaults are in the table's own units and pass through the same scaling below: the 100 of
  // column 1 becomes 1.0 and the 50 of column 9 becomes 0.5, while the 30 of column 10 stays 30.
  static constexpr float kDefaults[15] = {0, 100, 0, 10, 10, 10, 0, 0, 0, 50, 30, 1, 2, 1, 2};
  // A key outside its range would land on another variant's or difficulty's
  // row; it reads the defaults instead.
  const bool inRange = bossIndex >= 0 && bossIndex <= 1 && difficulty >= 0 && difficulty < kDifficulties &&
                       phase >= 0 && phase < kPhases;
  // Boss 1, difficulty 2, phase 1 reads row 12 + 6 + 1 = 19; valid keys cover rows 0..23.
  const std::int32_t row = inRange ? bossIndex * kDifficulties * kPhases + difficulty * kPhases + phase : -1;
  float v[15];
  // Column 6 is a flag held as an integer, which levelCell would turn into 0, so it is left out
  // here and read with readInt.
  for (std::int32_t c = 0; c < 15; ++c) v[c] = c == 6 ? 0.0f : levelCell(c, row, kDefaults[c]);
  BossLevelParam p;
  // The requested keys are echoed even when they are out of range and the rest holds defaults.
  p.difficulty = difficulty;
  p.phase = phase;
  std::int32_t flag = 0;
  p.c6 = readInt(level_, 6, row, &flag) && flag == 1;
  p.c0 = v[0] / 100;
  p.c1 = v[1] / 100;
  p.c2 = v[2] / 100;
  p.c3 = v[3];
  p.c4 = v[4];
  p.c5 = v[5];
  p.c7 = v[7] / 100;
  p.c8 = v[8] / 100;
  p.c9 = v[9] / 100;
  p.c10 = v[10];
  p.c11 = v[11];
  p.c12 = v[12];
  p.c13 = v[13];
  p.c14 = v[14];
  return p;
}

void BossBattleParam::readAnchors(std::uint32_t stageNameId, ovn::SimpleVector<BossAnchor>& list) const {
  const std::int32_t rows = rowCount(anchors_);
  for (std::int32_t row = 0; row < rows; ++row) {
    std::uint32_t id = 0;
    if (!readStringId(anchors_, 0, row, &id) || id != stageNameId) continue;
    BossAnchor anchor;
    anchor.stageNameId = id;
    float x = 0, z = 0, yaw = 0;
    // Results are ignored on purpose: an empty cell leaves the 0 set above, and the row still
    // yields an anchor.
    readFloat(anchors_, 1, row, &x);
    readFloat(anchors_, 2, row, &z);
    readFloat(anchors_, 3, row, &yaw);
    anchor.position[0] = x;
    anchor.position[2] = z;
    // The table holds degrees and the anchor radians: 90 becomes about 1.571.
    anchor.rotation[1] = yaw * kDegreesToRadians;
    list.push(anchor);
  }
}

void BossBattleParam::readAttackChoices(std::int32_t bossIndex, std::int32_t difficulty, std::int32_t phase,
                                        ovn::SimpleVector<BossAttackChoice>& choices,
                                        std::uint32_t stageNameId) const {
  // Cleared before the checks, so an invalid boss, difficulty or phase leaves an empty list and
  // not the previous choices.
  choices.clear();
  std::int32_t code = 0;
  if (!bossCode(bossIndex, &code)) return;
  // Outside these the pair's columns would be the row's keys or past them.
  if (difficulty < 0 || difficulty >= kDifficulties || phase < 0 || phase >= kPhases) return;
  // Columns 0..2 are the row's keys, followed by a probability and flag pair for each phase within
  // each difficulty. Difficulty 1, phase 2 reads columns 3 + 6 + 4 = 13 and 14; the last pair is
  // 25 and 26.
  const std::int32_t column = 3 + 2 * kPhases * difficulty + 2 * phase;
  const std::int32_t rows = rowCount(attackProb_);
  for (std::int32_t row = 0; row < rows; ++row) {
    std::int32_t rowCode = 0;
    std::uint32_t stage = 0, name = 0;
    if (!readInt(attackProb_, 0, row, &rowCode) || rowCode != code) continue;
    if (!readStringId(attackProb_, 2, row, &stage) || stage != stageNameId) continue;
    // The attack is named by a text cell (its name id) or an integer id.
    std::int32_t number = 0;
    if (readInt(attackProb_, 1, row, &number)) {
      name = static_cast<std::uint32_t>(number);
    } else if (!readStringId(attackProb_, 1, row, &name)) {
      continue;
    }
    BossAttackChoice choice;
    choice.attackNameId = name;
    readFloat(attackProb_, column, row, &choice.probability);
    readBool(attackProb_, column + 1, row, &choice.flag);
    bool replaced = false;
    for (BossAttackChoice& existing : choices) {
      if (existing.attackNameId == name) {
        // The later row takes over the earlier one's place in the list, and completely: an empty
        // probability cell in it brings the value back to 0.
        existing = choice;
        replaced = true;
        break;
      }
    }
    if (!replaced) choices.push(choice);
  }
}

void BossBattleParam::readLockonParts(std::int32_t bossIndex, ovn::SimpleVector<BossLockonPart>& list) const {
  list.clear();
  std::int32_t code = 0;
  if (!bossCode(bossIndex, &code)) return;
  const std::int32_t rows = rowCount(lockon_);
  for (std::int32_t row = 0; row < rows; ++row) {
    std::int32_t rowCode = 0;
    if (!readInt(lockon_, 0, row, &rowCode) || rowCode != code) continue;
    BossLockonPart part;
    // The type indexes the body parts: a row without one of them is dropped.
    if (!readInt(lockon_, 1, row, &part.type) || part.type < 0 || part.type >= kPartCount) continue;
    readStringId(lockon_, 2, row, &part.partNameId);
    // Text pointers are stored as the file returns them, with no copy made here, so refill the
    // list after the file is reset or loaded again.
    readString(lockon_, 2, row, &part.partName);
    for (std::int32_t k = 0; k < 5; ++k) {
      readStringId(lockon_, 3 + k, row, &part.nameIds[k]);
      readString(lockon_, 3 + k, row, &part.names[k]);
    }
    // Columns 3..7 hold the five names and 8..10 the three values; an empty value cell stays 0.
    for (std::int32_t k = 0; k < 3; ++k) readFloat(lockon_, 8 + k, row, &part.values[k]);
    list.push(part);
  }
}

float BossBattleParam::partsDamageRate(std::int32_t bossIndex, std::int32_t partNumber) const {
  std::int32_t code = 0;
  if (!bossCode(bossIndex, &code) || partNumber < 0 || partNumber >= kPartCount) return 0.0f;
  const std::int32_t rows = rowCount(partsDamage_);
  for (std::int32_t row = 0; row < rows; ++row) {
    std::int32_t rowCode = 0, part = 0;
    if (!readInt(partsDamage_, 0, row, &rowCode) || rowCode != code) continue;
    if (!readInt(partsDamage_, 1, row, &part) || part != partNumber) continue;
    // An empty rate is full damage, never the marker itself.
    float rate = 0.0f;
    // The first matching row decides: a cell of 50 gives 0.5. A result of 0 can mean a stored 0 as
    // well as no matching row.
    return readFloat(partsDamage_, 2, row, &rate) ? rate / 100.0f : 1.0f;
  }
  return 0.0f;
}

}  // namespace vask
