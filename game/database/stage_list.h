#pragma once
// StageList: the catalogue of stages, one StageRecord per row of the table
// "StageDataStruct" of stage.bin (record layout, 288-byte rows). The file
// is read at most 100 rows a frame and released once read; the records
// never change afterwards.
//
// Threads: created, loaded and destroyed on the main thread. count,
// indexOf and idAt answer as loaded only after the load published its end
// (release/acquire), so other threads may read them once count is non-zero.

#include <atomic>
#include <cstdint>

#include "engine/core/id_index.h"
#include "engine/core/keyed_table.h"
#include "engine/core/simple_vector.h"

namespace vask {

enum StageSceneKind : std::int32_t { TITLE = 0, STAGE_SELECT = 1, BASECAMP = 2 };

struct StageRecord {
  static constexpr std::uint32_t kTextCapacity = 256;
  static constexpr std::uint32_t kHeroPairs = 256;

  struct HeroValues {
    std::uint64_t count = 0;
    struct Pair {
      std::int32_t key = -1;
      std::int32_t value = 0;
    } pairs[kHeroPairs];
  };

  char name[kTextCapacity] = {};
  std::uint32_t id = 0;
  char eventBeforeBasecamp[kTextCapacity] = {};
  char eventBeforeBattle[kTextCapacity] = {};
  char eventAfterBattle[kTextCapacity] = {};
  std::uint32_t eventBeforeBasecampId = 0;
  std::uint32_t eventBeforeBattleId = 0;
  std::uint32_t eventAfterBattleId = 0;
  char eventAfterBattleAlt[kTextCapacity] = {};
  std::uint32_t eventAfterBattleAltId = 0;
  char basecampSetName[kTextCapacity] = {};
  std::uint32_t basecampSetNameId = 0;
  char battleSetName[kTextCapacity] = {};
  std::uint32_t battleSetNameId = 0;
  std::int32_t index = -1;
  StageSceneKind sceneKind1 = BASECAMP;
  StageSceneKind sceneKind2 = STAGE_SELECT;
  HeroValues fixedHeroes;
  HeroValues allowedHeroes;
  // The stage name did not fit name: its id is 0 and no lookup finds it.
  bool nameCut = false;

  bool hasNoIndex() const { return index < 0; }
  std::int32_t fixedValueOf(std::int32_t heroKind) const;
  std::int32_t valueOf(std::int32_t heroKind) const;
  // The first fixed hero with value 1, or -1.
  std::int32_t firstFixedHero() const;
  void setFixedValue(std::int32_t key, std::int32_t value);
  void setValue(std::int32_t key, std::int32_t value);
};

class StageList {
public:
  static constexpr const char* kPath = "resource/common/database/stage/stage.bin";
  static constexpr std::uint32_t kRecordSize = 288;
  static constexpr std::int32_t kRowsPerCall = 100;

  // Allocates (tag "Set::instance_", heap 0) when absent; requests stage.bin.
  static StageList* createInstance();
  static void destroyInstance();
  static StageList* getInstance();

  virtual ~StageList();

  bool updateLoading();

  // Records once loaded, else 0.
  std::uint32_t count() const;
  // No range check beyond the records held: null past them.
  const StageRecord* recordAt(std::uint32_t i) const;
  // Also while loading.
  const StageRecord* findById(std::uint32_t id) const;
  const StageRecord* findByName(const char* name) const;
  // -1 when absent or not loaded.
  std::int32_t indexOf(std::uint32_t id) const;
  // 0 unless loaded and 0 <= i < count.
  std::uint32_t idAt(std::int32_t i) const;
  // A record of that name exists and lies outside the story.
  bool hasNoIndexByName(const char* name) const;

private:
  StageList();
  // Up to kRowsPerCall rows; true once every row is read.
  bool readRows();

  std::atomic<std::int32_t> step_{0};
  ovn::DbBinaryFile stageFile_;
  const std::uint8_t* currentTable_ = nullptr;
  std::int32_t tablesVisited_ = 0;
  std::int32_t row_ = 0;
  ovn::SimpleVector<StageRecord> records_;
  // The first record of each id (cut names left out), built once every row
  // is read; lookups while loading scan.
  ovn::IdIndex ids_;
};

// The story group of a text: an optional '-' and decimal digits; -1 for
// null, empty or anything else (and for a value past 32 bits).
std::int32_t parseStoryGroup(const char* text);
// TITLE, STAGE_SELECT or BASECAMP by name; 0 for null or another text.
StageSceneKind stageSceneKindOf(const char* text);
// indexOf on the instance; -1 without one.
std::int32_t stageIndexHook(std::uint32_t id);

}  // namespace vask
