/*
 * Loads a table of lower and upper bounds and answers which rank a value earns and which bounds a
 * rank has. parse turns each group of four rows into one stage with four types of four ranges.
 * updateLoading is called until it answers false; before that the stage list is empty. Misses are
 * answered with shared empty records instead of null, so the lookups can be chained without
 * checks.
 */
#include "game/database/result_db.h"

#include <cstdio>
#include <new>

#include "engine/core/memory.h"
#include "engine/core/name_id.h"
#include "engine/core/text_parse.h"

namespace vask {
namespace {

ResultDB* resultDbInstance = nullptr;

constexpr std::int32_t kTypes = 4;
constexpr std::int32_t kRanks = 4;

// Indexed by type number, then 0 for the lower and 1 for the upper bound; parse relies on this
// order.
const char* const kBoundColumns[kTypes][2] = {{"ko_lower_ps4", "ko_upper_ps4"},
                                              {"combo_lower_ps4", "combo_upper_ps4"},
                                              {"damage_lower", "damage_upper"},
                                              {"suppression_lower", "suppression_upper"}};

// Returned by reference on a miss, so it is static to outlive the call.
const StageEvaluation& emptyStage() {
  static const StageEvaluation empty;
  return empty;
}

const EvaluationType& emptyType() {
  static const EvaluationType empty;
  return empty;
}

const RankRange* findRange(const EvaluationType& type, std::int32_t rank) {
  for (const RankRange& range : type.ranges) {
    if (range.rank == rank) return &range;
  }
  return nullptr;
}

}  // namespace

// A smaller rank is better, so -1 needs its own cases ahead of the plain comparison, or it would
// beat rank 0. For example 0 against 2 gives 1, 3 against -1 gives 1, and -1 against 3 gives -1.
std::int32_t compareRank(std::int32_t a, std::int32_t b) {
  if (a == -1 && b == -1) return 0;
  if (a == -1) return -1;
  if (b == -1 || a < b) return 1;
  if (b < a) return -1;
  return 0;
}

// ---- records ----

const EvaluationType& StageEvaluation::findType(std::int32_t type) const {
  for (const EvaluationType& entry : types) {
    if (entry.type == type) return entry;
  }
  return emptyType();
}

std::int32_t StageEvaluation::rankOf(std::int32_t type, std::int32_t value) const {
  for (const RankRange& range : findType(type).ranges) {
    // Both ends are inclusive and the first match wins: with rank 0 from 100 up and rank 1 from 50
    // to 100, a value of 100 gets rank 0. A value in a gap between ranges ends at -1.
    if (range.MIN <= value && value <= range.MAX) return range.rank;
  }
  return -1;
}

std::int32_t StageEvaluation::lowerOf(std::int32_t type, std::int32_t rank) const {
  const RankRange* range = findRange(findType(type), rank);
  return range ? range->MIN : kNoLowerBound;
}

std::int32_t StageEvaluation::upperOf(std::int32_t type, std::int32_t rank) const {
  const RankRange* range = findRange(findType(type), rank);
  return range ? range->MAX : kNoUpperBound;
}

// ---- the singleton ----

ResultDB* ResultDB::createInstance() {
  if (resultDbInstance) return resultDbInstance;
  void* block = ovn::memory::allocate(sizeof(ResultDB), "ResultDB", 0);
  if (block) resultDbInstance = new (block) ResultDB();
  return resultDbInstance;
}

ResultDB* ResultDB::getInstance() { return resultDbInstance; }

void ResultDB::destroyInstance() {
  ResultDB* db = resultDbInstance;
  if (!db) return;
  resultDbInstance = nullptr;
  db->~ResultDB();
  ovn::memory::release(db);
}

ResultDB::ResultDB() { file_.load(kPath, 1); }

bool ResultDB::updateLoading() {
  switch (state_) {
    case 0:
      // The first call only moves on; the file is looked at from the second call.
      state_ = 1;
      return true;
    case 1:
      if (file_.isLoading()) return true;
      // The cell texts belong to the file, so they are turned into numbers before it is released.
      parse();
      file_.release(false);
      state_ = 2;
      return false;
    default:
      return false;
  }
}

void ResultDB::parse() {
  const std::uint8_t* table = file_.findTable(ovn::crc32String("EvaluationTable"));
  const std::int32_t rows = file_.getRowCount(table);
  const std::int32_t stageColumn = file_.findColumn(table, ovn::crc32String("stage_id"));
  std::int32_t columns[kTypes][2];
  for (std::int32_t t = 0; t < kTypes; ++t) {
    for (std::int32_t b = 0; b < 2; ++b) columns[t][b] = file_.findColumn(table, ovn::crc32String(kBoundColumns[t][b]));
  }
  // Whole groups of four rows only: a trailing part group names rows that
  // do not exist.
  for (std::int32_t d = 0; d + kRanks <= rows; d += kRanks) {
    StageEvaluation stage;
    // The first row of the group names the stage for all four.
    stage.stageId = ovn::crc32String(file_.getString(table, stageColumn, d));
    for (std::int32_t t = 0; t < kTypes; ++t) {
      EvaluationType type;
      type.type = t;
      for (std::int32_t r = 0; r < kRanks; ++r) {
        const std::int32_t row = file_.findRow(table, ovn::crc32String(file_.getRowKey(table, d + r)));
        const char* lower = file_.getString(table, columns[t][0], row);
        const char* upper = file_.getString(table, columns[t][1], row);
        RankRange range;
        range.rank = r;
        // A cell without text (or with an empty one) sets no bound.
        range.MIN = lower && lower[0] ? ovn::parseInt(lower) : kNoLowerBound;
        range.MAX = upper && upper[0] ? ovn::parseInt(upper) : kNoUpperBound;
        type.ranges.push(range);
      }
      stage.types.push(type);
    }
    stages_.push(stage);
  }
}

// An unknown stage reads like one without types; hasStage tells the two apart.
const StageEvaluation& ResultDB::findStage(std::uint32_t stageId) const {
  for (const StageEvaluation& stage : stages_) {
    if (stage.stageId == stageId) return stage;
  }
  return emptyStage();
}

bool ResultDB::hasStage(std::uint32_t stageId) const {
  for (const StageEvaluation& stage : stages_) {
    if (stage.stageId == stageId) return true;
  }
  return false;
}

std::int32_t ResultDB::lowerBound(std::uint32_t stageId, std::int32_t type, std::int32_t rank) const {
  // An unknown stage passes through the empty stage and the empty type and ends at kNoLowerBound.
  return findStage(stageId).lowerOf(type, rank);
}

void ResultDB::dump(void (*line)(const char* text, void* context), void* context) const {
  if (!line) return;
  char text[128];
  for (const StageEvaluation& stage : stages_) {
    std::snprintf(text, sizeof text, "[Stage : 0x%x]\n", stage.stageId);
    line(text, context);
    for (std::uint32_t t = 0; t < stage.types.count(); ++t) {
      // The number printed is the position, which equals the type number because parse pushes
      // types 0 to 3 in order.
      std::snprintf(text, sizeof text, "-[Type : %02u]\n", t);
      line(text, context);
      for (const RankRange& range : stage.types[t].ranges) {
        std::snprintf(text, sizeof text, "[EvaluationTable] RANK = %d, MIN = %d, MAX = %d\n", range.rank, range.MIN,
                      range.MAX);
        line(text, context);
      }
    }
  }
}

}  // namespace vask
