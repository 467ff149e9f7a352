#pragma once
// DifficultyDB: levels, experience and the strength of every battle, read in
// place from difficultycalcdata.bin (record layout), which it keeps loaded.
//
// The level curve ("LV_TABLE", row L-1 for level L), per-character rates,
// the online values ("VsModeTable"), one "DIFFICULTY" row per battle stage
// and difficulty group (recommended level, enemy strength, damage
// percentages per parameter class, drop table) and the experience ratios.
// A table that is absent or shorter than a lookup needs gives that lookup's
// neutral value (0, 0.0, null, row 0 of an empty group: -1 rows read as 0).
//
// Threads: created, loaded and destroyed on the main thread; the load's end
// is published with release ordering, so lookups may run on other threads
// once isReady() is true.

#include <atomic>
#include <cstdint>

#include "engine/core/keyed_table.h"
#include "engine/core/simple_vector.h"
#include "game/database/db_record_table.h"

namespace vask {

class DifficultyDB {
public:
  static constexpr const char* kPath = "resource/common/database/level/difficultycalcdata.bin";
  static constexpr std::int32_t kMaxLevel = 150;

  // The difficulty groups, in the order of their lists.
  enum Group : std::int32_t {
    kGroupE,
    kGroupN,
    kGroupH,
    kGroupU,
    kGroupEX,
    kGroupB,
    kGroupDebugEasy,
    kGroupDebugNormal,
    kGroupDebugHard,
    kGroupDebugShard,
    kGroupCount,
  };
  static const char* const kGroupNames[kGroupCount];

  // Allocates (tag "DifficultyDB", heap 0) and constructs a new instance,
  // which becomes the instance.
  static DifficultyDB* createInstance();
  static DifficultyDB* getInstance();
  static void destroyInstance();

  virtual ~DifficultyDB();

  bool updateLoading();
  bool isReady() const { return step_.load(std::memory_order_acquire) == 2; }

  std::int32_t levelFromExp(std::int32_t exp) const;
  std::int32_t expForLevel(std::int32_t level) const;
  std::int32_t hpForLevel(std::int32_t kind, std::int32_t level, bool applyRate) const;
  std::int32_t attackForLevel(std::int32_t kind, std::int32_t level, bool applyRate) const;
  std::int32_t defenseForLevel(std::int32_t kind, std::int32_t level, bool applyRate) const;
  float attrRateForLevel(std::int32_t level) const;
  float attrResistForLevel(std::int32_t level) const;
  std::int32_t vsModeHp() const;
  std::int32_t vsModeAttack() const;
  std::int32_t vsModeDefense() const;
  float vsModeAttrRate() const;
  float vsModeAttrResist() const;
  // The "RATE_TABLE" record of the kind (shadow heroes: their base hero).
  const std::uint8_t* findRateRow(std::int32_t kind) const;

  // The "DIFFICULTY" row for a difficulty kind and stage id (may be null).
  std::int32_t findBattleStageRow(std::int32_t difficulty, const char* stage) const;
  // The running stage sequence's row; without one, the game's difficulty
  // kind's row.
  std::int32_t currentRow() const;
  // The running stage sequence's row, -1 while none runs. The stage
  // sequence sits above the databases: it installs the query while it runs
  // (null removes it).
  using StageRowQuery = std::int32_t (*)();
  static void setStageRowQuery(StageRowQuery query);
  std::int32_t stageDifficultyKind(std::uint32_t stageId) const;
  std::int32_t rowDifficultyKind(std::int32_t row) const;
  std::int16_t stageLevel(std::int32_t row) const;
  std::int32_t dropTable(std::int32_t row) const;
  float ratioOffset(std::int32_t row) const;
  float strengthRate(std::int32_t row) const;
  const char* stageName(std::int32_t row) const;
  std::int32_t rowCount() const { return difficulty_.rows(); }
  float damageTakenRate(std::int32_t kind, std::int32_t row, std::uint16_t flags, bool npcHero) const;
  float damageDealtRate(std::int32_t kind, std::int32_t row, std::uint16_t flags, bool npcHero) const;
  float baseHp(std::int32_t kind, std::uint16_t flags) const;
  float baseAttack(std::int32_t kind, std::uint16_t flags) const;
  float baseDefense(std::int32_t kind, std::uint16_t flags) const;
  float scaledHp(std::int32_t kind, std::uint16_t flags) const;
  float scaledAttack(std::int32_t kind, std::uint16_t flags) const;
  float scaledDefense(std::int32_t kind, std::uint16_t flags) const;
  // The defence of a kind (the boss, 701) for an attribute mask: its scaled
  // defence under those parameter flags, as a whole number.
  std::int32_t bossDefence(std::int32_t kind, std::uint16_t attributeMask) const;
  std::int32_t expReward(std::int32_t level, std::int32_t baseExp) const;
  float heroExpBase(std::int32_t kind, bool flag) const;
  std::int32_t groupOfRow(std::int32_t row) const;
  bool isExRow(std::int32_t row) const;
  // The knock roll's values, which the enemy file keeps for the current row
  // (enemy_stage_param.h): how much a kind resists a knock of a damage kind
  // (1 to 11; its status-effect defence, 0 for other damage kinds), and an
  // attacker kind's knock chance for key 0 (or 2, an enemy with the
  // column-27 flag): its status-effect rate, 0.18 for a kind the file does
  // not list.
  float knockResistance(std::int32_t kind, std::int32_t damageKind) const;
  float knockChance(std::int32_t attackerKind, std::int32_t key) const;
  const ovn::SimpleVector<std::int32_t>& group(Group which) const { return groups_[which]; }

private:
  DifficultyDB();
  void parse();
  // The first row of a group; 0 for an empty group.
  std::int32_t firstOfGroup(Group which) const;
  std::int32_t levelStat(std::int32_t kind, std::int32_t level, bool applyRate, std::uint32_t field,
                         std::uint32_t rateField) const;
  float scaled(float base) const;

