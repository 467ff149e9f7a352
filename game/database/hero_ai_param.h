#pragma once
// The data of the hero AI: HeroAiParam, the database of the shared command
// parameters (command_shared_parameters_new.bin) and the target-priority
// settings (targetpriority.json), and HeroCommandParam, the per-character
// command tables (svai_chNNN.bin) that each AI controller holds.
//
// All conversions (percent, degrees, blank cells) are made once when the
// shared parameters are read, so the AI reads ready values every frame.
//
// Threads: main thread only (created and polled by the boot, destroyed at
// shutdown; a HeroCommandParam by its controller).

#include <cstdint>

#include "engine/core/keyed_table.h"
#include "engine/core/load/json_core.h"
#include "engine/core/simple_vector.h"

namespace vask {

// One row of "SV_CMD_SHARED_PARAM": 26 values in column order, integers in
// columns 0, 1 and 24, floats elsewhere.
struct HeroSharedParam {
  static constexpr std::int32_t kColumns = 26;
  std::int32_t ints[kColumns] = {};
  float floats[kColumns] = {};
  std::int32_t intAt(std::int32_t column) const { return column >= 0 && column < kColumns ? ints[column] : 0; }
  float floatAt(std::int32_t column) const { return column >= 0 && column < kColumns ? floats[column] : 0.0f; }
};

// Target categories of the priority settings.
enum HeroTargetCategory : std::int32_t {
  kTargetHeroPlayer = 0,
  kTargetHeroFriend = 1,
  kTargetHeroRoute = 2,
  kTargetHeroBoss = 3,
  kTargetAggressor = 4,
  kTargetZako = 5,
  kTargetHeroRouteU30 = 6,
  kTargetHeroBossU30 = 7,
};

struct HeroTargetPriority {
  std::int32_t priority = 0;
  std::int32_t category = 0;
};

// A setting applies from hpLowerLimit (a ratio of the hit points) up; its
// entries are sorted by priority, then category.
struct HeroTargetPrioritySetting {
  ovn::SimpleVector<HeroTargetPriority> entries;
  float hpLowerLimit = 0.0f;
};

class HeroAiParam {
public:
  static constexpr const char* kParameterPath = "resource/common/database/hero/command_shared_parameters_new.bin";
  static constexpr const char* kPriorityPath = "resource/common/parameter/hero/ai/targetpriority.json";

  // Creates the instance (tag "HeroAiParam::instance_") and requests both
  // files; nothing when one exists.
  static void createInstance();
  static void destroyInstance();
  static HeroAiParam* getInstance();

  virtual ~HeroAiParam();

  // Empties both lists and requests both files again.
  void requestFiles();
  // One load step; true while loading, false once ready and on every later
  // call.
  bool updateLoading();

  // Shared record group x 5 + slot; null outside the records (an empty or
  // missing table, a negative group, a slot outside 0 to 4).
  const HeroSharedParam* getSharedParam(std::int32_t group, std::int32_t slot) const;
  // The slot of a command kind: 1, 2, 3 (kinds 3, 5), 4 (kinds 4, 6), else 0.
  static std::int32_t slotOfCommandKind(std::int32_t kind);
  std::uint32_t sharedParamCount() const { return shared_.count(); }
  // Fixed parameter 0 to 4 ("SV_FIXED_PARAMS" row 0; 2 is always 0); 0
  // outside.
  float fixedParam(std::int32_t index) const { return index >= 0 && index < 5 ? fixed_[index] : 0.0f; }
  const ovn::SimpleVector<HeroTargetPrioritySetting>& prioritySettings() const { return settings_; }

private:
  HeroAiParam();
  void readSharedParams();
  void readPrioritySettings();

  ovn::DbBinaryFile parameterFile_;
  ovn::LH_Json priorityHandle_;
  std::int32_t step_ = 0;
  ovn::SimpleVector<HeroSharedParam> shared_;
  ovn::SimpleVector<HeroTargetPrioritySetting> settings_;
  float fixed_[5] = {};
};

// The per-character command tables of one AI controller.
class HeroCommandParam {
public:
  enum Table : std::int32_t { kCommandDefine = 0, kCommandProbability = 1 };

  HeroCommandParam();
  // Releases the file.
  ~HeroCommandParam() = default;
  HeroCommandParam(const HeroCommandParam&) = delete;
  HeroCommandParam& operator=(const HeroCommandParam&) = delete;

  // Forgets the tables, keeps the path (a path that does not fit 128
  // characters loads nothing) and requests the file.
  void load(const char* path);
  // False while the file loads and before load; true once loading ended,
  // found or not (hasTables tells).
  bool update();
  // Both tables were found in the loaded file.
  bool hasTables() const { return tables_[0] && tables_[1]; }

  // Cells of table 0 or 1; null, 0 or 0.0 outside (and for another table).
  const char* getString(std::int32_t table, std::int32_t column, std::int32_t row) const;
  std::uint32_t getStringId(std::int32_t table, std::int32_t column, std::int32_t row) const;
  std::int32_t getInt(std::int32_t table, std::int32_t column, std::int32_t row) const;
  float getFloat(std::int32_t table, std::int32_t column, std::int32_t row) const;
  std::int32_t rowCount(std::int32_t table) const;
  const char* getPath() const { return path_; }

private:
  const std::uint8_t* tableAt(std::int32_t table) const;

  ovn::DbBinaryFile file_;
  const std::uint8_t* tables_[2] = {};
  std::int32_t rows_[2] = {};
  std::uint32_t tableIds_[2] = {};
  std::int32_t state_ = 0;  // 0 idle, 1 requested, 2 reading, 3 ready
  char path_[128] = {};
};

}  // namespace vask
