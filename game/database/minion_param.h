#pragma once
// The enemy side's parameter tables (cell layout, under
// resource/common/database/minion/): ParamTable, a handle on one named table
// of a file the enemy manager holds; the minion kind table; the per-stage
// minion sector file (MinionSectorTable) and its unit kind codes; ParamFile,
// a file-backed table set with its own load state, and BossBattleParam, the
// boss robot's battle parameters.
//
// Empty cells: the data tools write -2147483648 in an empty integer or
// text-id cell and 1.1e38 in an empty float cell; the ParamFile readers
// report such cells, cells the table lacks and cells of another type as
// holding no value.
//
// Threads: the thread that walks the task tree; only the file loads finish
// on the loader's threads.

#include <cstdint>

#include "engine/core/keyed_table.h"
#include "engine/core/simple_vector.h"

namespace vask {

inline constexpr std::int32_t kEmptyIntCell = -2147483647 - 1;
inline constexpr float kEmptyFloatCell = 1.1e38f;

class ParamTable {
public:
  static constexpr const char* kMinionParam = "MINION_PARAM";
  static constexpr const char* kAttackCommands = "ATTACK_COMMANDS";
  static constexpr const char* kMinionEqs = "MINION_EQS";
  static constexpr const char* kLimits = "M_LIMITS";

  explicit ParamTable(const char* name);

  // Keeps file (borrowed), finds the table by name id and its row count
  // (0 without file or table).
  void bind(const ovn::DbBinaryFile* file);

  std::int32_t getInt(std::int32_t column, std::int32_t row) const;
  float getFloat(std::int32_t column, std::int32_t row) const;
  const char* getString(std::int32_t column, std::int32_t row) const;
  // The first row whose columns 0 and 1 hold a and b; -1 when none.
  std::int32_t findRow(std::int32_t a, std::int32_t b) const;
  std::int32_t countRows(std::int32_t a) const;
  // The n-th (from 0) row whose column 0 holds a; -1 when fewer.
  std::int32_t findNthRow(std::int32_t a, std::int32_t n) const;
  std::int32_t rowCount() const { return rows_; }
  std::int32_t key0At(std::int32_t row) const { return getInt(0, row); }
  std::int32_t key1At(std::int32_t row) const { return getInt(1, row); }
  std::uint32_t nameId() const { return nameId_; }

private:
  const ovn::DbBinaryFile* file_ = nullptr;
  const std::uint8_t* table_ = nullptr;
  std::int32_t rows_ = 0;
  std::uint32_t nameId_ = 0;
};

// Minion kind index of an enemy character id (0 when not listed), and the
// character id of a kind index (-1 when not listed).
std::int32_t minionEquipmentKind(std::int32_t characterId);
std::int32_t minionEquipmentValue(std::int32_t kindIndex);

// Looks a unit kind code up: on a hit writes the kind index and sets the
// code's flag bit (if any) in mask; a miss changes nothing.
void unitKindFromCode(std::int32_t code, std::int32_t* kind, std::uint16_t* mask);
// Sets bit (0..15) in mask; returns the bit's value (0 for other bits).
std::uint16_t setUnitFlag(std::uint16_t* mask, std::int32_t bit);

// Load states of the file-backed tables.
enum ParamLoadState : std::int32_t { kParamIdle = 0, kParamLoading = 1, kParamParsing = 2, kParamReady = 3 };

class ParamFile {
public:
  static constexpr std::uint32_t kPathSize = 128;

  ParamFile() = default;
  virtual ~ParamFile() = default;
  ParamFile(const ParamFile&) = delete;
  ParamFile& operator=(const ParamFile&) = delete;

  // Releases the held file, clears the state and starts loading path
  // (state 1). A path that does not fit 127 characters loads nothing (idle).
  void load(const char* path);
  // True when idle or ready, false while the file loads; parses once
  // loaded.
  bool updateLoading();
  void reset();

  // Each reports whether the cell held a value.
  bool readInt(const std::uint8_t* table, std::int32_t column, std::int32_t row, std::int32_t* out) const;
  bool readStringId(const std::uint8_t* table, std::int32_t column, std::int32_t row, std::uint32_t* out) const;
  bool readFloat(const std::uint8_t* table, std::int32_t column, std::int32_t row, float* out) const;
  bool readBool(const std::uint8_t* table, std::int32_t column, std::int32_t row, bool* out) const;
  bool readString(const std::uint8_t* table, std::int32_t column, std::int32_t row, const char** out) const;
  std::int32_t rowCount(const std::uint8_t* table) const;
  std::int32_t columnCount(const std::uint8_t* table) const;

  std::int32_t state() const { return state_; }
  const char* path() const { return path_; }
  const ovn::DbBinaryFile& file() const { return file_; }

protected:
  virtual void parse() {}
  // Clears what parse found (reset and a new load).
  virtual void clearTables() {}

