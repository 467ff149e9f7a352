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

#include "engine/core/id_index.h"
#include "engine/core/keyed_table.h"
#include "engine/core/simple_vector.h"
#include "game/database/db_record_table.h"
#include "game/ui/install_skills.h"

namespace vask {

class ActorBase;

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
  // A skill of the special recipes (byte 18): the last of them unlocked
  // opens their tutorial.
  bool special = false;
  // Takes its effects from the skills its effect kinds name; no column of
  // the file sets it, so every skill read is plain.
  bool combined = false;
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

  // ---- Lookups by id: the first record of the id in list order wins; null
  // (or -1) when absent. Each list keeps an id index built as it loads. ----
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

  const InstallSkillRecord* findInstallSkill(std::int32_t id) const;
  const InstallSkillRecord* installSkillAt(std::int32_t index) const;
  const DressRecord* findDress(std::int32_t id) const;
  const DressRecord* dressAt(std::int32_t index) const;

  // ---- What the game asks about items (missing record: the value in brackets) ----
  // 2 for an install skill, 1 for a dress, else 0.
  std::int32_t getItemKind(std::int32_t id) const;
  // From the install skill, then the dress, then the charm skill [0].
  std::uint32_t getNameTextId(std::int32_t id) const;
  // The description, in the same order [0].
  std::uint32_t getInfoTextId(std::int32_t id) const;
  // A charm skill's cool-down in seconds [0].
  float getCoolTime(std::int32_t id) const;
  // A dress's rank: its grade, 0 D to 4 EX [0].
  std::int32_t getDressRank(std::int32_t id) const;
  std::int32_t getCategoryValue(std::int32_t id) const;
  // Install skill or dress [0].
  std::int32_t getShopPrice(std::int32_t id) const;
  // Install skill: its shop rate (percent); dress: the sale rate of its rate
  // key [0].
  float getShopRate(std::int32_t id) const;
  std::int32_t getDressRateKey(std::int32_t id) const;
  // Up to n of the install skill's effect parameters into out; false when
  // the skill is absent.
  bool copyEffectParams(std::int32_t id, float* out, std::int32_t n) const;
  // The consumable's on-field limit [0].
  std::int32_t getDropLimit(std::int32_t kind) const;
  bool isInstallSkill(std::int32_t id) const { return findInstallSkill(id) != nullptr; }
  bool isInstallSkillAt(std::int32_t index) const { return installSkillAt(index) != nullptr; }
  std::int32_t getInstallSkillCount() const { return static_cast<std::int32_t>(installSkills_.count()); }
  std::int32_t getListedInstallSkillCount() const;
  std::int32_t getInstallSkillIndex(std::int32_t id) const;
  std::int32_t getInstallSkillIdAt(std::int32_t index) const;
  std::int32_t getInstallSkillMaxLevel(std::int32_t id) const;
  std::int32_t getInstallSkillType(std::int32_t id) const;
  std::int32_t getInstallSkillGroup(std::int32_t id) const;
  // The length of its first per-level list [0].
  std::int32_t getInstallSkillListCount(std::int32_t id) const;
  // Value i of per-level list 0, 1 or 2; 0 outside the list.
  std::int32_t getInstallSkillListValue(std::int32_t id, std::int32_t list, std::int32_t i) const;
  std::int32_t getInstallSkillEffectKind(std::int32_t id, std::int32_t i) const;
  bool isInstallSkillCombined(std::int32_t id) const;
  bool isInstallSkillUnlisted(std::int32_t id) const;
  bool isInstallSkillSpecial(std::int32_t id) const;
  // The consumable exists and its type is 1 (money).
  bool isMoneyItem(std::int32_t kind) const;
  // 30, 31 or 32.
  static bool isStagePickKind(std::int32_t kind) { return kind >= 30 && kind <= 32; }
  std::int32_t getDressCount() const { return static_cast<std::int32_t>(dresses_.count()); }
  std::int32_t getListedDressCount() const;
  std::int32_t getDressIndex(std::int32_t id) const;
  std::int32_t getDressIdAt(std::int32_t index) const;
  // Value k (0-2) of the dress; 0 for another k or an absent dress.
  std::int32_t getDressValue(std::int32_t id, std::int32_t k) const;
  const DressCharmSkillSlot* getDressCharmSkillSlot(std::int32_t id, std::int32_t i) const;
  // The charm-skill ids of its four slots into out (zeros without the
  // dress); the slot table or null.
  const ovn::SimpleVector<DressCharmSkillSlot>* getDressCharmSkillIds(std::int32_t id, std::int32_t (&out)[4]) const;
  // One of its charm skills has a value-table entry whose second value is
  // not -4.
  bool dressHasTabledCharmSkill(std::int32_t id) const;
  // The first dress (list order) with its default byte set [0].
  std::int32_t getDefaultDressId() const;
  bool isDressUnlisted(std::int32_t id) const;
  bool isDressDefaultAt(std::int32_t index) const;
  // The bond pair of the dress at index; true when it has one (hero value
  // not -1).
  bool getDressKizunaUnlock(std::int32_t index, std::int32_t& outHero, std::int32_t& outLevel) const;
  bool hasDressKizunaLevel(std::int32_t index) const;
  // Appends index and bond level of every dress of heroValue; true when one
  // was found.
  bool collectDressesForHero(std::int32_t heroValue, ovn::SimpleVector<std::int32_t>& outIndices,
                             ovn::SimpleVector<std::int32_t>& outLevels) const;
  std::int32_t getCharmSkillCount() const { return static_cast<std::int32_t>(charmSkills_.count()); }
  std::int32_t getCharmSkillIdAt(std::int32_t index) const;
  // Its name when not empty [null].
  const char* getCharmSkillName(std::int32_t id) const;
  float getCharmSkillDuration(std::int32_t id) const;
  std::int32_t getCharmSkillBaseLevel(std::int32_t id) const;
  std::int32_t getCharmSkillClass(std::int32_t id) const;
  std::int32_t getCharmSkillAuxValue(std::int32_t id) const;
  // The cell of a charm skill's icon in the 4 x 8 icon atlas: the charm
  // skill's place in its table (the rows carry no icon column); 0 for an
  // unknown id.
  std::int32_t getIconIndex(std::int32_t id) const;
  // The gold tables: the base piece count and a piece's value of tier 0-3
  // from the first value row (0 for another tier or no row); the tier's
  // percent chance and the big enemy's piece count of row (counted from 1,
  // past the rows the last) [0 for row < 1].
  std::int32_t getGoldBaseCount() const;
  float getGoldValue(std::int32_t tier) const;
  float getGoldTierChance(std::int32_t row, std::int32_t tier) const;
  std::int32_t getBigEnemyGoldCount(std::int32_t row) const;

