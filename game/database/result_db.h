#pragma once
// ResultDB: the grade boundaries of the result screen per stage, read at
// start-up from the table "EvaluationTable" of result_table.bin (cell
// layout: four rows per stage, one per rank EX, A, B, C; per evaluation
// type a lower and an upper bound column of decimal texts). The numbers are
// copied and the file released.
//
// Ranks: 0 EX, 1 A, 2 B, 3 C, -1 none; a smaller number is a better rank.
// Types: 0 defeated enemies, 1 combo, 2 damage, 3 suppression.
//
// Threads: created, loaded, read and destroyed on the thread that walks the
// task tree.

#include <cstdint>

#include "engine/core/keyed_table.h"
#include "engine/core/simple_vector.h"

namespace vask {

inline constexpr std::int32_t kNoLowerBound = -2147483647 - 1;
inline constexpr std::int32_t kNoUpperBound = 2147483647;

struct RankRange {
  std::int32_t rank = -1;
  std::int32_t MIN = kNoLowerBound;
  std::int32_t MAX = kNoUpperBound;
};

struct EvaluationType {
  std::int32_t type = -1;
  ovn::SimpleVector<RankRange> ranges;  // in rank order
};

struct StageEvaluation {
  std::uint32_t stageId = 0;
  ovn::SimpleVector<EvaluationType> types;  // in type order

  // The first type of that number; an empty type (no ranges) when none.
  const EvaluationType& findType(std::int32_t type) const;
  // The rank of the first range of the type with MIN <= value <= MAX; -1.
  std::int32_t rankOf(std::int32_t type, std::int32_t value) const;
  // MIN (MAX) of the type's first range of that rank; no bound when none.
  std::int32_t lowerOf(std::int32_t type, std::int32_t rank) const;
  std::int32_t upperOf(std::int32_t type, std::int32_t rank) const;
};

class ResultDB {
public:
  static constexpr const char* kPath = "resource/common/parameter/result/result_table.bin";

  // Creates the singleton once (tag "ResultDB", heap 0); starts the load.
  static ResultDB* createInstance();
  static ResultDB* getInstance();
  static void destroyInstance();

  ~ResultDB() = default;

  // True until the table is read and the file released.
  bool updateLoading();
  // The first record of the stage; an empty record (no types) when none.
  const StageEvaluation& findStage(std::uint32_t stageId) const;
  bool hasStage(std::uint32_t stageId) const;
  std::int32_t lowerBound(std::uint32_t stageId, std::int32_t type, std::int32_t rank) const;
  std::uint32_t stageCount() const { return stages_.count(); }
  // The records as debug lines (each at most 127 characters), in order.
  void dump(void (*line)(const char* text, void* context), void* context) const;

private:
  ResultDB();
  void parse();

  std::int32_t state_ = 0;
  ovn::DbBinaryFile file_;
  ovn::SimpleVector<StageEvaluation> stages_;
};

// Orders two ranks, -1 (none) worst: 1 when a is better, -1 when b is, 0
// when equal.
std::int32_t compareRank(std::int32_t a, std::int32_t b);

}  // namespace vask
