/*
 * Turns one loaded data file into the numbers a battle uses: levels, character stats, damage
 * factors, stage rows and experience rewards. updateLoading() is polled until it returns false; on
 * the way parse() binds the tables and sorts the DIFFICULTY rows into groups, which the stage
 * lookups search. Those lookups return a row number that callers pass back to the row accessors,
 * while scaled stats and rewards ask currentRow() for it themselves. Class-based values first turn
 * a character kind and its flags into one of 19 columns through paramClassIndex(). The free
 * functions at the end forward to the single instance.
 */
#include "game/database/difficulty_db.h"

#include <cstdio>
#include <new>

#include "engine/core/error_message.h"
#include "engine/core/memory.h"
#include "engine/core/name_id.h"
#include "engine/core/value_packing.h"
#include "game/chara/kind/hero_chara_id.h"
#include "game/database/enemy_stage_param.h"
#include "game/database/hero_db.h"
#include "game/database/stage_list.h"
#include "game/net/net_task.h"
#include "game/stage/game_task.h"

namespace vask {
namespace {

// Set by the constructor and cleared by the destructor; null is the "no database" state that the
// free functions test.
DifficultyDB* difficultyDbInstance = nullptr;
// Null while no stage sequence has installed its query; currentRow() then falls back to the game's
// difficulty.
DifficultyDB::StageRowQuery stageRowQuery = nullptr;

// Record sizes and the fields read.
constexpr std::uint32_t kDifficultySize = 192;
// Byte offsets inside a DIFFICULTY record. The group and stage offsets are also passed to
// DbRecordTable as text fields in parse(); a text offset missing from that list reads as null.
constexpr std::uint32_t kDifficultyGroup = 0;
constexpr std::uint32_t kDifficultyKind = 8;
constexpr std::uint32_t kDifficultyStage = 16;
constexpr std::uint32_t kRatioOffset = 24;
constexpr std::uint32_t kStageLevel = 28;
constexpr std::uint32_t kDropTable = 32;
constexpr std::uint32_t kStrength = 36;
// Damage taken and damage dealt are arrays of 19 floats, one per parameter class: 40 + 19 * 4 =
// 116 starts the second, and 116 + 76 = 192 is the record size.
constexpr std::uint32_t kDamageTaken = 40;
constexpr std::uint32_t kDamageDealt = 116;
constexpr std::uint32_t kBaseParamSize = 236;
// Three arrays of 19 floats, 76 bytes apart, end at byte 228. The special value there lies outside
// the class arrays and is read directly by baseHp() and baseAttack().
constexpr std::uint32_t kBaseHp = 0;
constexpr std::uint32_t kBaseAttack = 76;
constexpr std::uint32_t kBaseDefense = 152;
constexpr std::uint32_t kBaseSpecial = 228;
constexpr std::uint32_t kLevelSize = 28;
// LV_TABLE and VsModeTable are both bound with this record size, so these offsets serve both.
constexpr std::uint32_t kLevelLevel = 0;
constexpr std::uint32_t kLevelHp = 4;
constexpr std::uint32_t kLevelAttack = 8;
constexpr std::uint32_t kLevelDefense = 12;
constexpr std::uint32_t kLevelExp = 16;
constexpr std::uint32_t kLevelAttrRate = 20;
constexpr std::uint32_t kLevelAttrResist = 24;
constexpr std::uint32_t kRateSize = 24;
constexpr std::uint32_t kRateHp = 8;
constexpr std::uint32_t kRateAttack = 12;
constexpr std::uint32_t kRateDefense = 16;
constexpr std::int32_t kClassCount = 19;
// The class for a kind with no matching entry and for an index outside 0..18.
constexpr std::int32_t kDefaultClass = 12;
// EXP_RATIO rows 0 to 3 are picked by the game's difficulty; EX stages use this row instead.
constexpr std::int32_t kExRatioRow = 4;

// An entry is found in one of two ways: by wantedClass, with kind -1, or by kind, with wantedClass
// 0. columns holds the result for column set 0 and 1. A flagBit of 0 means no flag is required, so
// bit 0 itself cannot serve as a condition.
struct ParamClass {
  std::int32_t wantedClass;
  std::int32_t kind;
  std::int32_t columns[2];
  std::int32_t flagBit;
};

// Searched from the top, first match wins, so order matters. Kind 701 with bits 7 and 9 both set
// takes column 14 from the bit 7 entry; with none of bits 7 to 11 it matches nothing here.
constexpr ParamClass kParamClassTable[] = {
    {1, -1, {0, 1}, 0},    {2, -1, {1, 2}, 0},    {4, -1, {2, 3}, 0},     {6, -1, {13, 12}, 0},
    {0, 501, {12, 12}, 0}, {0, 502, {9, 9}, 0},   {0, 503, {10, 10}, 0},  {0, 504, {8, 8}, 0},
    {0, 505, {11, 11}, 0}, {0, 505, {11, 11}, 5}, {0, 602, {6, 7}, 0},    {0, 601, {7, 13}, 0},
    {0, 606, {7, 13}, 0},  {0, 603, {4, 5}, 0},   {0, 604, {3, 4}, 0},    {0, 605, {5, 6}, 0},
    {0, 701, {14, 14}, 7}, {0, 701, {15, 15}, 8}, {0, 701, {16, 16}, 9},  {0, 701, {17, 17}, 10},
    {0, 701, {18, 18}, 11},
};

bool hasBit(std::uint16_t flags, std::int32_t bit) { return (flags >> bit) & 1u; }

// Callers subtract 1 to get a row, so the result must stay in 1..150: level 0 reads row 0 and
// level 200 reads row 149.
std::int32_t clampLevel(std::int32_t level) {
  return level < 1 ? 1 : level > DifficultyDB::kMaxLevel ? DifficultyDB::kMaxLevel : level;
}

// A class index read from the table, kept inside the arrays of 19.
std::uint32_t classOffset(std::int32_t cls) {
  // Times 4 because the columns are floats: class 13 gives byte 52, while -1 or 19 gives class 12,
  // byte 48. Without the check a bad class would read from a neighbouring array.
  return static_cast<std::uint32_t>(cls >= 0 && cls < kClassCount ? cls : kDefaultClass) * 4;
}

// Kinds are limited to 0..3; a stored -1 or 7 becomes 1.
std::int32_t kindOfValue(std::int8_t value) { return value == 0 || value == 2 || value == 3 ? value : 1; }

}  // namespace

// Must keep the order of enum Group, because one index selects both the name and the row list. The
// enemy file's rows are matched against these names too.
const char* const DifficultyDB::kGroupNames[kGroupCount] = {
    "E", "N", "H", "U", "EX", "B", "DEBUG_EASY", "DEBUG_NORMAL", "DEBUG_HARD", "DEBUG_SHARD"};

// Flags are tested before the kind, in a fixed order: bit 12, then bit 6, then master, then hero.
// Only a kind that passes all four is looked up by its number. For example, bit 12 gives wanted
// class 6, so column 13 in set 0 and 12 in set 1, whatever the kind.
std::int32_t paramClassIndex(std::int32_t kind, std::uint16_t flags, std::int32_t columnSet) {
  // Column set 1 is used by the base stats and set 0 by the damage rates; a value other than 1
  // counts as 0.
  const std::int32_t c = columnSet == 1 ? 1 : 0;
  std::int32_t wanted = 0;
  if (hasBit(flags, 12)) {
    wanted = 6;
  } else if (hasBit(flags, 6)) {
    return kDefaultClass;
  } else if (isMasterCharaId(kind)) {
    wanted = 2;
  } else if (isHeroCharaId(kind)) {
    // Bit 4 outranks the shadow hero test, so a shadow hero with bit 4 set gets class 1 rather
    // than 4.
    wanted = hasBit(flags, 4) ? 1 : isShadowHeroId(kind) ? 4 : 2;
  }
  if (wanted != 0) {
    for (const ParamClass& entry : kParamClassTable) {
      // Column 0 is a valid answer here, as for class 1 in set 0; in the search by kind below, a 0
      // is replaced by the default class.
      if (entry.wantedClass == wanted) return entry.columns[c];
    }
    return kDefaultClass;
  }
  for (const ParamClass& entry : kParamClassTable) {
    if (entry.kind == kind && (entry.flagBit == 0 || hasBit(flags, entry.flagBit))) {
      return entry.columns[c] != 0 ? entry.columns[c] : kDefaultClass;
    }
  }
  return kDefaultClass;
}

std::int32_t difficultyBaseValue(std::int32_t difficulty) {
  switch (difficulty) {
    case 1: return 200;
    case 2: return 300;
    case 3: return 400;
    default: return 100;
  }
}

// ---- the singleton ----

DifficultyDB* DifficultyDB::createInstance() {
  // The block comes from the engine's allocator, so the object is built in place; a failed
  // allocation gives null and leaves the current instance pointer as it was.
  void* block = ovn::memory::allocate(sizeof(DifficultyDB), "DifficultyDB", 0);
  return block ? new (block) DifficultyDB() : nullptr;
}

DifficultyDB* DifficultyDB::getInstance() { return difficultyDbInstance; }

// Mirrors createInstance(): the destructor is called by hand, then the block goes back to the
// engine's allocator. Calling it without an instance does nothing.
void DifficultyDB::destroyInstance() {
  DifficultyDB* db = difficultyDbInstance;
  if (!db) return;
  db->~DifficultyDB();
  ovn::memory::release(db);
}

DifficultyDB::DifficultyDB() { difficultyDbInstance = this; }

DifficultyDB::~DifficultyDB() {
  // The comparison keeps a newer instance registered when an older object is destroyed.
  if (difficultyDbInstance == this) difficultyDbInstance = nullptr;
}

// Returns true while it must be called again, including the call that finishes parsing; the next
// call returns false. Once isLoading() is false, parsing follows with no test of whether the load
// succeeded, so isReady() means finished, not that the tables are present.
bool DifficultyDB::updateLoading() {
  switch (step_.load(std::memory_order_relaxed)) {
    case 0:
      file_.load(kPath, 1);
      step_.store(1, std::memory_order_relaxed);
      return true;
    case 1:
      if (file_.isLoading()) return true;
      parse();
      // Must come after parse(): the release store pairs with the acquire load in isReady(), so a
      // thread that sees 2 also sees the tables and group lists.
      step_.store(2, std::memory_order_release);
      return true;
    default:
      return false;
  }
}

// Runs once per instance, from step 1 of updateLoading(). It appends to groups_ without clearing
// them, so a second run would list the rows twice.
void DifficultyDB::parse() {
  auto table = [this](const char* name) { return file_.findTable(ovn::crc32String(name)); };
  // The braces list the text fields of the record. DbRecordTable checks size and text offsets
  // against the file, so a constant changed without the file makes the whole table absent.
  difficulty_ = DbRecordTable(file_, table("DIFFICULTY"), kDifficultySize, {kDifficultyGroup, kDifficultyStage});
  baseParam_ = DbRecordTable(file_, table("BASE_PARAM"), kBaseParamSize, {});
  npcHero_ = DbRecordTable(file_, table("NpcHero"), 8, {});
  levelTable_ = DbRecordTable(file_, table("LV_TABLE"), kLevelSize, {});
  vsModeTable_ = DbRecordTable(file_, table("VsModeTable"), kLevelSize, {});
  rateTable_ = DbRecordTable(file_, table("RATE_TABLE"), kRateSize, {0});
  expRatio_ = DbRecordTable(file_, table("EXP_RATIO"), 4, {});
  levelRatio_ = DbRecordTable(file_, table("LEVEL_RATIO"), 8, {});
  heroExp_ = DbRecordTable(file_, table("HeroExp"), 4, {});

  std::uint32_t groupIds[kGroupCount];
  // The group names are hashed once up front, so each row costs one hash and up to ten integer
  // comparisons.
  for (std::int32_t g = 0; g < kGroupCount; ++g) groupIds[g] = ovn::crc32String(kGroupNames[g]);
  for (std::int32_t row = 0; row < difficulty_.rows(); ++row) {
    const char* name = difficulty_.text(row, kDifficultyGroup);
    if (!name) continue;
    const std::uint32_t id = ovn::crc32String(name);
    for (std::int32_t g = 0; g < kGroupCount; ++g) {
      if (groupIds[g] == id) {
        // Rows are pushed in table order, which makes list[0] the group's first row in the file. A
        // row whose group name is unknown joins no list but can still be read by its number.
        groups_[g].push(row);
        break;
      }
    }
  }
}

// The 0 for an empty group is a row number like any other, so callers cannot tell it from a real
// first row.
std::int32_t DifficultyDB::firstOfGroup(Group which) const {
  const ovn::SimpleVector<std::int32_t>& list = groups_[which];
  return list.count() ? list[0] : 0;
}

// ---- levels ----

std::int32_t DifficultyDB::levelFromExp(std::int32_t exp) const {
  // Walks up the curve and stops at the first row that needs more than exp, so the rows must be in
  // ascending order of experience. With needs of 0, 100 and 250, exp 120 passes two rows and gives
  // the level stored in the second. Less than the first need, or an absent table, gives 1.
  std::int32_t level = 1;
  for (std::int32_t row = 0; row < levelTable_.rows(); ++row) {
    if (exp < levelTable_.i32(row, kLevelExp)) break;
    level = levelTable_.i32(row, kLevelLevel);
  }
  return level > kMaxLevel ? kMaxLevel : level;
}

std::int32_t DifficultyDB::expForLevel(std::int32_t level) const {
  return levelTable_.i32(clampLevel(level) - 1, kLevelExp);
}

// Shared by the hp, attack and defense lookups, which differ only in the two offsets. The curve
// value is returned unscaled when no rate is wanted or the kind has no RATE_TABLE row; otherwise
// 1001 at a rate of 1.25 gives 1251.25, stored as 1251.
std::int32_t DifficultyDB::levelStat(std::int32_t kind, std::int32_t level, bool applyRate, std::uint32_t field,
                                     std::uint32_t rateField) const {
  const std::int32_t value = levelTable_.i32(clampLevel(level) - 1, field);
  if (!applyRate) return value;
  const std::uint8_t* rate = findRateRow(kind);
  if (!rate) return value;
  // findRateRow() returns a record pointer but f32() takes a row number, so the row is recovered
  // from the distance to record 0: 48 bytes in is row 2.
  const std::int32_t row = static_cast<std::int32_t>((rate - rateTable_.record(0)) / kRateSize);
  return ovn::math::truncateSaturated(static_cast<float>(value) * rateTable_.f32(row, rateField));
}

std::int32_t DifficultyDB::hpForLevel(std::int32_t kind, std::int32_t level, bool applyRate) const {
  return levelStat(kind, level, applyRate, kLevelHp, kRateHp);
}
std::int32_t DifficultyDB::attackForLevel(std::int32_t kind, std::int32_t level, bool applyRate) const {
  return levelStat(kind, level, applyRate, kLevelAttack, kRateAttack);
}
std::int32_t DifficultyDB::defenseForLevel(std::int32_t kind, std::int32_t level, bool applyRate) const {
  return levelStat(kind, level, applyRate, kLevelDefense, kRateDefense);
}
float DifficultyDB::attrRateForLevel(std::int32_t level) const {
  return levelTable_.f32(clampLevel(level) - 1, kLevelAttrRate);
}
float DifficultyDB::attrResistForLevel(std::int32_t level) const {
  return levelTable_.f32(clampLevel(level) - 1, kLevelAttrResist);
}
// The online values do not depend on a level: they come from row 0 of VsModeTable and are 0 if
// that table is absent.
std::int32_t DifficultyDB::vsModeHp() const { return vsModeTable_.i32(0, kLevelHp); }
std::int32_t DifficultyDB::vsModeAttack() const { return vsModeTable_.i32(0, kLevelAttack); }
std::int32_t DifficultyDB::vsModeDefense() const { return vsModeTable_.i32(0, kLevelDefense); }
float DifficultyDB::vsModeAttrRate() const { return vsModeTable_.f32(0, kLevelAttrRate); }
float DifficultyDB::vsModeAttrResist() const { return vsModeTable_.f32(0, kLevelAttrResist); }

// Scans from the top and parses the name in each row, so the cost grows with the table on every
// call. The first matching row wins; null means the kind has no rate.
const std::uint8_t* DifficultyDB::findRateRow(std::int32_t kind) const {
  const std::int32_t chara = shadowHeroBaseId(kind);
  for (std::int32_t row = 0; row < rateTable_.rows(); ++row) {
    if (parseCharaId(rateTable_.text(row, 0)) == chara) return rateTable_.record(row);
  }
  return nullptr;
}

// ---- stage rows ----

std::int32_t DifficultyDB::findBattleStageRow(std::int32_t difficulty, const char* stage) const {
  // Tested first, so online play ignores both the difficulty and the stage name.
  if (NetTask::isOnlineActive()) return firstOfGroup(kGroupB);
  if (!stage) {
    switch (difficulty) {
      case 1: return firstOfGroup(kGroupDebugNormal);
      case 2: return firstOfGroup(kGroupDebugHard);
      case 3: return firstOfGroup(kGroupDebugShard);
      default: return firstOfGroup(kGroupDebugEasy);
    }
  }
  Group which = difficulty == 1 ? kGroupN : difficulty == 2 ? kGroupH : difficulty == 3 ? kGroupU : kGroupE;
  const std::uint32_t stageId = ovn::crc32String(stage);
  // The two overrides run after the choice by difficulty, and the later one wins: a stage that
  // StageList reports as having no index uses the EX group even if it was st000.
  if (stageId == ovn::crc32String("st000")) which = kGroupN;
  if (const StageList* list = StageList::getInstance(); list && list->hasNoIndexByName(stage)) which = kGroupEX;
  for (std::int32_t row : groups_[which]) {
    const char* rowStage = difficulty_.text(row, kDifficultyStage);
    if (rowStage && ovn::crc32String(rowStage) == stageId) return row;
  }
  // A stage missing from its group is reported, except for the debug stage, and the search then
  // settles on the first easy debug row instead of failing.
  if (ovn::ErrorMessage::instance_ && stageId != ovn::crc32String("PTDEBUG_DEBUGSTAGE")) {
    char text[256];
    std::snprintf(text, sizeof text, "[DifficultyTable] BattleStage ID Not Found: %s", stage);
    ovn::ErrorMessage::instance_->add(text, false, false);
  }
  return firstOfGroup(kGroupDebugEasy);
}

void DifficultyDB::setStageRowQuery(StageRowQuery query) { stageRowQuery = query; }

// A negative answer from the query counts as no stage. The fallback passes a null stage name, so
// it lands on a debug group chosen by difficulty, or on group B when online.
std::int32_t DifficultyDB::currentRow() const {
  if (stageRowQuery) {
    const std::int32_t row = stageRowQuery();
    if (row >= 0) return row;
  }
  const GameTask* game = GameTask::getInstance();
  return findBattleStageRow(game ? game->getDifficulty() : 0, nullptr);
}

// Searches the whole table rather than one group, so a stage listed under several groups answers
// with its first row in the file.
std::int32_t DifficultyDB::stageDifficultyKind(std::uint32_t stageId) const {
  for (std::int32_t row = 0; row < difficulty_.rows(); ++row) {
    const char* stage = difficulty_.text(row, kDifficultyStage);
    if (stage && ovn::crc32String(stage) == stageId) return kindOfValue(difficulty_.i8(row, kDifficultyKind));
  }
  return 1;
}

// The range check is needed because a read outside the table gives 0, which is itself a valid
// kind; such rows must give 1.
std::int32_t DifficultyDB::rowDifficultyKind(std::int32_t row) const {
  if (row < 0 || row >= difficulty_.rows()) return 1;
  return kindOfValue(difficulty_.i8(row, kDifficultyKind));
}

// These accessors take any row number: outside the table the numbers are 0 and the name is null.
// The strength is stored as a percentage, so 150 becomes a factor of 1.5.
std::int16_t DifficultyDB::stageLevel(std::int32_t row) const { return difficulty_.i16(row, kStageLevel); }
std::int32_t DifficultyDB::dropTable(std::int32_t row) const { return difficulty_.i32(row, kDropTable); }
float DifficultyDB::ratioOffset(std::int32_t row) const { return difficulty_.f32(row, kRatioOffset); }
float DifficultyDB::strengthRate(std::int32_t row) const { return difficulty_.f32(row, kStrength) * 0.01f; }
const char* DifficultyDB::stageName(std::int32_t row) const { return difficulty_.text(row, kDifficultyStage); }

// The class picks one float of the row: with bit 12 set the class is 13, so byte 40 + 52 = 92. An
// NPC hero's rate is further multiplied by the first float of the NpcHero record;
// damageDealtRate() uses the second.
float DifficultyDB::damageTakenRate(std::int32_t kind, std::int32_t row, std::uint16_t flags, bool npcHero) const {
  const float rate = difficulty_.f32(row, kDamageTaken + classOffset(paramClassIndex(kind, flags, 0)));
  return rate * (npcHero ? npcHero_.f32(0, 0) : 1.0f);
}

float DifficultyDB::damageDealtRate(std::int32_t kind, std::int32_t row, std::uint16_t flags, bool npcHero) const {
  const float rate = difficulty_.f32(row, kDamageDealt + classOffset(paramClassIndex(kind, flags, 0)));
  return rate * (npcHero ? npcHero_.f32(0, 4) : 1.0f);
}

float DifficultyDB::baseHp(std::int32_t kind, std::uint16_t flags) const {
  // Kind 505 with bit 5 reads the special value instead of its class column. baseAttack() reads
  // the same cell for bit 12, so a change to it affects both.
  if (kind == 505 && hasBit(flags, 5)) return baseParam_.f32(0, kBaseSpecial);
  return baseParam_.f32(0, kBaseHp + classOffset(paramClassIndex(kind, flags, 1)));
}

float DifficultyDB::baseAttack(std::int32_t kind, std::uint16_t flags) const {
  if (hasBit(flags, 12)) return baseParam_.f32(0, kBaseSpecial);
  return baseParam_.f32(0, kBaseAttack + classOffset(paramClassIndex(kind, flags, 1)));
}

float DifficultyDB::baseDefense(std::int32_t kind, std::uint16_t flags) const {
  return baseParam_.f32(0, kBaseDefense + classOffset(paramClassIndex(kind, flags, 1)));
}

// Applies the current stage's strength and rounds to a whole number: base 200 at strength 150
// gives 300.5 after the added half, cut to 300. The result follows currentRow(), so the same kind
// can give another value once the stage changes.
float DifficultyDB::scaled(float base) const {
  const float value = strengthRate(currentRow()) * base + 0.5f;
  // Whole numbers: values too large for an integer are whole already.
  if (!(value > -8388608.0f && value < 8388608.0f)) return value;
  // The cast is reached only for values inside the range tested above. NaN fails that test as well
  // and is returned as it is, since converting it to an integer would be undefined.
  return static_cast<float>(static_cast<std::int32_t>(value));
}

float DifficultyDB::scaledHp(std::int32_t kind, std::uint16_t flags) const { return scaled(baseHp(kind, flags)); }
float DifficultyDB::scaledAttack(std::int32_t kind, std::uint16_t flags) const {
  return scaled(baseAttack(kind, flags));
}
float DifficultyDB::scaledDefense(std::int32_t kind, std::uint16_t flags) const {
  return scaled(baseDefense(kind, flags));
}

std::int32_t DifficultyDB::bossDefence(std::int32_t kind, std::uint16_t attributeMask) const {
  return ovn::math::truncateSaturated(scaledDefense(kind, attributeMask));
}

// The value comes from the enemy file, for the current row of the registered instance rather than
// of this object. Flags are passed as 0, so a hero kind gets hero case 1.
float DifficultyDB::knockResistance(std::int32_t kind, std::int32_t damageKind) const {
  return damageKind >= 1 && damageKind <= 11 ? getCurrentAttrDef(kind, 0) : 0.0f;
}

float DifficultyDB::knockChance(std::int32_t attackerKind, std::int32_t key) const {
  return getCurrentAttrRate(attackerKind, static_cast<std::uint16_t>(key));
}

// Scales the base experience by how far the stage's level is above or below the given level, then
// by difficulty. Base 100 with factors 1.5 and 2 gives 300.
std::int32_t DifficultyDB::expReward(std::int32_t level, std::int32_t baseExp) const {
  const std::int32_t row = currentRow();
  // Subtracted in 64 bits so that an extreme level cannot overflow. The clamp to -10..10 plus 10
  // gives rows 0 to 20: stage level 30 against level 25 reads row 15.
  std::int64_t difference = static_cast<std::int64_t>(stageLevel(row)) - level;
  difference = difference < -10 ? -10 : difference > 10 ? 10 : difference;
  const std::int32_t ratioRow = static_cast<std::int32_t>(difference + 10);
  float levelFactor;
  float difficultyFactor;
  if (isExRow(row)) {
    // LEVEL_RATIO has two floats per row: the second is for EX stages, the first for the others.
    levelFactor = levelRatio_.f32(ratioRow, 4);
    difficultyFactor = expRatio_.f32(kExRatioRow, 0);
  } else {
    levelFactor = levelRatio_.f32(ratioRow, 0);
    const GameTask* game = GameTask::getInstance();
    const std::int32_t kind = game ? game->getDifficulty() : 0;
    difficultyFactor = expRatio_.f32(kind >= 1 && kind <= 3 ? kind : 0, 0);
  }
  const float value = static_cast<float>(baseExp) * levelFactor * difficultyFactor + 0.5f;
  // Makes 1 the smallest reward. Written as a negated test so that NaN also ends here, along with
  // the 0.5 left when a ratio table is absent.
  if (!(value >= 2.0f)) return 1;
  return ovn::math::truncateSaturated(value);
}

float DifficultyDB::heroExpBase(std::int32_t kind, bool flag) const {
  // A shadow hero uses row 0 whatever the flag says; others use row 2 with the flag and row 1
  // without.
  return heroExp_.f32(isShadowHeroId(kind) ? 0 : flag ? 2 : 1, 0);
}

// A row in no list gives 0, the same value as group E; isExRow() gives false for such a row.
std::int32_t DifficultyDB::groupOfRow(std::int32_t row) const {
  for (std::int32_t g = 0; g < kGroupCount; ++g) {
    for (std::int32_t member : groups_[g]) {
      if (member == row) return g;
    }
  }
  return 0;
}

bool DifficultyDB::isExRow(std::int32_t row) const {
  for (std::int32_t member : groups_[kGroupEX]) {
    if (member == row) return true;
  }
  return false;
}

// ---- free functions ----

namespace {
// Looked up anew on each call, so the functions below follow the instance as it is created and
// destroyed.
const DifficultyDB* db() { return DifficultyDB::getInstance(); }
}  // namespace

// Without a database the level is 1, the lowest a lookup gives, so callers still get a usable
// level.
std::int32_t getLevelFromExp(std::int32_t exp) { return db() ? db()->levelFromExp(exp) : 1; }
std::int32_t getExpForLevel(std::int32_t level) { return db() ? db()->expForLevel(level) : 0; }
std::int32_t getHpForLevel(std::int32_t kind, std::int32_t level, bool applyRate) {
  return db() ? db()->hpForLevel(kind, level, applyRate) : 0;
}
std::int32_t getAttackForLevel(std::int32_t kind, std::int32_t level, bool applyRate) {
  return db() ? db()->attackForLevel(kind, level, applyRate) : 0;
}
std::int32_t getDefenseForLevel(std::int32_t kind, std::int32_t level, bool applyRate) {
  return db() ? db()->defenseForLevel(kind, level, applyRate) : 0;
}
float getAttrRateForLevel(std::int32_t level) { return db() ? db()->attrRateForLevel(level) : 0.0f; }
float getAttrResistForLevel(std::int32_t level) { return db() ? db()->attrResistForLevel(level) : 0.0f; }
std::int32_t getVsModeHp() { return db() ? db()->vsModeHp() : 0; }
std::int32_t getVsModeAttack() { return db() ? db()->vsModeAttack() : 0; }
std::int32_t getVsModeDefense() { return db() ? db()->vsModeDefense() : 0; }
float getVsModeAttrRate() { return db() ? db()->vsModeAttrRate() : 0.0f; }
float getVsModeAttrResist() { return db() ? db()->vsModeAttrResist() : 0.0f; }
std::int32_t findBattleStageRow(std::int32_t difficulty, const char* stage) {
  return db() ? db()->findBattleStageRow(difficulty, stage) : 0;
}
std::int16_t getBattleStageLevel(std::int32_t row) { return db() ? db()->stageLevel(row) : 0; }
std::int32_t getDifficultyRowCount() { return db() ? db()->rowCount() : 0; }
float getDamageTakenRate(std::int32_t kind, std::int32_t row, std::uint16_t flags, bool npcHero) {
  return db() ? db()->damageTakenRate(kind, row, flags, npcHero) : 0.0f;
}
float getDamageDealtRate(std::int32_t kind, std::int32_t row, std::uint16_t flags, bool npcHero) {
  return db() ? db()->damageDealtRate(kind, row, flags, npcHero) : 0.0f;
}
float getRatioOffset(std::int32_t row) { return db() ? db()->ratioOffset(row) : 0.0f; }
std::int32_t getDropTable(std::int32_t row) { return db() ? db()->dropTable(row) : 0; }
const char* getStageName(std::int32_t row) { return db() ? db()->stageName(row) : nullptr; }
float getHeroExpBase(std::int32_t kind, bool flag) { return db() ? db()->heroExpBase(kind, flag) : 0.0f; }
// The scaled values are already rounded floats; only the conversion to an integer is left to do
// here and in the next two functions.
std::int32_t getScaledHp(std::int32_t kind, std::uint16_t flags) {
  return db() ? ovn::math::truncateSaturated(db()->scaledHp(kind, flags)) : 0;
}
std::int32_t getScaledAttack(std::int32_t kind, std::uint16_t flags) {
  return db() ? ovn::math::truncateSaturated(db()->scaledAttack(kind, flags)) : 0;
}
std::int32_t getScaledDefense(std::int32_t kind, std::uint16_t flags) {
  return db() ? ovn::math::truncateSaturated(db()->scaledDefense(kind, flags)) : 0;
}
// The 1 without a database matches the smallest reward of the member function.
std::int32_t getExpReward(std::int32_t level, std::int32_t baseExp) {
  return db() ? db()->expReward(level, baseExp) : 1;
}
std::int32_t getCurrentDifficultyRow() { return db() ? db()->currentRow() : 0; }
std::int32_t getStageDifficultyKind(std::uint32_t stageId) { return db() ? db()->stageDifficultyKind(stageId) : 1; }
float playerKnockValue() { return getVsModeAttrRate(); }
// The status value is used as a level, so it is clamped to 1..150 like other levels.
float statusKnockValue(std::int32_t statusValue) { return getAttrRateForLevel(statusValue); }

}  // namespace vask
