// HeroDB's smaller tables: global hero constants, combo steps, special and
// gauge values, install-skill boosts, classes, per-character camera rows,
// adjustment records, the diagram matrix, the menu order and the counter-rush
// tables. All are read in place from the files the database keeps.

#include <algorithm>
#include <cstdint>

#include "engine/core/name_id.h"
#include "engine/core/shared_block.h"
#include "engine/core/value_packing.h"
#include "game/chara/kind/hero_chara_id.h"
#include "game/database/hero_db.h"
#include "game/net/net_task.h"

namespace vask {
namespace {

// The columns a diagram row and a counter-rush hero row hold.
constexpr std::int32_t kDiagramColumns = 28;
// The values start at byte 12 of a hero row, so 27 floats end at 12 + 27 * 4 = 120, the record
// size readRushTables passes. The 28 diagram floats start at byte 8 and end at 120 as well.
constexpr std::int32_t kCounterRushColumns = 27;
constexpr float kCounterRushDefault = 1.7f;

// The upper bound is applied last, so high wins if it lies below low. For an empty table rows() -
// 1 would give -1, which is why getRushParameter tests for rows first.
std::int32_t clampIndex(std::int32_t value, std::int32_t low, std::int32_t high) {
  return std::min(std::max(value, low), high);
}

// With namedRows the view declares a text field at byte 0, which rowChara reads; the other tables
// hold numbers only.
DbRecordTable view(const ovn::DbBinaryFile& file, const char* name, std::uint32_t recordSize, bool namedRows) {
  const std::uint8_t* table = file.findTable(ovn::crc32String(name));
  return namedRows ? DbRecordTable(file, table, recordSize, {0}) : DbRecordTable(file, table, recordSize, {});
}

// The row's character number by the name rule; -1 for a row without one.
std::int32_t rowChara(const DbRecordTable& table, std::int32_t row) { return parseCharaId(table.text(row, 0)); }

}  // namespace

// The record sizes fix which offsets the getters may read. A "rampage" record of 12 bytes, for
// example, has room for the columns at 0, 4 and 8 and no more. tables_ must be filled before this
// call, since its entries are used here.
void HeroDB::bindParameterTables() {
  common_ = DbRecordTable(parameterFile_, tables_[kHeroCommonParameter], 4, {});
  rushParameter_ = DbRecordTable(parameterFile_, tables_[kRushParameter], 8, {});
  comboTable_ = DbRecordTable(parameterFile_, tables_[kHeroComboTable], 8, {});
  specialParameter_ = DbRecordTable(parameterFile_, tables_[kSpecialParameter], 16, {});
  specialWork_ = DbRecordTable(parameterFile_, tables_[kSpecialWork], 4, {});
  rampage_ = DbRecordTable(parameterFile_, tables_[kRampage], 12, {});
  installSkillBoost_ = DbRecordTable(parameterFile_, tables_[kInstallSkillBoost], 4, {});
  classEx_ = DbRecordTable(parameterFile_, tables_[kClassExParameter], 40, {});
}

void HeroDB::bindCameraTable() { camera_ = DbRecordTable(cameraFile_, tables_[kHeroCameraParameter], 48, {0}); }

// Both views lie over the same 96-byte records, so a row number found through adjust_ is also
// valid in adjustNames_. findSpecialPositionName depends on that.
void HeroDB::bindAdjustTable() {
  adjust_ = DbRecordTable(adjustFile_, tables_[kHeroAdjustParameter], 96, {0});
  // A file that writes no texts there still gives its records above.
  adjustNames_ = DbRecordTable(adjustFile_, tables_[kHeroAdjustParameter], 96, {0, 48, 56, 64, 72, 80, 88});
}

void HeroDB::readRushTables() {
  counterRushCommon_ = view(rushFile_, "counterRushCommon", 4, false);
  counterRushParameter_ = view(rushFile_, "counterRushParameter", 12, false);
  counterRushHero_ = view(rushFile_, "counterRushHeroParameter", 120, true);
  rushCamera_ = view(rushFile_, "rushCamera", 12, false);
}

// The list position of an item doubles as its column in the matrix, so the columns must follow the
// same character order as the rows.
void HeroDB::buildDiagramList() {
  diagramList_.clear();
  diagram_ = view(diagramFile_, "diagram", 120, true);
  for (std::int32_t row = 0; row < diagram_.rows(); ++row) {
    // A row without a character is pushed too, with -1. Skipping it would shift the later
    // positions and make getDiagramColumn point at the wrong column.
    diagramList_.push(DiagramItem{rowChara(diagram_, row), row, diagram_.record(row)});
  }
}

// Turns the sort keys into dense positions from 0: rows with the keys 10, 30 and 20 get the
// positions 0, 2 and 1. The view is needed only during the build, as the list keeps the character
// numbers themselves.
void HeroDB::buildMenuOrder() {
  menuOrder_.clear();
  const DbRecordTable ui = view(uiSettingFile_, "HeroUiParameter", 16, true);
  struct Work {
    std::int32_t chara;
    std::int16_t key;
  };
  ovn::SimpleVector<Work> work;
  for (std::int32_t row = 0; row < ui.rows(); ++row) work.push(Work{rowChara(ui, row), ui.i16(row, 8)});
  // Ascending keys, equal keys in row order.
  std::stable_sort(work.begin(), work.end(), [](const Work& a, const Work& b) { return a.key < b.key; });
  std::int32_t position = 0;
  for (const Work& item : work) menuOrder_.push(MenuOrderItem{item.chara, position++});
}

// The result is the row's float as stored; nothing is converted to an integer, whatever the name
// suggests.
float HeroDB::heroTableInt(std::int32_t row) const { return common_.f32(row, 0); }

float HeroDB::getCommonNeg15() const { return -heroTableInt(15); }

float HeroDB::getCommonNeg16() const { return -heroTableInt(16); }

// Finds the first row whose threshold is at least count; a negative threshold has no upper end.
// With the thresholds 10, 30 and -1, a count of 10 gives stage 0, 11 gives 1 and 31 gives 2. If no
// row fits, the stage is 0.
std::int32_t HeroDB::getComboStage(std::int32_t count) const {
  for (std::int32_t row = 0; row < comboTable_.rows(); ++row) {
    const std::int32_t threshold = comboTable_.i32(row, 0);
    if (threshold < 0 || threshold >= count) return row;
  }
  return 0;
}

// Runs the scan of getComboStage but keeps the row number when it passes the end, so a count above
// the last threshold is not mistaken for stage 0. With the thresholds 10, 30 and -1, a count of 25
// stops at row 1 and returns the float at byte 4 there.
float HeroDB::getComboRate(std::int32_t count) const {
  std::int32_t row = 0;
  while (row < comboTable_.rows()) {
    const std::int32_t threshold = comboTable_.i32(row, 0);
    if (threshold < 0 || threshold >= count) break;
    ++row;
  }
  // Stage 0 has the neutral rate whatever its record holds, and so has a row beyond 7.
  if (row < 1 || row > 7) return 1.0f;
  // A scan that ran off a short table reads past its last row: nothing.
  return comboTable_.f32(row, 4);
}

// Levels outside the table use its nearest end: with five rows, level 9 gives row 4. The pointer
// leads into the table's own data, so it must not outlive the loaded file.
const std::uint8_t* HeroDB::getRushParameter(std::int32_t level) const {
  if (rushParameter_.rows() == 0) return nullptr;
  return rushParameter_.record(clampIndex(level, 0, rushParameter_.rows() - 1));
}

float HeroDB::getSpecialParameter(std::int32_t row, std::int32_t flag, std::int32_t alternative) const {
  if (!specialParameter_.record(row)) return 1.0f;
  // alternative takes precedence over flag: it selects byte 8 whatever flag is. Otherwise a set
  // flag selects byte 0 and a clear one byte 4.
  const std::uint32_t offset = alternative != 0 ? 8 : (flag != 0 ? 0 : 4);
  return specialParameter_.f32(row, offset);
}

// Reads rows 1 to 4: level 0 and below use row 1, level 2 uses row 3, level 3 and above use row 4.
std::int32_t HeroDB::getSpecialWorkCount(std::int32_t level) const {
  // clamp(level + 1, 1, 4) without overflowing at the largest level.
  const std::int32_t row = level < 0 ? 1 : (level >= 3 ? 4 : level + 1);
  const float value = specialWork_.f32(row, 0);
  // Counts are whole numbers; a value outside the integers saturates.
  return ovn::math::truncateSaturated(value);
}

float HeroDB::getSpecialWorkValue(std::int32_t flag) const { return specialWork_.f32(flag != 0 ? 1 : 0, 0); }

// Levels above 3 share row 3, so level 5 with column 1 reads byte 4 of row 3. Level 0 and below, a
// bad column or a missing row give the neutral 1.0.
float HeroDB::getRampageValue(std::int32_t level, std::int32_t column) const {
  const std::int32_t row = std::min(level, 3);
  if (level <= 0 || column < 0 || column > 2 || !rampage_.record(row)) return 1.0f;
  return rampage_.f32(row, 4 * static_cast<std::uint32_t>(column));
}

// Level 0 and below read row 0 here, while getRampageValue answers them without the table.
std::int32_t HeroDB::getRampageInt(std::int32_t level) const { return rampage_.i32(clampIndex(level, 0, 3), 8); }

// Indexes are held to rows 0 to 7; a table too short for the chosen row gives the neutral 1.0.
float HeroDB::rateAt(std::int32_t index) const {
  const std::int32_t row = clampIndex(index, 0, 7);
  return installSkillBoost_.record(row) ? installSkillBoost_.f32(row, 0) : 1.0f;
}

const std::uint8_t* HeroDB::getClassExRecord(std::int32_t classIndex) const { return classEx_.record(classIndex); }

// The cast to unsigned matches the one applied to a skill's class key, so the two compare equal
// bit for bit. A key of 0 stands for no class in isClassSkill and getSkillPower.
std::uint16_t HeroDB::getClassSkillKey(std::int32_t classIndex) const {
  return static_cast<std::uint16_t>(classEx_.i16(classIndex, 8));
}

// Rows are matched by the id shadowHeroBaseId returns, not by chara itself. Row 0 serves as the
// default for a character without a row of its own.
std::int32_t HeroDB::cameraRow(std::int32_t chara) const {
  const std::int32_t base = shadowHeroBaseId(chara);
  for (std::int32_t row = 0; row < camera_.rows(); ++row) {
    if (rowChara(camera_, row) == base) return row;
  }
  return 0;
}

const std::uint8_t* HeroDB::findCameraRecord(std::int32_t chara) const { return camera_.record(cameraRow(chara)); }

bool HeroDB::getCameraValues(std::int32_t chara, std::int32_t mode, HeroCameraValues* out) const {
  // Testing row 0 is enough, because cameraRow returns either a row it has matched or 0.
  if (!out || mode < 0 || mode > 2 || !camera_.record(0)) return false;
  const std::int32_t row = cameraRow(chara);
  const std::uint32_t m = static_cast<std::uint32_t>(mode);
  // Each value has three floats in a row, one per mode. Mode 2 reads b at byte 16, a at 28 and c
  // at 40.
  out->b = camera_.f32(row, 8 + 4 * m);
  out->a = camera_.f32(row, 20 + 4 * m);
  out->c = camera_.f32(row, 32 + 4 * m);
  return true;
}

void HeroDB::applyCamera(std::int32_t chara, const ovn::WeakHandle& camera, bool alternative) const {
  // follow below is a plain pointer taken from this reference, so held has to stay in scope until
  // the last setter has run.
  ovn::SharedRef held;
  if (!held.assignFromWeak(camera)) return;
  HeroCameraFollow* follow = held.get<HeroCameraFollow>();
  HeroCameraValues values;
  // An active online session selects mode 2 and overrides alternative.
  const std::int32_t mode = NetTask::isOnlineActive() ? 2 : (alternative ? 1 : 0);
  if (!follow || !getCameraValues(chara, mode, &values)) return;
  follow->setTargetOffset(0.0f, values.a, 0.0f);
  follow->setValueB(values.b);
  follow->setValueC(values.c);
}

// Hashes the row names on each call and returns the first match. Id 0 counts as no name and is
// refused before the scan.
std::int32_t HeroDB::findAdjustIndex(std::uint32_t nameId) const {
  if (nameId == 0) return -1;
  for (std::int32_t row = 0; row < adjust_.rows(); ++row) {
    const char* name = adjust_.text(row, 0);
    if (name && ovn::crc32String(name) == nameId) return row;
  }
  return -1;
}

const std::uint8_t* HeroDB::findSpecialPosition(std::uint32_t nameId) const {
  return adjust_.record(findAdjustIndex(nameId));
}

bool HeroDB::readSpecialPosition(std::uint32_t nameId, HeroSpecialPosition& out) const {
  const std::int32_t row = findAdjustIndex(nameId);
  if (!adjust_.record(row)) return false;
  // Builds a vector from three consecutive floats with a last component of 0. The offset takes
  // bytes 8 to 19, the angles 20 to 31 and the four values 32 to 47, which ends where the texts of
  // adjustNames_ begin.
  const auto vector = [&](std::uint32_t at) {
    return ovn::math::Vector4{adjust_.f32(row, at), adjust_.f32(row, at + 4), adjust_.f32(row, at + 8), 0.0f};
  };
  out.offset = vector(8);
  out.angles = vector(20);
  for (std::uint32_t i = 0; i < 4; ++i) out.values[i] = adjust_.f32(row, 32 + 4 * i);
  return true;
}

// index counts from 1: index 1 reads the text at byte 48, index 3 the one at 64 and index 6 the
// one at 88.
const char* HeroDB::findSpecialPositionName(std::uint32_t nameId, std::int32_t index) const {
  if (index < 1 || index > 6) return nullptr;
  return adjustNames_.text(findAdjustIndex(nameId), 48 + 8 * static_cast<std::uint32_t>(index - 1));
}

std::int32_t HeroDB::getDiagramColumn(std::int32_t chara) const {
  for (std::uint32_t i = 0; i < diagramList_.count(); ++i) {
    if (diagramList_[i].chara == chara) return static_cast<std::int32_t>(i);
  }
  return -1;
}

// The row is that of rowChara, the column the list position of columnChara. Position 5 reads byte
// 8 + 4 * 5 = 28. An unknown character on either side gives 1.0, and the column limit keeps the
// read inside the record.
float HeroDB::getDiagramValue(std::int32_t rowChara, std::int32_t columnChara) const {
  for (const DiagramItem& item : diagramList_) {
    if (item.chara != rowChara) continue;
    const std::int32_t column = getDiagramColumn(columnChara);
    if (column >= 0 && column < kDiagramColumns) return diagram_.f32(item.row, 8 + 4 * static_cast<std::uint32_t>(column));
  }
  return 1.0f;
}

// Positions outside the list fall back to character number 1.
std::int32_t HeroDB::heroAtMenuPosition(std::int32_t position) const {
  if (position < 0 || static_cast<std::uint32_t>(position) >= menuOrder_.count()) return 1;
  return menuOrder_[static_cast<std::uint32_t>(position)].chara;
}

// The reverse of heroAtMenuPosition. A character not in the list gives 0, the same number as the
// first position.
std::int32_t HeroDB::indexInList(std::int32_t chara) const {
  for (const MenuOrderItem& item : menuOrder_) {
    if (item.chara == chara) return item.position;
  }
  return 0;
}

float HeroDB::getCounterRushCommon(std::int32_t index) const { return counterRushCommon_.f32(index, 0); }

std::int32_t HeroDB::getCounterRushInt(std::int32_t index) const { return counterRushParameter_.i32(index, 0); }

// Divides the common value in row 1 by the record's float at byte 4: 30 over 20 gives 1.5. A
// missing record gives 0.0, while a missing or unusable number gives 1.0.
float HeroDB::getCounterRushRatio(std::int32_t index) const {
  if (!counterRushParameter_.record(index)) return 0.0f;
  const float divisor = counterRushParameter_.f32(index, 4);
  const float common = getCounterRushCommon(1);
  // Written as "not greater than zero" so that a NaN is turned away along with zero and negative
  // numbers before the division.
  if (counterRushCommon_.rows() <= 1 || !(common > 0.0f) || !(divisor > 0.0f)) return 1.0f;
  return common / divisor;
}

// The record's own value comes first. Only index 2 has a substitute, row 3 of the common table,
// used when the parameter table has no such record.
float HeroDB::getCounterRushValue(std::int32_t index) const {
  if (counterRushParameter_.record(index)) return counterRushParameter_.f32(index, 8);
  return index == 2 && counterRushCommon_.rows() > 3 ? getCounterRushCommon(3) : 0.0f;
}

std::int32_t HeroDB::getCounterRushHeroInt(std::int32_t chara) const {
  const std::int32_t base = shadowHeroBaseId(chara);
  for (std::int32_t row = 0; row < counterRushHero_.rows(); ++row) {
    if (rowChara(counterRushHero_, row) == base) return counterRushHero_.i32(row, 8);
  }
  return 0;
}

// The table is square in meaning: the row number of b is also its column in the row of a. With a
// in row 2 and b in row 5, the value lies at byte 12 + 4 * 5 = 32 of row 2. The scan has no early
// exit, so the last matching row counts for each side.
float HeroDB::getCounterRushHeroValue(std::int32_t a, std::int32_t b) const {
  const std::int32_t baseA = shadowHeroBaseId(a);
  const std::int32_t baseB = shadowHeroBaseId(b);
  std::int32_t rowA = -1;
  std::int32_t column = -1;
  for (std::int32_t row = 0; row < counterRushHero_.rows(); ++row) {
    const std::int32_t chara = rowChara(counterRushHero_, row);
    if (chara == baseA) rowA = row;
    if (chara == baseB) column = row;
  }
  if (rowA < 0 || column < 0 || column >= kCounterRushColumns) return kCounterRushDefault;
  return counterRushHero_.f32(rowA, 12 + 4 * static_cast<std::uint32_t>(column));
}

// The column is checked here because a fourth float would lie outside the 12-byte record.
float HeroDB::getRushCamera(std::int32_t row, std::int32_t column) const {
  if (column < 0 || column > 2) return 0.0f;
  return rushCamera_.f32(row, 4 * static_cast<std::uint32_t>(column));
}

}  // namespace vask