  // Two entries {effect kind, p1, p2, p3} of the skill at level (nothing
  // written past what the skill has; kind 0 for none).
  void getInstallSkillEffects(std::int32_t id, std::int32_t level, float (&out)[2][4]) const;

  // Fills instance with a new dress of dressId: flag bits 0 (made) and 1
  // (bonus), the local creation time, each charm-skill slot's level drawn
  // from its range (raised by 1 with bonus, plus the charm skill's base
  // level) and each extra entry's level from its range. False (instance
  // untouched) when the dress is absent.
  bool makeDress(DressInstance& instance, std::int32_t dressId, bool bonus) const;

  // ---- The stage drop lists ----
  // Empties both lists, then appends every install skill whose row for the
  // stage has, in column min(difficulty, count - 1) (at least 0), bit 0 (list
  // A) or bit 1 (list B), in list order.
  void selectStageDrops(std::uint32_t stageNameId, std::int32_t difficulty);
  const ovn::SimpleVector<std::int32_t>& stageDropListA() const { return stageDropListA_; }
  const ovn::SimpleVector<std::int32_t>& stageDropListB() const { return stageDropListB_; }
  // A random id of the list (the engine's generator); -1 when it is empty.
  std::int32_t pickFromListA() const;
  std::int32_t pickFromListB() const;
  // A challenge reward: a random id of the two lists together (each entry
  // as likely; an id on both lists counts twice); -1 when both are empty.
  std::int32_t randomRewardItem() const;

  // ---- Rules that need the player (defined with the item rules, game/item) ----
  // The drop roll of kind for the player.
  bool rollDrop(std::int32_t kind) const;
  // The stage drop pick of column: 30, 31, 32, 16 or -1.
  std::int32_t pickStageDrop(std::int32_t column) const;
  // Applies consumable itemId to character (status, gauges, money,
  // experience, status effects by the item's type), plays its cue unless
  // silent and posts its notice (message 73: kind and value in intsB) unless
  // an event blocks notices. amount: a money item's amount, negative to draw
  // it from the item's money table. Nothing for an absent or dead character
  // or an unknown item.
  void useItem(std::int32_t itemId, ActorBase* character, std::int32_t gaugeContext, std::int32_t amount,
               bool silent) const;
  // Casts charm skill codeId by character: the effect of its id range, then
  // one use of slot slotIndex (0-3; others spend nothing) and the cast
  // effect. A cast from a peer spends no use and plays no cue.
  void castCode(std::int32_t codeId, std::int32_t slotIndex, ActorBase* character, bool fromPeer) const;
  // The notice of an item use: message 73 with kind and value in intsB.
  static void postItemNotice(std::int32_t kind, std::int32_t value);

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
  // Where each id first occurs in items_, installSkills_, dresses_ and
  // charmSkills_, appended as each record is read; while one is not ready
  // (memory was short) its lookups scan the list.
  ovn::IdIndex itemIds_;
  ovn::IdIndex installSkillIds_;
  ovn::IdIndex dressIds_;
  ovn::IdIndex charmSkillIds_;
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
  ovn::SimpleVector<std::int32_t> stageDropListA_;
  ovn::SimpleVector<std::int32_t> stageDropListB_;
};

}  // namespace vask