  ovn::DbBinaryFile file_;

private:
  std::int32_t state_ = kParamIdle;
  char path_[kPathSize] = {};
};

class MinionSectorTable final : public ParamFile {
public:
  static constexpr std::int32_t kColumnCount = 29;
  static const char* const kColumnNames[kColumnCount];
  // Column numbers, in the order of kColumnNames.
  enum Column : std::int32_t {
    kSettingId,
    kSectorId,
    kSubArea,
    kCreateTiming,
    kUnitKind,
    kEasyKind,
    kNormalKind,
    kHardKind,
    kVeryHardKind,
    kUnitName,
    kUnitCount,
    kMinionCount,
    kRespawnCount,
    kSpawnPoints,
    kAiPattern,
    kAimEasiness,
    kSearchRange,
    kRandRot,
    kMustSpawn,
    kNoSpawn,
    kInitialAppear,
    kOnetimeAppear,
    kRotX,
    kRotY,
    kRotZ,
    kFormationType,
    kHpTextId1,
    kHpTextId2,
    kPlatformFlag,
  };

  bool hasColumn(std::int32_t columnNumber) const;
  // The file's column index of a column number; -1 when absent.
  std::int32_t column(std::int32_t columnNumber) const;
  // A row's cell of a column number: false (out untouched) when the column,
  // the row or a value is missing; the text is null then.
  bool cellInt(std::int32_t columnNumber, std::int32_t row, std::int32_t* out) const {
    return readInt(table_, column(columnNumber), row, out);
  }
  const char* cellText(std::int32_t columnNumber, std::int32_t row) const;
  const std::uint8_t* table() const { return table_; }
  std::int32_t rows() const { return rows_; }

protected:
  void parse() override;
  void clearTables() override;

private:
  const std::uint8_t* table_ = nullptr;
  std::int32_t rows_ = 0;
  std::int32_t columns_[kColumnCount] = {};
};

struct BossLevelParam {
  std::int32_t difficulty = 0;
  std::int32_t phase = 0;
  float c0 = 0, c1 = 0, c2 = 0, c3 = 0, c4 = 0, c5 = 0;
  bool c6 = false;
  float c7 = 0, c8 = 0, c9 = 0, c10 = 0, c11 = 0, c12 = 0, c13 = 0, c14 = 0;
};

struct BossAnchor {
  std::uint32_t stageNameId = 0;
  float position[4] = {};
  float rotation[4] = {};
  float frame[2][4] = {};
  float extra = 0;
};

struct BossAttackChoice {
  std::uint32_t attackNameId = 0;
  float probability = 0;
  bool flag = false;
};

struct BossLockonPart {
  bool active = false;
  std::int32_t type = 0;
  std::uint32_t partNameId = 0;
  std::uint32_t nameIds[5] = {};
  const char* partName = nullptr;
  const char* names[5] = {};
  std::int32_t slot = 0;
  float values[3] = {};
};

class BossBattleParam final : public ParamFile {
public:
  static constexpr const char* kPath = "resource/common/database/minion/bossroboparam.bin";
  // The robot's body parts (lock-on and damage rows name one by type), and
  // the level table's difficulties and phases.
  static constexpr std::int32_t kPartCount = 7;
  static constexpr std::int32_t kDifficulties = 4;
  static constexpr std::int32_t kPhases = 3;

  // The record of row variant x 12 + difficulty x 3 + phase: an empty cell
  // takes its default, a cell of another type reads 0, and a key outside
  // variant 0..1, difficulty 0..3 or phase 0..2 reads the defaults.
  BossLevelParam readLevel(std::int32_t bossIndex, std::int32_t difficulty, std::int32_t phase) const;
  // Appends one anchor per row of the stage (the list is not cleared).
  void readAnchors(std::uint32_t stageNameId, ovn::SimpleVector<BossAnchor>& list) const;
  // Refills choices, one per attack name id (a later row replaces an
  // earlier one of the same name); rows of another variant or stage are
  // skipped, and a difficulty or phase outside its range gives none.
  void readAttackChoices(std::int32_t bossIndex, std::int32_t difficulty, std::int32_t phase,
                         ovn::SimpleVector<BossAttackChoice>& choices, std::uint32_t stageNameId) const;
  // Refills list with the variant's rows whose part type is 0..6.
  void readLockonParts(std::int32_t bossIndex, ovn::SimpleVector<BossLockonPart>& list) const;
  // The part's damage rate (percent / 100) from its first row; 0 without a
  // row or for a part outside 0..6, 1 for an empty rate cell.
  float partsDamageRate(std::int32_t bossIndex, std::int32_t partNumber) const;

protected:
  void parse() override;
  void clearTables() override;

private:
  float levelCell(std::int32_t column, std::int32_t row, float fallback) const;

  const std::uint8_t* level_ = nullptr;
  const std::uint8_t* anchors_ = nullptr;
  const std::uint8_t* attackProb_ = nullptr;
  const std::uint8_t* lockon_ = nullptr;
  const std::uint8_t* partsDamage_ = nullptr;
};

}  // namespace vask
