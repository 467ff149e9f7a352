#pragma once
// ItemData: the item database of item_data.bin (record layout): items, the
// heal, drive, gold, parts and status-boost tables, install skills, boost
// values, cross-save rewards, dresses with their sale rates, charm skills
// with their level tables and the gold-drop tables; and the two install-skill
// pools of the running battle, rebuilt from the skills' per-stage values.
//
// Loading reads one table step per call of updateLoading, at most 100 rows a
// call; the file is released once every step is done and the records never
// change afterwards (only the stage pools do, once per battle).
//
// Threads: created, loaded, rebuilt and destroyed on the main thread; the
// lookups read lists that no longer change once loading has ended.

#include <cstdint>

#include "engine/core/keyed_table.h"
#include "engine/core/simple_vector.h"
#include "game/database/db_record_table.h"
#include "game/ui/install_skills.h"

namespace vask {

enum class ItemKind : std::int32_t {
  RECOVER = 0,
  GOLD = 1,
  EXP = 2,
  SPECIAL = 3,
  SPECIAL_FULL = 4,
  CHARMSKILL_RECOVER = 5,
  ABILITYCODE = 6,
  DRIVE_RECOVER = 7,
  ALL_RECOVER = 8,
  LEVELUP = 9,
  DRESS_PARTS = 10,
  STR_UP = 11,
  SPEED_UP = 12,
  ATTACKSPEED_UP = 13,
};

enum class InstallSkillCategory : std::int32_t { SUPPORT = 0, ATTACK = 1, DEFENCE = 2, DOUBLE = 3 };

enum class DressGrade : std::int32_t { D = 0, C = 1, B = 2, A = 3, EX = 4 };

struct ItemRecord {
  std::int32_t id = 0;
  std::uint32_t nameTextId = 0;
  std::uint32_t infoTextId = 0;
  std::int32_t maxOnField = 0;
  std::uint32_t paramTableId = 0;
  float percent = 0.0f;
  ItemKind kind = ItemKind::RECOVER;
};

struct HealRow {
  float amountPercent = 0.0f;
  float gaugeLow = 0.0f;
  float gaugeHigh = 0.0f;
  float dropRate = 0.0f;
};

struct DriveRow {
  float amountPercent = 0.0f;
  float secondValue = 0.0f;
  float gaugeLow = 0.0f;
  float gaugeHigh = 0.0f;
  float dropRate = 0.0f;
};

struct GoldRow {
  std::int32_t amount = 0;
  float weight = 0.0f;
};

// Percentages of the items 30, 31, 32 and 16, in that order.
struct PartsRow {
  float percent[4] = {};
};

struct BoostStatRow {
  std::int32_t first = 0;
  std::int32_t second = 0;
  char name[64] = {};  // at most 63 characters; a longer text is cut
  std::int32_t fourth = 0;
};

template <class Row>
struct NamedRowList {
  std::uint32_t key = 0;
  ovn::SimpleVector<Row> rows;
};

struct DressSellRateEntry {
  DressGrade grade = DressGrade::D;
  std::int32_t percent = 0;
};

struct CharmSkillRecord {
  std::int32_t id = 0;
  std::uint32_t nameTextId = 0;
  std::uint32_t infoTextId = 0;
  std::uint32_t thirdTextId = 0;
  char effectName[64] = {};  // at most 63 characters; a longer text is cut
  std::int32_t type = 0;
  std::uint32_t extraValues[2] = {};
  float castTime = 0.0f;
  std::uint32_t fiveValues[5] = {};
  std::int32_t levelBonus = 0;
  std::int32_t dialogValue = 0;
};

struct CharmSkillLevelEntry {
  std::uint32_t value = 0;
  std::int32_t first = 0;
  std::int32_t second = 0;
  float weight = 0.0f;
};

struct GoldDropPriceRow {
  float pieceValue[4] = {};
  std::int32_t pieceCount = 0;
};

struct GoldDropRateRow {
  float kindRate[4] = {};
  std::int32_t count = 0;
};

// One stage's values of an install skill: one per difficulty 0 to 3.
struct StageValues {
  std::uint32_t stageNameId = 0;
  std::uint64_t count = 0;
  std::int32_t values[4] = {};
};

struct DressStageValues {
  std::uint32_t stageNameId = 0;
  std::uint64_t count = 0;
  std::uint8_t values[4] = {};
};

struct InstallSkillRecord {
  std::int32_t id = 0;
  std::uint32_t nameTextId = 0;
  std::int32_t type = 0;
  std::int32_t maxLevel = 0;
  std::uint32_t infoTextId = 0;
  InstallSkillCategory category = InstallSkillCategory::SUPPORT;
  std::int32_t valuesA[2] = {};
  std::int32_t valuesB[2] = {};
  std::int32_t byteValue = 0;
  std::int32_t price = 0;
  float sellRate = 0.0f;
  std::int32_t valuesC[2] = {};
  float coefficients[6] = {};
  ovn::SimpleVector<StageValues> stageValues;  // 70 entries, in stage column order
  std::int32_t effectIds[2] = {};
  bool unlisted = false;
};

struct DressCharmSkillSlot {
  std::uint32_t charmSkillId = 0;  // 0 or less: an empty slot
  std::int32_t low = 0;
  std::int32_t high = 0;
};

struct DressBonusSlot {
  std::uint32_t id = 0;
  std::uint8_t low = 0;
  std::uint8_t high = 0;
};

struct DressRecord {
  std::int32_t id = 0;
  std::uint32_t nameTextId = 0;
  std::uint32_t infoTextId = 0;
  std::int32_t price = 0;
  std::int32_t params[3] = {};
  DressGrade grade = DressGrade::D;
  std::uint8_t isDefault = 0;
  bool unlisted = false;
  std::int32_t kizunaChara = 0;
  std::int32_t kizunaLevel = 0;
  ovn::SimpleVector<DressCharmSkillSlot> charmSkillSlots;  // always 4
  ovn::SimpleVector<DressBonusSlot> bonusSlots;            // always 4
  ovn::SimpleVector<DressStageValues> stageValues;         // 70 entries
};

// The rows of the first list entry keyed key; null when there is none.
template <class Row>
const ovn::SimpleVector<Row>* findNamedRows(const ovn::SimpleVector<NamedRowList<Row>>& lists, std::uint32_t key) {
  for (const NamedRowList<Row>& list : lists) {
    if (list.key == key) return &list.rows;
  }
  return nullptr;
}

class ItemData {
public:
  static constexpr const char* kPath = "resource/common/database/item/item_data.bin";
  static constexpr std::int32_t kRowsPerCall = 100;
  static constexpr std::int32_t kStepCount = 15;
  // The per-stage columns of install skills and dresses, in column order.
  static constexpr std::uint32_t kStageCount = 70;
  static const char* const kStageNames[kStageCount];

