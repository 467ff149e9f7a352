#pragma once
// SideMissionDatabaseImple: the side missions of the stages, one row each of
// the tables "SideMissionData" and "SpChallengeSideMissionData" of
// sidemission_data.bin (record layout, 192-byte rows), which stays loaded
// while the database lives; and the missions' condition vocabulary (the
// condition type names, the result rank names and each type's category).
//
// Threads: created, loaded, read and destroyed on the thread that walks the
// task tree.

#include <cstdint>

#include "engine/core/keyed_table.h"
#include "engine/core/simple_vector.h"
#include "game/database/db_record_table.h"

namespace vask {

// One side mission: a row inside the loaded file, read through its table.
class SideMissionRow {
public:
  static constexpr std::int32_t kStageNames = 16;

  SideMissionRow() = default;
  SideMissionRow(const DbRecordTable* table, std::int32_t row) : table_(table), row_(row) {}

  std::int32_t id() const;
  const char* name() const;
  // The condition type name (sideMissionConditionType).
  const char* conditionName() const;
  // A decimal number or a result rank name.
  const char* target() const;
  std::int32_t value() const;
  float rate() const;
  // Tested before the stage test when a stage's missions are listed.
  std::uint8_t listFlag() const;
  // Tested when missions of one category are paired.
  std::uint8_t pairFlag() const;
  // Stage name i (0 to 15); null or empty for a slot without a stage.
  const char* stageName(std::int32_t i) const;

private:
  const DbRecordTable* table_ = nullptr;
  std::int32_t row_ = 0;
};

class SideMissionDatabaseImple {
public:
  static constexpr const char* kPath = "resource/common/database/mission/sidemission_data.bin";
  static constexpr std::uint32_t kRecordSize = 192;

  // Creates the singleton once (tag "SideMissionDatabaseImple", heap 0);
  // the constructor starts loading the file.
  static SideMissionDatabaseImple* createInstance();
  static void destroyInstance();
  static SideMissionDatabaseImple* getInstance();

  // True while the file loads; false once the list is built, and without
  // the singleton.
  static bool updateLoading();
  // The first mission of that id; null when none, before the list is built
  // or without the singleton.
  static const SideMissionRow* find(std::int32_t id);
  // Null outside the list or before it is built.
  static const SideMissionRow* at(std::int32_t index);
  static std::int32_t count();
  // Whether the mission names that stage, or a stage of the stage list that
  // uses the same battle set as it.
  static bool appliesToStage(const SideMissionRow& row, std::uint32_t stageNameId);
  // Both missions exist and their conditions are of one category.
  static bool sameCategory(std::int32_t idA, std::int32_t idB);

  ~SideMissionDatabaseImple() = default;

private:
  SideMissionDatabaseImple();
  bool update();

  ovn::DbBinaryFile file_;
  DbRecordTable tables_[2];
  ovn::SimpleVector<SideMissionRow> rows_;
  bool loaded_ = false;
};

// The condition type of a name: 1 "COMBO_COUNT" ... 16 "CLEAR_MISSION";
// 0 for any other name (and null).
std::int32_t sideMissionConditionType(const char* name);
// "RESULT_A" 1, "RESULT_B" 2, "RESULT_C" 3, "RESULT_EX" 4; 0 otherwise.
std::int32_t sideMissionResultRank(const char* name);
// The category of a condition type; 8 outside 0 to 17.
std::int32_t sideMissionCategory(std::int32_t type);

}  // namespace vask
