#pragma once
// The stage event configuration lists, each read from one keyed binary
// table file of "resource/common/database/event":
//   EventConfigCharacterList     "config_character.bin"  "CHARA_INITIAL_EVENT"
//   EventConfigReplaceTextIdList "config.bin"            "STAGE_REPLACE_TEXT"
//   Event3dConfigList            "config_event_3d.bin"   "EVENT3D_MODELSEQ_CONFIG"
//
// Its owner asks requestLoad and polls until poll answers false; the list
// is then read (a missing file or table gives no rows) and stays as read.
// Columns are found by the name ids of their names (the record layout has
// none, so its rows keep their defaults); a missing column or a cell of
// another type leaves a field's default. A table's row count is bounded by
// its file's size before anything is sized for it.
//
// Threads: the owner's.

#include <cstdint>

#include "engine/core/keyed_table.h"
#include "engine/core/simple_string.h"
#include "engine/core/simple_vector.h"
#include "game/event/runtime/event_allocated.h"

namespace vask {

class EventConfigFile : public EventAllocated {
public:
  static constexpr const char* kFolder = "resource/common/database/event";
  enum LoadState : std::int32_t { kIdle = 0, kLoading = 1, kRead = 2 };

  explicit EventConfigFile(const char* fileName);
  virtual ~EventConfigFile();
  EventConfigFile(const EventConfigFile&) = delete;
  EventConfigFile& operator=(const EventConfigFile&) = delete;

  // Empties the list and starts loading kFolder/fileName.
  void requestLoad();
  // While loading: once the file is loaded, reads it and releases it. True
  // while the state is still loading.
  bool poll();
  std::int32_t loadState() const { return state_; }
  // Builds the list from a ready file (nothing for a missing table).
  virtual void read(const ovn::DbBinaryFile& file) = 0;
  virtual void clear() = 0;

protected:
  // The rows of table that a list may size itself for: the header's count,
  // 0 when it is negative or could not fit the file.
  static std::uint32_t boundedRows(const ovn::DbBinaryFile& file, const std::uint8_t* table);

private:
  ovn::DbBinaryFile file_;
  ovn::SimpleString fileName_;
  std::int32_t state_ = kIdle;
};

struct EventConfigCharacter : EventAllocated {
  std::int32_t row = 0;
  std::int32_t charaId = -1;
  std::int32_t modelPattern = 0;
  std::int32_t configPattern = 0;
  float walkStep = 0.0f;
  ovn::SimpleString walkMotionCommand;
  std::uint32_t headNodeName = 0;  // the name id of "Head" when none is read
  float resultCameraPosition[4] = {};  // x, y, z, 0
  float resultCameraTarget[4] = {};
  float resultCameraFov = -1.0f;
};

class EventConfigCharacterList final : public EventConfigFile {
public:
  static constexpr const char* kFileName = "config_character.bin";
  static constexpr const char* kTable = "CHARA_INITIAL_EVENT";
  EventConfigCharacterList() : EventConfigFile(kFileName) {}
  ~EventConfigCharacterList() override { clear(); }
  void read(const ovn::DbBinaryFile& file) override;
  void clear() override;
  // The first row of these three values; null when none.
  const EventConfigCharacter* find(std::int32_t charaId, std::int32_t modelPattern, std::int32_t configPattern) const;
  std::uint32_t count() const { return records_.count(); }

private:
  ovn::SimpleVector<EventConfigCharacter*> records_;
};

class EventConfigReplaceTextIdList final : public EventConfigFile {
public:
  static constexpr const char* kFileName = "config.bin";
  static constexpr const char* kTable = "STAGE_REPLACE_TEXT";
  struct Entry {
    std::uint32_t stageId = 0;
    std::uint32_t sourceTextId = 0;
    ovn::SimpleString replaceTextId;
  };
  EventConfigReplaceTextIdList() : EventConfigFile(kFileName) {}
  ~EventConfigReplaceTextIdList() override { clear(); }
  void read(const ovn::DbBinaryFile& file) override;
  void clear() override { entries_.clear(); }
  // One of the texts for (stage id, source text id), drawn at random among
  // them (no draw for one); null when none. "SKIP" answers null with bit 0
  // of flags set; flags is 0 otherwise.
  const char* pickReplaceText(std::uint32_t stageId, std::uint32_t sourceTextId, std::uint32_t& flags) const;
  std::uint32_t count() const { return entries_.count(); }

private:
  ovn::SimpleVector<Entry> entries_;
};

class Event3dConfigList final : public EventConfigFile {
public:
  static constexpr const char* kFileName = "config_event_3d.bin";
  static constexpr const char* kTable = "EVENT3D_MODELSEQ_CONFIG";
  struct Record : EventAllocated {
    std::int32_t row = 0;
    std::int32_t charaId = -1;
    std::int32_t modelPattern = 0;
    std::uint32_t modelFileName = 0;
    ovn::SimpleString facialMotionWard;
  };
  Event3dConfigList() : EventConfigFile(kFileName) {}
  ~Event3dConfigList() override { clear(); }
  void read(const ovn::DbBinaryFile& file) override;
  void clear() override;
  // The first record of the name id of name; null when none.
  const Record* findByModelFile(const char* name) const;
  std::uint32_t count() const { return records_.count(); }

private:
  ovn::SimpleVector<Record*> records_;
};

}  // namespace vask