  std::atomic<std::int32_t> step_{0};
  ovn::DbBinaryFile file_;
  DbRecordTable difficulty_;
  DbRecordTable baseParam_;
  DbRecordTable npcHero_;
  DbRecordTable levelTable_;
  DbRecordTable vsModeTable_;
  DbRecordTable rateTable_;
  DbRecordTable expRatio_;
  DbRecordTable levelRatio_;
  DbRecordTable heroExp_;
  ovn::SimpleVector<std::int32_t> groups_[kGroupCount];
};

// The parameter class column (column set 0 or 1) of a character kind under
// the parameter flags.
std::int32_t paramClassIndex(std::int32_t kind, std::uint16_t flags, std::int32_t columnSet);
// 200, 300 and 400 for difficulty kinds 1 to 3; 100 otherwise.
std::int32_t difficultyBaseValue(std::int32_t difficulty);

// The members on the instance; neutral values (0, 1 for levels and kinds,
// -1 for rows... as noted) without one.
std::int32_t getLevelFromExp(std::int32_t exp);
std::int32_t getExpForLevel(std::int32_t level);
std::int32_t getHpForLevel(std::int32_t kind, std::int32_t level, bool applyRate);
std::int32_t getAttackForLevel(std::int32_t kind, std::int32_t level, bool applyRate);
std::int32_t getDefenseForLevel(std::int32_t kind, std::int32_t level, bool applyRate);
float getAttrRateForLevel(std::int32_t level);
float getAttrResistForLevel(std::int32_t level);
std::int32_t getVsModeHp();
std::int32_t getVsModeAttack();
std::int32_t getVsModeDefense();
float getVsModeAttrRate();
float getVsModeAttrResist();
std::int32_t findBattleStageRow(std::int32_t difficulty, const char* stage);
std::int16_t getBattleStageLevel(std::int32_t row);
std::int32_t getDifficultyRowCount();
float getDamageTakenRate(std::int32_t kind, std::int32_t row, std::uint16_t flags, bool npcHero);
float getDamageDealtRate(std::int32_t kind, std::int32_t row, std::uint16_t flags, bool npcHero);
float getRatioOffset(std::int32_t row);
std::int32_t getDropTable(std::int32_t row);
const char* getStageName(std::int32_t row);
float getHeroExpBase(std::int32_t kind, bool flag);
std::int32_t getScaledHp(std::int32_t kind, std::uint16_t flags);
std::int32_t getScaledAttack(std::int32_t kind, std::uint16_t flags);
std::int32_t getScaledDefense(std::int32_t kind, std::uint16_t flags);
std::int32_t getExpReward(std::int32_t level, std::int32_t baseExp);
std::int32_t getCurrentDifficultyRow();
// 1 without the database.
std::int32_t getStageDifficultyKind(std::uint32_t stageId);
// A player-controlled attacker's knock chance: online the fixed
// status-effect rate of online play ("VsModeTable"), offline the rate of
// the level its status holds ("LV_TABLE"); 0 without the database.
float playerKnockValue();
float statusKnockValue(std::int32_t statusValue);

}  // namespace vask
