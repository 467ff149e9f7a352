/*
 * Fills a StageData from the tables of a stage's set file and answers lookups on the result.
 * readStageSetFile runs one reader per group of tables, and each reader goes through SetTable,
 * which finds tables and columns by the CRC of their names. Some counts hold the number of rows in
 * the file and can exceed the fixed arrays, so the accessors for those arrays test the array size
 * as well as the count. The append and copy methods at the end build lists for callers and change
 * ids or sides in the copies, leaving the stage's own data as it was read.
 */
#include "game/database/stage_data.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/core/keyed_table.h"
#include "engine/core/name_id.h"
#include "engine/core/path.h"
#include "game/chara/kind/hero_chara_id.h"

namespace vask {

const char kStageDataEmptyText[1] = {0};

namespace {

// mergeCharaData and appendCharaAttributes write these ids over a master character's id, depending
// on isMale.
constexpr std::int32_t kFemaleMaster = 302;
constexpr std::int32_t kMaleMaster = 301;

// Shared fallbacks whose addresses the accessors return in place of null, so a caller can read
// through the result without a test. The character's id is set to 0 by hand so that it does not
// depend on the type's default.
const StageMapData kZeroMap{};
const JammingGroupData kZeroJammingGroup{};
const CharaData kZeroChara = [] {
  CharaData chara;
  chara.charaId_ = 0;
  return chara;
}();

bool stageDataIsEmpty(const char* text) { return !text || text[0] == '\0'; }

// Copies text into a fixed array of capacity bytes, cut to capacity - 1.
void stageDataCopyCut(char* field, std::size_t capacity, const char* text) {
  // strnlen stops at capacity - 1, so a long text is not walked to its end. With capacity 8 a
  // ten-character text keeps 7 characters and the terminator; null gives an empty field. The
  // capacity must be at least 1, since 0 would wrap around.
  const std::size_t length = text ? strnlen(text, capacity - 1) : 0;
  if (length) std::memcpy(field, text, length);
  field[length] = '\0';
}

// Number of quarter turns of a rotation in degrees: truncated to whole
// degrees, remainder by 360 with the dividend's sign, divided by 90. Done in
// floating point so that any value (huge, NaN) stays defined.
std::int32_t quarterTurns(float degrees) {
  // An infinity or NaN would reach the integer cast as NaN, which is undefined. Otherwise 450.7
  // becomes 450, then 90, then 1 turn, and -90 gives -1, so callers must expect negative results.
  if (!std::isfinite(degrees)) return 0;
  return static_cast<std::int32_t>(std::fmod(std::trunc(static_cast<double>(degrees)), 360.0) / 90.0);
}

// The cell-layout reads of one table of a set file.
class SetTable {
public:
  // The table and its row count are looked up once here. The file is held by reference and must
  // outlive this object.
  SetTable(const ovn::DbBinaryFile& file, const char* name)
      : file_(file), table_(file.findTable(ovn::crc32String(name))), rows_(file.getRowCount(table_)) {}

