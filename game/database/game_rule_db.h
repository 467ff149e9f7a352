#pragma once
// GameRuleDB: the battle rules that no single character owns, copied out of
// gamerule.bin (record layout) at start-up: buff items, magic bases and
// their phases, the step groups, the rule stages (texts, ids and the name of
// their set data), spawn points, capture points and times, symbol chats and
// the result screen's evaluation points and the online battle's reminder
// interval. The file is released once read.
//
// The load step reads one table family per frame, at most 100 rows or table
// switches a call. A missing table leaves its list empty; a missing group
// table makes no group, so the later groups move up one index.
//
// Threads: created, loaded, read and destroyed on the main thread.

#include <atomic>
#include <cstdint>

#include "engine/core/keyed_table.h"
#include "engine/core/simple_string.h"
#include "engine/core/simple_vector.h"
#include "game/database/db_record_table.h"

namespace vask {

namespace detail {
struct GameRuleFamily;
}  // namespace detail

struct GameRuleBuf {
  struct Values {
    float value = 0.0f;
    float secondValue = 0.0f;  // the file has no column for it: always 0
    float duration = 0.0f;     // seconds; <= 0 means unlimited
  };
  std::int32_t id = 0;
  Values values;
};

struct MagicBasePhase {
  float times[4] = {};  // seconds; -1 for a missing text
  ovn::SimpleVector<std::int32_t> bases;
};

struct GroupStep {
  std::int32_t threshold = 0;
  float value = 0.0f;
};

struct GameRuleGroup {
  ovn::SimpleVector<GroupStep> steps;
};

struct GameRuleStage {
  struct TypedId {
    std::int32_t type = 0;
    std::int32_t id = 0;
  };
  ovn::SimpleString name;
  std::uint32_t nameId = 0;
  ovn::SimpleVector<TypedId> ids;
  ovn::SimpleString textsA[3];  // entries 0 and 1 are filled
  ovn::SimpleString textsB[3];
  ovn::SimpleString setName;
};

struct CapturePointList {
  std::uint32_t id = 0;
  ovn::SimpleVector<std::uint32_t> points;
};

struct InitialCapturePoint {
  std::uint32_t key = 0;
  std::uint32_t value = 0;
};

struct SymbolChatEntry {
  std::int32_t id = 0;
  std::uint32_t chats[5] = {};
};

struct EvaluationEntry {
  std::int32_t values[7] = {};
};

class GameRuleDB {
public:
  static constexpr const char* kPath = "resource/common/database/system/gamerule.bin";
  static constexpr std::int32_t kIterationsPerCall = 100;

  // Allocates (tag "GameRuleDB", heap 0) and constructs a new instance,
  // which becomes the instance.
  static GameRuleDB* createInstance();
  static GameRuleDB* getInstance();
  static void destroyInstance();

  virtual ~GameRuleDB();

  // True until every table is read and the file released.
  bool updateLoading();

  const GameRuleBuf::Values* findBuf(std::int32_t id) const;
  // The two values (value and second value) the buff list gives a lock-on
  // mark's effect; null when the mark is not listed.
  const GameRuleBuf::Values* findMarkValues(std::int32_t markId) const { return findBuf(markId); }
  float bufDuration(std::int32_t id) const;
  std::int32_t magicBasePhaseCount() const { return static_cast<std::int32_t>(magicBasePhases_.count()); }
  const MagicBasePhase* magicBasePhaseAt(std::int32_t index) const;
  std::int32_t magicBaseCount() const { return static_cast<std::int32_t>(magicBases_.count()); }
  const std::uint32_t* magicBaseAt(std::int32_t index) const;
  std::int32_t groupCount() const { return static_cast<std::int32_t>(groups_.count()); }
  std::int32_t groupSize(std::int32_t group) const;
  const GroupStep* groupStepAt(std::int32_t group, std::int32_t step) const;
  std::int32_t stageCount() const { return static_cast<std::int32_t>(stages_.count()); }
  // The name ("" when empty); null for a bad index.
  const char* stageNameAt(std::int32_t index) const;
  // textsA/textsB[index] of the first stage with that name id; "" when that
  // entry is empty; null for an index outside 0..2 or an unknown stage.
  const char* findStageTextA(std::uint32_t stageId, std::int32_t index) const;
  const char* findStageTextB(std::uint32_t stageId, std::int32_t index) const;
  const char* findStageSetName(std::uint32_t stageId) const;
  // The id of the first entry of that type (0 or 1) of the stage; 0 on a miss.
  std::int32_t findStageTypedId(std::uint32_t stageId, std::int32_t type) const;
  std::uint32_t spawnPointAt(std::int32_t index) const;
  const ovn::SimpleVector<std::uint32_t>* findCapturePoints(std::uint32_t keyId) const;
  // Value index of a stage set's row (its key the set's name id) of the
  // "capturePointList" table, the set's sector ids in order; 0 when the row
  // or the index is absent.
  std::int32_t getSetValue(std::int32_t setNameId, std::int32_t index) const;
  float capturePointPhaseTime() const;
  float captureTime() const;
  std::uint32_t findInitialCapturePoint(std::uint32_t keyId) const;
  std::uint32_t findSymbolChat(std::int32_t id, std::int32_t index) const;
  // Seconds between the online battle's reminders: the first value of the
  // "reminderInterval" table; 0 (none) when the table is absent.
  float reminderInterval() const { return reminderIntervals_.count() > 0 ? reminderIntervals_[0] : 0.0f; }
  // values[index + 2] of the first entry whose values[0] and [1] are the keys.
  std::int32_t findEvaluation(std::int32_t first, std::int32_t second, std::int32_t index) const;

private:
  using Family = detail::GameRuleFamily;
  GameRuleDB();

  // One call of the resumable reader of a family; true once it is done.
  bool readFamily(const Family& family);
  void readRow(const Family& family, const DbRecordTable& table, std::int32_t row);
  const GameRuleStage* findStage(std::uint32_t stageId) const;

  std::atomic<std::int32_t> step_{0};
  ovn::DbBinaryFile file_;
  // Resumable reading position: the current table (absent: none), its row,
  // and the next table of the family to open.
  DbRecordTable table_;
  bool hasTable_ = false;
  std::int32_t row_ = 0;
  std::int32_t tableIndex_ = 0;

  ovn::SimpleVector<GameRuleBuf> bufs_;
  ovn::SimpleVector<MagicBasePhase> magicBasePhases_;
  ovn::SimpleVector<std::uint32_t> magicBases_;
  ovn::SimpleVector<GameRuleGroup> groups_;
  ovn::SimpleVector<GameRuleStage> stages_;
  ovn::SimpleVector<std::uint32_t> spawnPoints_;
  ovn::SimpleVector<CapturePointList> capturePointLists_;
  ovn::SimpleVector<float> capturePointPhaseTimes_;
  ovn::SimpleVector<float> captureTimes_;
  ovn::SimpleVector<InitialCapturePoint> initialCapturePoints_;
  ovn::SimpleVector<SymbolChatEntry> symbolChats_;
  ovn::SimpleVector<float> reminderIntervals_;
  ovn::SimpleVector<EvaluationEntry> evaluations_;
};

// Seconds of a rule time text: "INFINITY" is -1, "90" is 90 (out {1, 30}),
// "1:30" is 90 (out {1, 30}); null text 0. out, when given, receives
// {minutes, seconds}. A part of 255 characters or more gives 0.
float parseRuleTime(const char* text, float* out = nullptr);

}  // namespace vask