  // The singleton; null before creation and after destruction.
  static ItemData* instance_;

  // Allocates (tag "ITEMDATA", heap 0) when absent, runs init; the instance.
  static ItemData* createInstance();
  static void destroyInstance();
  static ItemData* getInstance() { return instance_; }

  // One step of loading; true once everything is read and the file
  // released (false on the call that releases it).
  bool updateLoading();
  // !updateLoading(): what the boot step polls.
  bool isLoading() { return !updateLoading(); }

  // ---- Lookups: linear, first match wins ----
  const ItemRecord* findItem(std::int32_t id) const;
  std::int32_t findItemIndex(std::int32_t id) const;
  const ItemRecord* itemAt(std::int32_t index) const;
  const CharmSkillRecord* findCharmSkill(std::int32_t id) const;
  std::int32_t findCharmSkillIndex(std::int32_t id) const;
  const CharmSkillRecord* charmSkillAt(std::int32_t index) const;
  // Difficulties 0-2 read "ES_PARTS_TBL", 3 "VH_PARTS_TBL", extra stages
  // "EX_PARTS_TBL"; null for anything else or a table the file lacks.
  const ovn::SimpleVector<PartsRow>* findPartsTable(std::int32_t difficulty, bool extra) const;
  const ovn::SimpleVector<PartsRow>* findPartsRows(std::uint32_t tableNameId) const;
  std::int32_t dressSellRate(DressGrade grade) const;
  std::int32_t crossSaveRewardAt(std::int32_t index) const;
  // The gold-drop tables; 0 (0.0) on an empty table or outside the ranges.
  // A level past the rows reads the last row.
  std::int32_t goldDropPieceCount() const;
  float goldDropPieceValue(std::int32_t kind) const;
  float goldDropKindRate(std::int32_t level, std::int32_t kind) const;
  std::int32_t goldDropRateCount(std::int32_t level) const;

  const InstallSkillRecord* findInstallSkill(std::int32_t id) const;
  std::int32_t findInstallSkillIndex(std::int32_t id) const;
  const InstallSkillRecord* installSkillAt(std::int32_t index) const;
  const DressRecord* findDress(std::int32_t id) const;
  std::int32_t findDressIndex(std::int32_t id) const;
  const DressRecord* dressAt(std::int32_t index) const;
  // A new instance of dress id (stamp = flag): its record's charm skills
  // (one use each, at the slot's low level) and bonus skills; only the id
  // and stamp when the dress is unknown.
  DressInstance makeDress(std::int32_t id, std::int32_t flag) const;

  // Empties both stage pools, then puts every install skill whose entry for
  // the stage has bit 0 (bit 1) set at the difficulty (clamped to 0-3) into
  // the first (second) pool, in list order.
  void buildStagePools(std::uint32_t stageNameId, std::int32_t difficulty);
  const ovn::SimpleVector<std::int32_t>& firstStagePool() const { return firstStagePool_; }
  const ovn::SimpleVector<std::int32_t>& secondStagePool() const { return secondStagePool_; }