  bool present() const { return table_ != nullptr; }
  std::int32_t rows() const { return rows_; }
  // Searches by name on every call and gives a negative index for a missing column. Loops over
  // numbered columns resolve them once with numberedColumns and then use textAt.
  std::int32_t column(const char* name) const { return file_.findColumn(table_, ovn::crc32String(name)); }
  bool has(const char* name) const { return column(name) >= 0; }
  // The text of a column's cell; the empty text when the cell is no text.
  const char* text(const char* name, std::int32_t row = 0) const { return textAt(column(name), row); }
  // Never returns null, so callers may test the first character directly.
  const char* textAt(std::int32_t column, std::int32_t row) const {
    const char* text = column >= 0 ? file_.getString(table_, column, row) : nullptr;
    return text ? text : kStageDataEmptyText;
  }
  // The text of a column when it is present and not empty; else null.
  const char* nonEmpty(const char* name, std::int32_t row = 0) const {
    const char* value = text(name, row);
    return value[0] ? value : nullptr;
  }
  // A missing column is passed on as a negative index; readers that need a default of their own
  // test has() first.
  std::int32_t integer(const char* name, std::int32_t row = 0) const { return file_.getInt(table_, column(name), row); }
  float real(const char* name, std::int32_t row = 0) const { return file_.getFloat(table_, column(name), row); }
  std::uint32_t stringId(const char* name, std::int32_t row = 0) const {
    return file_.getStringId(table_, column(name), row);
  }
  // Tells an absent cell from one that holds 0, which integer() alone may not show.
  bool hasCell(const char* name, std::int32_t row) const {
    return file_.getCell(table_, column(name), row) != nullptr;
  }

private:
  const ovn::DbBinaryFile& file_;
  // Must stay declared before rows_, because members are initialised in declaration order and the
  // row count is computed from this pointer.
  const std::uint8_t* table_;
  std::int32_t rows_;
};

// Columns named by pattern with 0, 1, 2 ... up to the first that does not
// exist, at most limit; returns how many exist.
std::int32_t numberedColumns(const SetTable& table, const char* pattern, std::int32_t limit, std::int32_t* columns) {
  std::int32_t n = 0;
  char name[64];
  for (; n < limit; ++n) {
    std::snprintf(name, sizeof name, pattern, n);
    // The index is stored before it is tested, so the place after the last found column may hold a
    // negative value; use only the returned number of places. If columns 0, 1 and 3 exist, the
    // result is 2 and column 3 is not seen.
    columns[n] = table.column(name);
    if (columns[n] < 0) break;
  }
  return n;
}

// Ids of the texts of columns in order, up to the first null or empty one.
std::uint32_t textIds(const SetTable& table, const std::int32_t* columns, std::int32_t count, std::int32_t row,
                      std::uint32_t* ids) {
  std::uint32_t n = 0;
  for (std::int32_t c = 0; c < count; ++c) {
    const char* text = table.textAt(columns[c], row);
    // The first gap ends the list: "a", "", "c" yields just the id of "a". Places of ids past the
    // returned count are not written, and ids needs room for count values.
    if (stageDataIsEmpty(text)) break;
    ids[n++] = ovn::crc32String(text);
  }
  return n;
}

void readCommonBase(const ovn::DbBinaryFile& file, const ovn::SimpleString& fileName, const ovn::SimpleString& baseName,
                    StageData& out) {
  const SetTable t(file, "CommonBaseData");
  if (!t.present()) return;
  ovn::SimpleString script;
  // The script shares the set file's name and differs in its extension.
  ovn::changeExtension(fileName, "luac", script);
  stageDataCopyCut(out.scriptFileName, sizeof out.scriptFileName, script.c_str());
  out.name_ = baseName.c_str();
  out.laFileName_ = t.text("laFileName_");
  out.saFileName_ = t.text("saFileName_");
  out.bgmFileName_ = t.text("bgmFileName_");
  out.envFileName_ = t.text("envFileName_");
  out.stageNameId_ = t.text("stageNameId_");
  out.purposeTriggerId_ = t.text("purposeTriggerId_");
  out.defeatTriggerId_ = t.text("defeatTriggerId_");
  out.openingEvent_ = t.text("openingEvent_");
  out.areaLoadGroup_ = t.integer("areaLoadGroup_");
  std::snprintf(out.ensecFileName, sizeof out.ensecFileName, "%s.ensec", baseName.c_str());

  static const char* const kTransform[6] = {"initPosX_", "initPosY_", "initPosZ_", "initRotX_", "initRotY_", "initRotZ_"};
  // The start transform counts only as a whole: if one of the six columns is missing,
  // hasInitTransform is false and initPos and initRot are left alone.
  bool all = true;
  for (const char* name : kTransform) all = all && t.has(name);
  out.hasInitTransform = all;
  if (all) {
    constexpr float kRadiansPerDegree = 6.2831855f / 360.0f;
    for (int i = 0; i < 3; ++i) {
      out.initPos[i] = t.real(kTransform[i]);
      // The file holds degrees and StageData holds radians: 90 becomes about 1.5708.
      out.initRot[i] = t.real(kTransform[3 + i]) * kRadiansPerDegree;
    }
  }
  // The SLA names are read only when the stage gives no laFileName_.
  if (out.laFileName_[0] == '\0') {
    out.SLAResouceId_ = t.text("SLAResouceId_");
    for (const char* name : {"SLASkyMapFileName_", "SLAGroundMapFileName_", "SLAMinionFileName_"}) {
      const char* value = t.nonEmpty(name);
      // Empty names are skipped and the list is packed, so a position in slaFileNames does not
      // tell which column the name came from.
      if (!value) continue;
      ovn::SimpleString copy;
      copy.assign(value, strnlen(value, 127));
      out.slaFileNames.push(copy);
    }
  }
  out.minimapTextureName_ = t.text("minimapTextureName_");
}

void readCharas(const ovn::DbBinaryFile& file, StageData& out) {
  const SetTable t(file, "CharaData");
  if (!t.present()) return;
  // This is the full row count, even above kMaxCharas, and it is set even when the id column is
  // missing; loops over charas must check both limits.
  out.charaCount_ = static_cast<std::uint32_t>(t.rows());
  if (!t.has("charaId_")) return;
  const bool hasFightTime = t.has("defaultFightTime_");
  const bool hasEntryEvent = t.has("entryEvent_");
  for (std::int32_t i = 0; i < t.rows() && i < static_cast<std::int32_t>(StageData::kMaxCharas); ++i) {
    CharaData& chara = out.charas[i];
    const std::int32_t id = t.integer("charaId_", i);
    const std::int32_t slot = t.integer("charaListIndex_", i);
    const float fight = t.real("defaultFightTime_", i);
    // A missing column, zero or a negative time all become -1.
    const float fightTime = hasFightTime && fight > 0.0f ? fight : -1.0f;
    const char* area = t.text("initAreaName_", i);
    const char* spawn = t.text("initSpawnPointName_", i);
    // The entry event and the copy flag are stored before the id test below, so they are kept even
    // for a row whose id is then refused.
    if (hasEntryEvent) {
      const char* event = t.text("entryEvent_", i);
      if (event[0]) stageDataCopyCut(chara.entryEvent_, sizeof chara.entryEvent_, event);
    }
    chara.copyCharacterFlag_ = t.integer("copyCharacterFlag_", i) != 0;
    // A refused row keeps its place with the remaining fields at their defaults, so charas[i]
    // still matches row i. Id 0 is accepted.
    if (!isHeroCharaId(id) && !isMasterCharaId(id) && id != 0) continue;
    chara.charaListIndex_ = slot;
    chara.charaId_ = id;
    chara.defaultFightTime_ = fightTime;
    // An empty name leaves the field's default in place instead of storing the hash of an empty
    // text.
    if (area[0]) chara.initArea = ovn::crc32String(area);
    if (spawn[0]) chara.initSpawnPoint = ovn::crc32String(spawn);
    chara.initAppearType_ = t.integer("initAppearType_", i) != 0;
    // Id 12 in slot 3 gives "chara_ch012_idx003". The name id is hashed from the stored text, so
    // the two agree even if the text was cut.
    std::snprintf(chara.charaName, sizeof chara.charaName, "chara_ch%03d_idx%03d", id, slot);
    chara.charaNameId = ovn::crc32String(chara.charaName);
  }
}

void readCharaAttributes(const ovn::DbBinaryFile& file, StageData& out) {
  const SetTable t(file, "CharaAttributeData");
  if (!t.has("attCharaId_")) return;
  // The limit is on entries kept, not on rows read, so skipped rows use up no room. Unlike charas,
  // this array is packed and its index is not a row number.
  for (std::int32_t i = 0; i < t.rows() && out.charaAttributeCount_ < StageData::kMaxCharaAttributes; ++i) {
    const std::int32_t id = t.integer("attCharaId_", i);
    if (id == 0 || id == -1) continue;
    CharaAttributeData& entry = out.charaAttributes[out.charaAttributeCount_++];
    entry.attCharaId_ = id;
    entry.charaSide_ = t.integer("charaSide_", i);
    entry.hideNameFlag_ = t.integer("hideNameFlag_", i) != 0;
  }
}

void readJamming(const ovn::DbBinaryFile& file, StageData& out) {
  const SetTable mask(file, "JammingTexture");
  // The mask texture and the groups are separate tables; either can be present without the other.
  if (mask.present()) {
    out.jammingAllMaskTextureName_ = mask.text("jammingAllMaskTextureName_");
    out.jammingAllMaskTextureId = ovn::crc32String(out.jammingAllMaskTextureName_);
  }
  const SetTable t(file, "JammingGroupData");
  if (!t.present()) return;
  // The count is of the groups kept: a reader of the count finds each of
  // them, and no more, in the ten places there are.
  const std::int32_t rows = t.rows() < 0 ? 0 : t.rows();
  out.jammingGroupCount_ = rows < static_cast<std::int32_t>(StageData::kMaxJammingGroups)
                               ? static_cast<std::uint32_t>(rows)
                               : StageData::kMaxJammingGroups;
  std::int32_t sectors[JammingGroupData::kMaxSectors];
  // The sector columns are resolved once and reused for every group row.
  const std::int32_t sectorColumns = numberedColumns(t, "jammingSector%d", JammingGroupData::kMaxSectors, sectors);
  for (std::int32_t i = 0; i < static_cast<std::int32_t>(out.jammingGroupCount_); ++i) {
    JammingGroupData& group = out.jammingGroups[i];
    group.jammingGroupName_ = t.text("jammingGroupName_", i);
    group.nameId = ovn::crc32String(group.jammingGroupName_);
    group.jammingTexture_ = t.text("jammingTexture_", i);
    group.sectorCount = textIds(t, sectors, sectorColumns, i, group.sectorIds);
  }
}

// Area indices of the texts of the numbered link columns of row into links.
void readLinks(const SetTable& t, const StageData& out, const char* pattern, std::int32_t row, std::int32_t* links) {
  std::int32_t columns[AreaData::kMaxLinks];
  const std::int32_t count = numberedColumns(t, pattern, AreaData::kMaxLinks, columns);
  std::uint32_t next = 0;
  for (std::int32_t c = 0; c < count; ++c) {
    const char* text = t.textAt(columns[c], row);
    // A gap is skipped here, whereas textIds stops at one.
    if (stageDataIsEmpty(text)) continue;
    // Needs the resource ids of all areas to be filled in already. A name that matches no area is
    // dropped: "A", "", an unknown name and "B" leave the indices of A and B.
    const std::int32_t index = out.areaIndexById(ovn::crc32String(text));
    if (index >= 0) links[next++] = index;
  }
  // Ends the list with -1. next never exceeds count, so the test guarantees that links[next] is
  // inside the array.
  if (count < static_cast<std::int32_t>(AreaData::kMaxLinks)) links[next] = -1;
}

void readAreasAndMaps(const ovn::DbBinaryFile& file, StageData& out) {
  const SetTable t(file, "StageMapData");
  if (!t.present()) return;
  // Both counts are the full number of rows, while the loop below fills at most kMaxAreas and
  // kMaxMaps places.
  out.areaCount_ = out.mapCount_ = static_cast<std::uint32_t>(t.rows());
  const bool hasChangeable = t.has("areaChangeableSideFlag_");
  const bool hasBorder = t.has("chargeSpawnBorder_");
  std::int32_t spawnColumns[AreaData::kMaxSpawnPoints];
  const std::int32_t spawnCount = numberedColumns(t, "svtSpawnPoint%d", AreaData::kMaxSpawnPoints, spawnColumns);
  for (std::int32_t i = 0; i < t.rows(); ++i) {
    const char* resource = t.text("resourceName_", i);
    // One row feeds an area and a map, each with its own limit, so a late row may fill just one of
    // them.
    if (i < static_cast<std::int32_t>(StageData::kMaxAreas)) {
      AreaData& area = out.areas[i];
      area.resourceName_ = resource;
      area.resourceId = ovn::crc32String(resource);
      area.areaSide_ = t.integer("areaSide_", i);
      area.areaRank_ = t.integer("areaRank_", i);
      // Without the column every area is changeable; with it, only the exact value 1 counts,
      // unlike the flag below, where anything but 0 does.
      area.areaChangeableSideFlag_ = !hasChangeable || t.integer("areaChangeableSideFlag_", i) == 1;
      area.chargeSpawnBorder_ = hasBorder ? t.integer("chargeSpawnBorder_", i) : -1;
      area.ignoreEvaluateResult_ = t.integer("ignoreEvaluateResult_", i) != 0;
      textIds(t, spawnColumns, spawnCount, i, area.svtSpawnPoints);
    }
    if (i < static_cast<std::int32_t>(StageData::kMaxMaps)) {
      StageMapData& map = out.maps[i];
      map.resourceName_ = resource;
      map.textureName_ = t.text("textureName_", i);
      map.resourceId = ovn::crc32String(resource);
      map.rot_ = t.real("rot_", i);
      map.posX_ = t.real("posX_", i);
      map.posY_ = t.real("posY_", i);
      map.centerX_ = t.real("centerX_", i);
      map.centerY_ = t.real("centerY_", i);
      // An odd number of quarter turns exchanges the sides: 90 gives 1 and swaps, 180 gives 2 and
      // does not. For -90 the remainder is -1, which is why the test is against 0 and not 1.
      const bool swap = quarterTurns(map.rot_) % 2 != 0;
      map.width = t.real(swap ? "height_" : "width_", i);
      map.height = t.real(swap ? "width_" : "height_", i);
    }
  }
  // Links need a second pass, because a row may name an area that stands in a later row.
  for (std::int32_t i = 0; i < t.rows() && i < static_cast<std::int32_t>(StageData::kMaxAreas); ++i) {
    readLinks(t, out, "connectArea%d", i, out.areas[i].connections);
    readLinks(t, out, "neighborArea%d", i, out.areas[i].neighbors);
  }
}

void readEvents(const ovn::DbBinaryFile& file, const ovn::SimpleString& baseName, StageData& out) {
  const SetTable t(file, "EventData");
  if (t.present()) {
    // May exceed kMaxEventGroups; the test after the loop then finds no free place and adds no
    // default group.
    out.eventGroupCount_ = static_cast<std::uint32_t>(t.rows());
    for (std::int32_t i = 0; i < t.rows() && i < static_cast<std::int32_t>(StageData::kMaxEventGroups); ++i) {
      stageDataCopyCut(out.eventGroups[i], sizeof out.eventGroups[i], t.text("eventName_", i));
    }
  }
  // The stage's own group follows those of the table, and is added even when the table is missing.
  // With base name "st01" and two rows, index 2 becomes "st01_event_group" and the count 3.
  if (out.eventGroupCount_ < StageData::kMaxEventGroups) {
    char* group = out.eventGroups[out.eventGroupCount_++];
    std::snprintf(group, sizeof out.eventGroups[0], "%s_event_group", baseName.c_str());
  }
}

void readDifficulty(const ovn::DbBinaryFile& file, StageData& out) {
  const SetTable level(file, "DifficultyRecommendLevel");
  if (level.present()) {
    const char* const columns[4] = {"easyLevel_", "normalLevel_", "hardLevel_", "veryHardLevel_"};
    // The order easy, normal, hard, very hard fixes the difficulty index 0 to 3 that
    // recommendedLevel, itemListId and blackBoxGage take.
    for (int d = 0; d < 4; ++d) out.recommendedLevel_[d] = level.integer(columns[d]);
  }
  const SetTable items(file, "DifficultyItemSetting");
  for (std::int32_t i = 0; i < items.rows(); ++i) {
    DifficultyItemSetting setting;
    // The area and item box ids together form the key that itemListId searches by; the black boxes
    // below use the same pair for blackBoxGage.
    setting.areaResourceId_ = items.stringId("areaResourceId_", i);
    setting.itemBoxId_ = items.stringId("itemBoxId_", i);
    const char* const columns[4] = {"easyItemList_", "normalItemList_", "hardItemList_", "veryHardItemList_"};
    for (int d = 0; d < 4; ++d) setting.itemLists[d] = items.stringId(columns[d], i);
    out.itemSettings.push(setting);
  }
  const SetTable boxes(file, "DifficultyBlackBox");
  for (std::int32_t i = 0; i < boxes.rows(); ++i) {
    DifficultyBlackBox box;
    box.areaResourceId_ = boxes.stringId("areaResourceId_", i);
    box.itemBoxId_ = boxes.stringId("itemBoxId_", i);
    const char* const columns[4] = {"easyGageData_", "normalGageData_", "hardGageData_", "veryHardGageData_"};
    for (int d = 0; d < 4; ++d) box.gages[d] = boxes.real(columns[d], i);
    out.blackBoxes.push(box);
  }
}

void readChallengeMissions(const ovn::DbBinaryFile& file, StageData& out) {
  const SetTable t(file, "ChallengeMission");
  for (std::int32_t i = 0; i < t.rows(); ++i) {
    // The entry is added before the row is checked, so a refused row leaves a default mission and
    // mission i still belongs to row i. The reference is taken after the push, since growing the
    // list may move its entries.
    out.challengeMissions.push(ChallengeMission());
    ChallengeMission& mission = out.challengeMissions[out.challengeMissions.count() - 1];
    // Type 0 is a valid value, so a missing cell has to be detected separately.
    if (!t.hasCell("missionType_", i)) continue;
    const std::int32_t type = t.integer("missionType_", i);
    if (type < 0 || type > 6) continue;
    mission.missionType_ = type;
    // A mission of type 0 carries no further data.
    if (type == 0) continue;
    mission.missionText_ = t.stringId("missionText_", i);
    stageDataCopyCut(mission.targetMission_, sizeof mission.targetMission_, t.text("targetMission_", i));
    char name[32];
    for (int target = 0; target < 5; ++target) {
      std::snprintf(name, sizeof name, "targetCharIndex%02d_", target);
      // A missing column is skipped and does not end the search: targetCharIndex00_ to
      // targetCharIndex04_ are all tried. Negative indices are not stored, so the list can be
      // shorter than the columns.
      if (!t.has(name)) continue;
      const std::int32_t index = t.integer(name, i);
      if (index >= 0) mission.targetCharIndices.push(index);
    }
    // There is a single escort column, so this list gets at most one index.
    if (t.has("escortCharIndex_")) {
      const std::int32_t escort = t.integer("escortCharIndex_", i);
      if (escort >= 0) mission.escortCharIndices.push(escort);
    }
    mission.hpRate_ = t.real("hpRate_", i);
    mission.timeLimit_ = t.real("timeLimit_", i);
  }
}

bool inBattleSlots(std::int32_t slot) {
  // Slots 50 to 59 are left out here and are the ones appendEventCharaData takes; 30 to 39 and
  // those from 70 up belong to neither set.
  return (slot >= 0 && slot <= 29) || (slot >= 40 && slot <= 49) || (slot >= 60 && slot <= 69);
}

}  // namespace

void readStageSetFile(const ovn::DbBinaryFile& file, const ovn::SimpleString& fileName,
                      const ovn::SimpleString& baseName, StageData& out) {
  // out should be a fresh StageData: several readers append to its lists or continue its counters
  // and do not clear them first.
  readCommonBase(file, fileName, baseName, out);
  readCharas(file, out);
  readCharaAttributes(file, out);
  const SetTable mapSize(file, "MapSizeData");
  // The jamming groups, areas and maps are read only for a file that has a map size table; without
  // it their counts stay as they were.
  if (mapSize.present()) {
    out.meterWidth_ = mapSize.real("meterWidth_");
    out.meterHeight_ = mapSize.real("meterHeight_");
    readJamming(file, out);
    readAreasAndMaps(file, out);
  }
  readEvents(file, baseName, out);
  readDifficulty(file, out);
  readChallengeMissions(file, out);
}

// ---- accessors ----

std::uint32_t StageData::nameHash() const { return ovn::crc32String(stageNameId_); }

const UnitStateData* StageData::unitStateAt(std::uint32_t i) const {
  return i < unitStateCount_ && i < kMaxUnitStates ? &unitStates[i] : nullptr;
}

const StageMapData* StageData::mapAt(std::uint32_t i) const {
  // Tests the array size too, because mapCount_ can be larger than the array.
  return i < mapCount_ && i < kMaxMaps ? &maps[i] : &kZeroMap;
}

const JammingGroupData* StageData::jammingGroupAt(std::uint32_t i) const {
  return i < jammingGroupCount_ && i < kMaxJammingGroups ? &jammingGroups[i] : &kZeroJammingGroup;
}

const AreaData* StageData::areaAt(std::int32_t i) const {
  // Checked against the array size alone, so an index past the rows read gives an entry that was
  // never filled, not null.
  return i >= 0 && i < static_cast<std::int32_t>(kMaxAreas) ? &areas[i] : nullptr;
}

std::int32_t StageData::areaIndexById(std::uint32_t id) const {
  // Searches the whole array whatever areaCount_ says; when two areas share a resource name, the
  // lower index wins.
  for (std::uint32_t i = 0; i < kMaxAreas; ++i) {
    if (areas[i].resourceId == id) return static_cast<std::int32_t>(i);
  }
  return -1;
}

const char* StageData::eventGroupAt(std::uint32_t i) const {
  return i < eventGroupCount_ && i < kMaxEventGroups ? eventGroups[i] : nullptr;
}

const CharaData* StageData::charaAt(std::uint32_t i) const {
  return i < charaCount_ && i < kMaxCharas ? &charas[i] : &kZeroChara;
}

// The first row with that slot wins. A charaId_ of 0 in the result can mean that no row has the
// slot or that its row holds id 0.
const CharaData* StageData::charaByListIndex(std::int32_t slot) const {
  for (std::uint32_t i = 0; i < charaCount_ && i < kMaxCharas; ++i) {
    if (charas[i].charaListIndex_ == slot) return &charas[i];
  }
  return &kZeroChara;
}

std::int32_t StageData::recommendedLevel(std::int32_t d) const { return d >= 0 && d < 4 ? recommendedLevel_[d] : 0; }

std::uint32_t StageData::itemListId(std::int32_t d, std::uint32_t areaResourceId, std::uint32_t itemBoxId) const {
  if (d < 0 || d > 3) return 0;
  for (const DifficultyItemSetting& setting : itemSettings) {
    // The first setting that matches both ids decides, even if a later row repeats the pair.
    if (setting.areaResourceId_ == areaResourceId && setting.itemBoxId_ == itemBoxId) return setting.itemLists[d];
  }
  return 0;
}

float StageData::blackBoxGage(std::int32_t d, std::uint32_t areaResourceId, std::uint32_t itemBoxId) const {
  if (d < 0 || d > 3) return 0.0f;
  for (const DifficultyBlackBox& box : blackBoxes) {
    if (box.areaResourceId_ == areaResourceId && box.itemBoxId_ == itemBoxId) return box.gages[d];
  }
  return 0.0f;
}

void StageData::mergeCharaData(ovn::SimpleVector<CharaData>& list, std::int32_t playerHeroId, bool isMale,
                               bool battleOnly) const {
  for (std::uint32_t i = 0; i < charaCount_; ++i) {
    const CharaData& candidate = *charaAt(i);
    if (battleOnly && !inBattleSlots(candidate.charaListIndex_)) continue;
    CharaData* held = nullptr;
    // The list is keyed by charaListIndex_: a slot already held, by an earlier stage or an earlier
    // row, gets no second entry.
    for (CharaData& entry : list) {
      if (entry.charaListIndex_ == candidate.charaListIndex_) {
        held = &entry;
        break;
      }
    }
    if (held) {
      // The first entry of a slot stays unless it is the player's own hero and the newcomer is
      // someone else. With player hero 12, a held 12 gives way to 25, but a held 30 stays.
      if (held->charaId_ == playerHeroId && candidate.charaId_ != playerHeroId) *held = candidate;
      continue;
    }
    list.push(candidate);
    // Refers to the copy in the list, so the id change below does not touch the stage's data. For
    // a male player the master's id is left as read.
    CharaData& added = list[list.count() - 1];
    if (isMasterCharaId(added.charaId_) && !isMale) added.charaId_ = kFemaleMaster;
  }
}

void StageData::appendCharaData(ovn::SimpleVector<CharaData>& list, std::int32_t playerHeroId, bool isMale) const {
  mergeCharaData(list, playerHeroId, isMale, false);
}

void StageData::appendBattleCharaData(ovn::SimpleVector<CharaData>& list, std::int32_t playerHeroId,
                                      bool isMale) const {
  mergeCharaData(list, playerHeroId, isMale, true);
}

void StageData::appendEventCharaData(ovn::SimpleVector<CharaData>& list) const {
  for (std::uint32_t i = 0; i < charaCount_ && i < kMaxCharas; ++i) {
    // No search for a held slot is made here, so calling this twice on one list adds the
    // characters twice.
    if (charas[i].charaListIndex_ >= 50 && charas[i].charaListIndex_ <= 59) list.push(charas[i]);
  }
}

void StageData::copyAreaData(AreaDataList& list, bool swapSides) const {
  constexpr std::uint64_t kRoom = sizeof list.entries / sizeof list.entries[0];
  // Appends behind what the list already holds and stops without notice when its entries are full.
  for (std::uint32_t i = 0; i < areaCount_ && i < kMaxAreas && list.count < kRoom; ++i) {
    AreaData& area = list.entries[list.count++];
    area = areas[i];
    // 3 - side turns 1 into 2 and 2 into 1; areas with any other side keep it.
    if (swapSides && (area.areaSide_ == 1 || area.areaSide_ == 2)) area.areaSide_ = 3 - area.areaSide_;
  }
}

void StageData::appendCharaAttributes(CharaAttributeList& list, bool isMale) const {
  constexpr std::uint64_t kRoom = sizeof list.entries / sizeof list.entries[0];
  for (std::uint64_t i = 0; i < charaAttributeCount_ && i < kMaxCharaAttributes && list.count < kRoom; ++i) {
    CharaAttributeData& entry = list.entries[list.count++];
    entry = charaAttributes[i];
    // Both cases are written here, so any master id becomes 301 or 302, whereas mergeCharaData
    // changes it only when isMale is false.
    if (isMasterCharaId(entry.attCharaId_)) entry.attCharaId_ = isMale ? kMaleMaster : kFemaleMaster;
  }
}

}  // namespace vask
