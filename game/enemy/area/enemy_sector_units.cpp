// The battle units of the stage's sector table: each row of an area's sub
// area and setting becomes units of the enemy manager; raising a zone level
// adds the rows of its setting. Zone levels per area.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <map>
#include <numbers>
#include <string>
#include <utility>

#include "engine/core/matrix.h"
#include "engine/core/name_id.h"
#include "engine/core/random.h"
#include "game/database/enemy_stage_param.h"
#include "game/database/minion_param.h"
#include "game/enemy/area/enemy_area_manager.h"
#include "game/enemy/manager/enemy_manager.h"
#include "game/enemy/unit/enemy_unit_base.h"
#include "game/rules/territory_sector.h"
#include "game/stage/battle_state.h"
#include "game/stage/game_task.h"

namespace vask {
namespace {

using Table = MinionSectorTable;

// The character kind of each unit class (0 to 12).
constexpr std::int32_t kClassCharacterKind[13] = {-1, 501, 502, 503, 602, 601, 606, 505, 603, 504, 604, 605, 701};

// Class 0 and anything outside 0 to 12 give -1, so the table is never read past its end. Class 5
// gives 601, for example.
std::int32_t characterKindOfClass(std::int32_t unitClass) {
  return unitClass >= 0 && unitClass < 13 ? kClassCharacterKind[unitClass] : -1;
}

// Property bits a "create_timing" value sets (none past the list).
void setTimingBits(EnemyUnitBase& unit, std::int32_t timing) {
  // The row index is the timing and each pair holds up to two option bits, -1 filling an empty
  // slot. Timing 2 names bits 7 and 15, timing 8 names 15 and 4. createSectorUnits later reads
  // bits 15 and 17 as sector bound, bit 7 as the choice of camp and bit 4 in the respawn rule, so
  // a changed entry alters those branches too.
  static constexpr std::int8_t kBits[14][2] = {{-1, -1}, {15, -1}, {7, 15}, {16, -1}, {17, 16}, {20, -1}, {-1, -1},
                                               {4, -1},  {15, 4},  {15, -1}, {-1, -1}, {-1, -1}, {7, -1}, {26, -1}};
  if (timing < 0 || timing > 13) return;
  for (std::int8_t bit : kBits[timing]) unit.setOptionBit(bit);
}

// The result tells a missing cell from a written 0. Many rules below treat the two differently, so
// callers look at out only after a true result.
bool cellGiven(const Table& table, Table::Column column, std::int32_t row, std::int32_t* out) {
  return table.cellInt(column, row, out);
}

bool floatGiven(const Table& table, Table::Column column, std::int32_t row, float* out) {
  return table.readFloat(table.table(), table.column(column), row, out);
}

// Never returns null, so callers can test the first character or hash the text without a check of
// their own.
const char* textOf(const Table& table, Table::Column column, std::int32_t row) {
  const char* text = table.cellText(column, row);
  return text ? text : "";
}

std::uint32_t nameIdOfCell(const Table& table, Table::Column column, std::int32_t row) {
  return ovn::crc32String(textOf(table, column, row));
}

// Where the unit stands: one of the sub area's spawn points named in the
// row (uniformly), else any of its points, else the centre of its first
// range polygon, else of its first range circle; the origin without any.
ovn::math::Vector4 pickPosition(const EnemySubArea* subArea, const ovn::SimpleVector<std::uint32_t>& names) {
  // With no sub area the unit stands at the world origin, w 1 marking it as a point.
  if (!subArea) return ovn::math::Vector4{0.0f, 0.0f, 0.0f, 1.0f};
  ovn::SimpleVector<const EnemySpawnPoint*> matches;
  for (const EnemySpawnPoint& point : subArea->spawnPoints) {
    // An empty name list ends the loop at the first point, which leaves the choice to any of the
    // sub area's points.
    if (matches.count() >= names.count()) break;
    for (std::uint32_t name : names) {
      if (point.nameId == name) {
        matches.push(&point);
        // A point is added once even when the row repeats its name, so a repeated name doesn't
        // weight the draw.
        break;
      }
    }
  }
  if (matches.count() > 0) {
    // The argument is the last valid index, not the count: three matches pass 2, a single match
    // passes 0.
    return matches[static_cast<std::uint32_t>(ovn::randomInt(static_cast<std::int32_t>(matches.count()) - 1))]
        ->position;
  }
  const std::uint32_t points = subArea->spawnPoints.count();
  if (points > 0) return subArea->spawnPoints[static_cast<std::uint32_t>(ovn::randomInt(static_cast<std::int32_t>(points) - 1))].position;
  if (subArea->rangePolygons.count() > 0) return subArea->rangePolygons[0].centre;
  if (subArea->rangeCircles.count() > 0) return subArea->rangeCircles[0].centre;
  return ovn::math::Vector4{0.0f, 0.0f, 0.0f, 1.0f};
}

}  // namespace

// Level 0 hashes "default" and level 3 hashes "zoc3"; the id must equal the hash of a row's
// setting cell for that row to be used. The longest int takes 11 characters, so the text fits the
// 20 bytes.
std::uint32_t zoneSettingId(std::int32_t level) {
  if (level == 0) return ovn::crc32String("default");
  char setting[20];
  std::snprintf(setting, sizeof setting, "zoc%d", level);
  return ovn::crc32String(setting);
}

// Appends one id per text in the same order; what out already holds stays.
void toNameIds(const ovn::SimpleVector<ovn::SimpleString>& texts, ovn::SimpleVector<std::uint32_t>& out) {
  for (const ovn::SimpleString& text : texts) out.push(ovn::crc32String(text.c_str()));
}

// Splits text at any character of delimiters and appends the pieces to out. Runs of delimiters
// count as one, so "a,,b" gives two pieces, but with trim "a, ,b" gives three, the middle one
// empty. A null text adds nothing; null delimiters give the whole text as one piece.
void EnemyAreaManager::workstr(const char* text, const char* delimiters, bool trim,
                               ovn::SimpleVector<ovn::SimpleString>& out) {
  if (!text) return;
  // A copy of its own, walked with an index: no hidden tokenizer state, so
  // callers may split inside a split.
  const std::string copy(text);
  const std::string delims(delimiters ? delimiters : "");
  std::size_t at = 0;
  while (at < copy.size()) {
    at = copy.find_first_not_of(delims, at);
    if (at == std::string::npos) break;
    std::size_t end = copy.find_first_of(delims, at);
    if (end == std::string::npos) end = copy.size();
    std::string token = copy.substr(at, end - at);
    // Quotes turn into spaces before the trim, so a quoted name loses its quotes and the padding
    // around them in one go.
    std::replace(token.begin(), token.end(), '"', ' ');
    if (trim) {
      const std::size_t first = token.find_first_not_of(' ');
      token = first == std::string::npos ? std::string() : token.substr(first, token.find_last_not_of(' ') - first + 1);
    }
    ovn::SimpleString piece;
    piece.assign(token.data(), token.size());
    out.push(piece);
    // end is on a delimiter or at the end of the text; the search at the top of the loop steps
    // over the delimiter.
    at = end;
  }
}

// A difficulty value of 0 or more in the row wins over the class defaults. Without one, class 5
// gives 0 when flag bit 2 is set and 300 when not, the other classes from 1 to 12 give 100, and an
// unknown class gives -1. createSectorUnits and computeUnitPools both ask here, which keeps the
// pool keys in step with the units made.
std::int32_t EnemyAreaManager::getRowKind(std::int32_t row, std::int32_t unitClass, std::uint16_t kindFlags) const {
  const std::int32_t value = rowDifficultyValue(row);
  if (value >= 0) return value;
  if (unitClass == 5) return (kindFlags & (1u << 2)) ? 0 : 300;
  return unitClass >= 1 && unitClass <= 12 ? 100 : -1;
}

// Scans the whole table and makes units for the rows that match area, sub area and setting. The
// order inside the unit loop matters: timing bits come before the member count that depends on
// them, the id and spawn count before registerUnitRecord, bindSector before the sector is asked
// for its target, and the spawn request last, when member count, camp and mustSpawn are final.
void EnemyAreaManager::createSectorUnits(std::int32_t areaId, std::int32_t subAreaIndex, bool allPlains,
                                         std::uint32_t settingId, std::int32_t zoneLevel, bool extra) {
  EnemyArea* area = findArea(areaId);
  EnemyManager* enemies = EnemyManager::getInstance();
  const Table& table = sectorTable_;
  if (!area || !enemies || table.rows() <= 0) return;
  // At least 1, so capping a positive count with it never yields an empty unit.
  const std::int32_t memberLimit = std::max(1, enemies->getUnitParam().getInt(32));
  const ParamTable& params = enemies->getMinionParamTable();

  for (std::int32_t row = 0; row < table.rows(); ++row) {
    std::int32_t value = 0;
    // A platform flag, when given, must have bit 0.
    if (cellGiven(table, Table::kPlatformFlag, row, &value) && (value & 1) == 0) continue;
    // An area's id is the hash of its sector name. The cast compares the bits, so an id that is
    // negative as a signed number still matches.
    if (nameIdOfCell(table, Table::kSectorId, row) != static_cast<std::uint32_t>(areaId)) continue;
    // Unlike the platform flag, a missing sub area cell drops the row.
    if (!cellGiven(table, Table::kSubArea, row, &value) || value != subAreaIndex) continue;
    if (nameIdOfCell(table, Table::kSettingId, row) != settingId) continue;

    std::int32_t code = 0;
    std::int32_t unitClass = 0;
    std::uint16_t kindFlags = 0;
    if (cellGiven(table, Table::kUnitKind, row, &code)) unitKindFromCode(code, &unitClass, &kindFlags);
    std::int32_t characterKind = characterKindOfClass(unitClass);
    std::int32_t kind = getRowKind(row, unitClass, kindFlags);
    // Reached only when neither the class nor the difficulty gives a kind: a row without a unit
    // kind and difficulty becomes class 1, character kind 501, kind 100. A row with a difficulty
    // but an unknown class keeps that class and a character kind of -1.
    if (kind < 0 && (unitClass < 1 || unitClass > 12)) {
      unitClass = 1;
      characterKind = 501;
      kind = 100;
    }
    const std::int32_t paramRow = params.findRow(unitClass, kind);
    // Reads 0 when the class and kind have no parameter row, so callers need no check.
    auto paramInt = [&](std::int32_t column) { return paramRow >= 0 ? params.getInt(column, paramRow) : 0; };

    ovn::SimpleVector<ovn::SimpleString> pointNames;
    workstr(table.cellText(Table::kSpawnPoints, row), ",", true, pointNames);
    ovn::SimpleVector<std::uint32_t> pointIds;
    toNameIds(pointNames, pointIds);

    EnemySubArea* subArea = area->subAreaList.findByIndex(subAreaIndex);
    // A sole sub area stands in for an index that isn't found. The unit's mask below still uses
    // the index asked for.
    if (!subArea && area->subAreaList.count() == 1) subArea = area->subAreaList.entries()[0].subArea;

    // Cut to the member limit before it drives a loop.
    std::int32_t unitCount = 1;
    // A missing count, 0 or a negative one leaves a single unit.
    if (cellGiven(table, Table::kUnitCount, row, &value) && value > 1) unitCount = std::min(value, memberLimit);

    for (std::int32_t repeat = 0; repeat < unitCount; ++repeat) {
      EnemyUnitBase* unit = enemies->createBattleUnit(areaId, unitClass, kind);
      // Skipped before the number is taken, so a failed creation uses up no unit number.
      if (!unit) continue;
      SectorRowValues& kept = unit->sectorRow();
      unit->setUnitId(area->nextUnitNumber++);

      std::int32_t timing = 0;
      const bool timingGiven = cellGiven(table, Table::kCreateTiming, row, &timing);
      kept.createTiming = timingGiven ? timing : 0;
      if (timingGiven) setTimingBits(*unit, timing);
      const bool timingNine = timingGiven && timing == 9;

      // Drawn anew for each repeat, so units of one row may stand at different points.
      const ovn::math::Vector4 position = pickPosition(subArea, pointIds);

      ovn::math::Vector4 facing = area->transform.row[2];
      ovn::math::directionToAngles(facing);
      constexpr float kDegrees = 2.0f * std::numbers::pi_v<float> / 360.0f;
      float degrees = 0.0f;
      ovn::math::Vector4 rowRotation{0.0f, 0.0f, 0.0f, 0.0f};
      if (floatGiven(table, Table::kRotX, row, &degrees)) rowRotation.x = degrees * kDegrees;
      if (floatGiven(table, Table::kRotY, row, &degrees)) rowRotation.y = degrees * kDegrees;
      if (floatGiven(table, Table::kRotZ, row, &degrees)) rowRotation.z = degrees * kDegrees;
      // The row's angles are taken away from the area's facing, not added: a RotY of 90 lowers the
      // y angle by about 1.571 radians.
      const ovn::math::Vector4 rotation{facing.x - rowRotation.x, facing.y - rowRotation.y,
                                        facing.z - rowRotation.z, 0.0f};

      std::int32_t members = 1;
      // Classes marked false ignore the row's minion count and keep one member.
      static constexpr bool kCountedClass[13] = {false, true, true, true, true, true, false,
                                                 true,  false, true, false, false, false};
      if (unitClass >= 0 && unitClass < 13 && kCountedClass[unitClass] &&
          cellGiven(table, Table::kMinionCount, row, &value)) {
        // Only the upper side is capped. With a limit of 40, a count of 500 becomes 40, while 0
        // and -1 pass through: 0 queues no spawn request and a negative count takes the endless
        // branches below.
        members = std::min(value, memberLimit);
      }
      // A sector-bound unit drops the row's count here; once bindSector has run, the sector's own
      // target may replace the 1.
      const bool sectorBound = unit->hasOptionBit(15) || unit->hasOptionBit(17);
      if (sectorBound) members = 1;
      // The members its first spawn brings: the whole unit.
      unit->setMemberCountWanted(members);
      unit->setSpawnCount(members);
      if (unitClass == 1 && members < 0) unit->startEndlessSupply();

      // Only a written 0 sets the bit; an empty cell leaves it as it was.
      if (cellGiven(table, Table::kRandRot, row, &value) && value == 0) unit->setOptionBit(1);
      if (unit->hasOptionBit(1) && (unitClass == 2 || unitClass == 9)) unit->setOptionBit(2);
      unit->addStateFlags(0x20);
      if (cellGiven(table, Table::kNoSpawn, row, &value) && value != 0) unit->setOptionBit(0);
      // Written both ways, so the flag follows allPlains whatever the unit held before.
      if (allPlains) {
        unit->addStateFlags(0x40);
      } else {
        unit->clearStateFlags(0x40);
      }

      const char* hp1 = textOf(table, Table::kHpTextId1, row);
      const char* hp2 = textOf(table, Table::kHpTextId2, row);
      if (hp1[0] || hp2[0]) unit->setMemberTexts(hp1, hp2);

      kept.aiPattern = cellGiven(table, Table::kAiPattern, row, &value) ? value : paramInt(60);
      kept.aimEasiness = cellGiven(table, Table::kAimEasiness, row, &value) ? value : 0;
      float searchRange = 25.0f;
      floatGiven(table, Table::kSearchRange, row, &searchRange);
      // Kept squared: the default range of 25 is stored as 625.
      unit->setRadiusSq(searchRange * searchRange);

      const char* name = textOf(table, Table::kUnitName, row);
      // Declared outside the branch because name may point into it until setName has run. Area
      // 0x1a2b, sub area 3, character kind 501 and kind 100 give "1a2b:3 chara_id:501 type100".
      char generated[100];
      if (!name[0]) {
        std::snprintf(generated, sizeof generated, "%x:%d chara_id:%d type%d", static_cast<unsigned>(areaId),
                      subAreaIndex, characterKind, kind);
        name = generated;
      }
      unit->setName(name);  // cut to the unit's 64-character field

      if (extra) {
        unit->setOptionBit(6);
        unit->setOptionBit(21);
      }
      unit->setUnitKind(characterKind);
      unit->setVariant(kind);
      // The row's point is where its members appear, gather and keep to.
      unit->setSpawnPoint(position, rotation);
      unit->setAnchor(position, 0.0f);
      unit->setPosition(position);
      // The mask has 32 bits and a larger shift would be undefined. Index 5 adds 0x20.
      if (subAreaIndex >= 0 && subAreaIndex < 32) {
        unit->setSubAreaMask(unit->getSubAreaMask() | (1u << subAreaIndex));
      }
      kept.paramFloat62 = paramRow >= 0 ? params.getFloat(62, paramRow) : 0.0f;
      kept.paramInt61 = paramInt(61);
      unit->applyStageSettings();
      kept.order = 0;

      // Must be read before the registration: an unchanged count afterwards is what shows that no
      // new record was added.
      const std::int32_t recordsBefore = enemies->getUnitRecordCount();
      enemies->registerUnitRecord(unit);
      // A unit made again from its saved record (its area came back) keeps
      // the respawns it had left; only a new unit takes the row's count.
      const bool resumed = enemies->getUnitRecordCount() == recordsBefore;
      unit->bindSector();

      // The count is read back from the unit after registration instead of from the row; endless
      // units keep their negative count.
      if (unit->hasOptionBit(6) && kept.paramInt61 == 0 && members >= 0) members = unit->getSpawnCount();
      if (sectorBound && !unit->hasOptionBit(4)) {
        if (unit->getSector()) {
          members = unit->getSector()->memberTarget;
        } else if (!table.hasColumn(Table::kInitialAppear) ||
                   (cellGiven(table, Table::kInitialAppear, row, &value) && value == 0)) {
          members = 0;
        }
      }

      if (!timingNine && cellGiven(table, Table::kOnetimeAppear, row, &value) && value != 0) unit->setOptionBit(22);
      unit->setOptionBit(25);

      std::int32_t camp = 1;
      if (const BattleState* scene = BattleState::getInstance()) {
        // Bit 7 puts the unit on getTeam's side, otherwise it joins the other team. Camp 1 stays
        // when there is no battle state.
        camp = unit->hasOptionBit(7) ? scene->getTeam() : scene->getOtherTeam();
      }
      unit->setCamp(camp);

      kept.mustSpawn = cellGiven(table, Table::kMustSpawn, row, &value) && value != 0;
      if (resumed) {
        // set from the record by registerUnitRecord
      } else if (cellGiven(table, Table::kRespawnCount, row, &value)) {
        unit->setRespawnsLeft(value);
      } else if (members < 0) {
        unit->setRespawnsLeft(0);
      } else {
        unit->setRespawnsLeft(sectorBound && unit->hasOptionBit(4) ? -1 : 0);
      }
      // Must come before the request below, which passes mustSpawn on.
      if (members < 0) {
        unit->addStateFlags(0x200);
        kept.mustSpawn = false;
      }
      kept.zoneLevel = zoneLevel;
      kept.paramInt29 = paramInt(29);
      kept.paramInt30 = paramInt(30);
      // A unit with 0 members still exists and is registered; it just asks for no spawn yet.
      if (members != 0) {
        enemies->queueSpawnRequest(areaId, unit->getSubAreaMask(), unit->getUnitId(), characterKind, members, kind,
                                   -1, camp, kept.mustSpawn);
      }
    }
  }
}

// Sizes the actor pools from rows whose minion count is 0 or negative. Rows of one sector add up,
// but across sectors only the largest sum counts. With a step of 4 and a budget of 10, three rows
// in one sector give 4, 8, 10 and one row in another gives 4, so the pool is 10.
void EnemyAreaManager::computeUnitPools() {
  EnemyManager* enemies = EnemyManager::getInstance();
  const Table& table = sectorTable_;
  if (!enemies || table.rows() <= 0) return;
  const std::int64_t step = enemies->getPoolStep();
  // Never more pooled actors of a kind than an area may hold at once.
  const std::int64_t budget = std::max(0, enemies->getUnitParam().getInt(32));
  // (character kind, kind) -> sector name id -> pooled actors the sector's
  // rows ask for.
  std::map<std::pair<std::int32_t, std::int32_t>, std::map<std::uint32_t, std::int64_t>> sums;
  for (std::int32_t row = 0; row < table.rows(); ++row) {
    std::int32_t members = 0;
    // A missing count is skipped just like a positive one.
    if (!cellGiven(table, Table::kMinionCount, row, &members) || members > 0) continue;
    std::int32_t code = 0;
    std::int32_t unitClass = 0;
    std::uint16_t kindFlags = 0;
    if (cellGiven(table, Table::kUnitKind, row, &code)) unitKindFromCode(code, &unitClass, &kindFlags);
    const std::int32_t kind = getRowKind(row, unitClass, kindFlags);
    if (kind < 0) continue;
    std::int64_t& sum = sums[{characterKindOfClass(unitClass), kind}][nameIdOfCell(table, Table::kSectorId, row)];
    // Added in 64 bits and capped at each row, so many rows can't overflow the sum or the 32-bit
    // cast below.
    sum = std::min(sum + step, budget);
  }
  for (const auto& [key, sectors] : sums) {
    std::int64_t largest = 0;
    for (const auto& [sector, sum] : sectors) largest = std::max(largest, sum);
    enemies->preparePool(key.first, key.second, static_cast<std::int32_t>(largest));
  }
}

// Adds the units of one level's setting to every sub area of the area; an unknown area does
// nothing. The level is also kept in each unit's row values.
void EnemyAreaManager::createZoneUnits(std::int32_t areaId, std::int32_t level) {
  EnemyArea* area = findArea(areaId);
  if (!area) return;
  const std::uint32_t setting = zoneSettingId(level);
  // Indices first: creating units must not walk a list that may change.
  ovn::SimpleVector<std::int32_t> indices;
  for (const EnemySubAreaList::Entry& entry : area->subAreaList.entries()) {
    indices.push(static_cast<std::int32_t>(entry.index));
  }
  for (std::int32_t index : indices) createSectorUnits(areaId, index, area->allPlains, setting, level, false);
}

// Only records the level; making the units is left to createZoneUnits. Updating in place keeps one
// entry per area, which getZoneLevel's first match relies on.
void EnemyAreaManager::setZoneLevel(std::int32_t areaId, std::int32_t level) {
  for (ZoneLevel& entry : zoneLevels_) {
    if (entry.areaId == areaId) {
      entry.level = level;
      return;
    }
  }
  zoneLevels_.push(ZoneLevel{areaId, level});
}

std::int32_t EnemyAreaManager::getZoneLevel(std::int32_t areaId) const {
  for (const ZoneLevel& entry : zoneLevels_) {
    if (entry.areaId == areaId) return entry.level;
  }
  // An area never set is at level 0, the level zoneSettingId maps to "default".
  return 0;
}

}  // namespace vask