  // The lists, for the item logic that searches them by key.
  const ovn::SimpleVector<ItemRecord>& items() const { return items_; }
  const ovn::SimpleVector<NamedRowList<HealRow>>& healTables() const { return healTables_; }
  const ovn::SimpleVector<NamedRowList<DriveRow>>& driveTables() const { return driveTables_; }
  const ovn::SimpleVector<NamedRowList<GoldRow>>& goldTables() const { return goldTables_; }
  const ovn::SimpleVector<NamedRowList<PartsRow>>& partsTables() const { return partsTables_; }
  const ovn::SimpleVector<NamedRowList<BoostStatRow>>& boostStatTables() const { return boostStatTables_; }
  const ovn::SimpleVector<InstallSkillRecord>& installSkills() const { return installSkills_; }
  const ovn::SimpleVector<std::int32_t>& boostValues() const { return boostValues_; }
  const ovn::SimpleVector<std::int32_t>& crossSaveRewards() const { return crossSaveRewards_; }
  const ovn::SimpleVector<DressRecord>& dresses() const { return dresses_; }
  const ovn::SimpleVector<DressSellRateEntry>& dressSellRates() const { return dressSellRates_; }
  const ovn::SimpleVector<CharmSkillRecord>& charmSkills() const { return charmSkills_; }
  const ovn::SimpleVector<NamedRowList<CharmSkillLevelEntry>>& charmSkillLevels() const { return charmSkillLevels_; }
  const ovn::SimpleVector<GoldDropPriceRow>& goldDropPrices() const { return goldDropPrices_; }
  const ovn::SimpleVector<GoldDropRateRow>& goldDropRates() const { return goldDropRates_; }

  // Appends a stage entry whose four values are value (widened with sign).
  static void addStageValue(ovn::SimpleVector<StageValues>& list, std::uint32_t stageNameId, std::int8_t value);
  static void addDressStageValue(ovn::SimpleVector<DressStageValues>& list, std::uint32_t stageNameId,
                                 std::uint8_t value);

  // 0 waiting, 1-15 table steps, 16 done; exposed for tests.
  std::int32_t parseStepIndex() const { return parseStep_; }

  // One table step of the reading (its tables, record size and texts).
  struct Step;

private:
  struct Row {
    const DbRecordTable* table;
    std::int32_t row;
    std::uint32_t tableNameId;
  };

  ItemData();
  ~ItemData();
  ItemData(const ItemData&) = delete;
  ItemData& operator=(const ItemData&) = delete;

  void init();
  void destroyLists();
  bool parseStep();
  // The next row of the step's tables; false at the end of the last one.
  bool nextRow(const Step& step, Row& out);
  void clearCursor();
  bool readTable(const Step& step);

  void readItem(const Row& row);
  void readInstallSkill(const Row& row);
  void readDress(const Row& row);
  void readCharmSkill(const Row& row);
  void readCharmSkillLevels(const Row& row);
  void readOther(std::int32_t step, const Row& row);
  template <class Row_>
  static ovn::SimpleVector<Row_>& rowListFor(ovn::SimpleVector<NamedRowList<Row_>>& lists, std::uint32_t key);

  std::int32_t loadState_ = 0;
  std::int32_t parseStep_ = 0;
  ovn::DbBinaryFile file_;
  const std::uint8_t* currentTable_ = nullptr;
  std::uint32_t tableIndex_ = 0;
  std::int32_t rowIndex_ = 0;
  DbRecordTable currentView_;
  ovn::SimpleVector<ItemRecord> items_;
  ovn::SimpleVector<NamedRowList<HealRow>> healTables_;
  ovn::SimpleVector<NamedRowList<DriveRow>> driveTables_;
  ovn::SimpleVector<NamedRowList<GoldRow>> goldTables_;
  ovn::SimpleVector<NamedRowList<PartsRow>> partsTables_;
  ovn::SimpleVector<NamedRowList<BoostStatRow>> boostStatTables_;
  ovn::SimpleVector<InstallSkillRecord> installSkills_;
  ovn::SimpleVector<std::int32_t> boostValues_;
  ovn::SimpleVector<std::int32_t> crossSaveRewards_;
  ovn::SimpleVector<DressRecord> dresses_;
  ovn::SimpleVector<DressSellRateEntry> dressSellRates_;
  ovn::SimpleVector<CharmSkillRecord> charmSkills_;
  ovn::SimpleVector<NamedRowList<CharmSkillLevelEntry>> charmSkillLevels_;
  ovn::SimpleVector<GoldDropPriceRow> goldDropPrices_;
  ovn::SimpleVector<GoldDropRateRow> goldDropRates_;
  ovn::SimpleVector<std::int32_t> firstStagePool_;
  ovn::SimpleVector<std::int32_t> secondStagePool_;
};

}  // namespace vask
