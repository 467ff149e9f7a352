#pragma once
// Set: the stage set database, one StageData for every playable scene,
// read at start-up from the set files under resource/common/database/set/:
// the home-base list (basecamp.bin), one file per set name (the names of
// stage.bin's stages, then of the game rule stages, then
// "stage_2d-event_map", each once) and the event list (event.bin), in that
// order. A scene finds its record by the set name it was started with.
//
// A set that no list names (the debug stage, which only the debug tools
// start) is read when they ask for it (updateLateSet), never at start-up:
// each named set costs the start-up's wait a frame.
//
// Records point into the files the readers keep loaded; readers, files and
// records live as long as the Set, and stage.bin is held as long. event.bin
// is shared with the EventSequenceDB's read of it when that database holds
// it still; once the readers have their files the set lets the database's
// hold go (EventSequenceDB::releaseFile), so the boot reads the file once.
//
// Threads: created, loaded, read and destroyed on the main thread.

#include <cstdint>

#include "engine/core/keyed_table.h"
#include "engine/core/simple_string.h"
#include "engine/core/simple_vector.h"
#include "game/database/db_record_table.h"
#include "game/database/stage_data.h"

namespace vask {

// The reader of one set file. Its file is requested when it is made.
class StructBinParser {
public:
  // The reader's names come from path.
  explicit StructBinParser(const char* path);
  virtual ~StructBinParser() = default;
  StructBinParser(const StructBinParser&) = delete;
  StructBinParser& operator=(const StructBinParser&) = delete;

  virtual bool isLoading() { return false; }
  virtual bool isDone() { return true; }
  virtual void begin() {}
  // True when a record was read into out.
  virtual bool readRecord(StageData& out) {
    (void)out;
    return false;
  }

  // The file name part of the path, and the same without its extension
  // (the set name of a set file).
  const ovn::SimpleString& fileName() const { return fileName_; }
  const ovn::SimpleString& baseName() const { return baseName_; }

private:
  ovn::SimpleString fileName_;
  ovn::SimpleString baseName_;
};

// One set file: one record for the whole file.
class SetRecordStructBinParser final : public StructBinParser {
public:
  // Without request nothing is loaded: the reader yields a record of
  // defaults, as for a file that does not load.
  SetRecordStructBinParser(const char* path, bool request = true);
  bool isLoading() override { return setFile_.isLoading(); }
  bool isDone() override { return done_; }
  bool readRecord(StageData& out) override;

private:
  ovn::DbBinaryFile setFile_;
  bool done_ = false;
};

// A list file (record layout): one record per row of its listed tables.
class ListSetStructBinParser : public StructBinParser {
public:
  ListSetStructBinParser(const char* path, std::uint32_t recordSize, const std::uint32_t* textOffsets,
                         std::uint32_t textCount);
  bool isLoading() override { return listFile_.isLoading(); }
  bool isDone() override { return done_; }
  void begin() override;
  bool readRecord(StageData& out) override;
  void addTableId(std::uint32_t id) { tableIds_.push(id); }

protected:
  // Fills out from a row whose name is present and not empty.
  virtual void readRow(const DbRecordTable& table, std::int32_t row, StageData& out) = 0;

private:
  // The first listed table from position on that exists and has rows.
  void selectTable(std::uint32_t position);

  ovn::DbBinaryFile listFile_;
  std::uint32_t recordSize_;
  const std::uint32_t* textOffsets_;
  std::uint32_t textCount_;
  DbRecordTable table_;
  bool hasTable_ = false;
  std::uint32_t position_ = 0;
  std::int32_t row_ = 0;
  std::int32_t rowCount_ = 0;
  ovn::SimpleVector<std::uint32_t> tableIds_;
  bool done_ = false;
};

// basecamp.bin, "BasecampSetList": 56-byte rows of home-base scenes.
class BasecampSetStructBinParser final : public ListSetStructBinParser {
public:
  static constexpr std::uint32_t kRecordSize = 56;
  explicit BasecampSetStructBinParser(const char* path);

private:
  void readRow(const DbRecordTable& table, std::int32_t row, StageData& out) override;
};

// event.bin, "EventSetList": 64-byte rows of event scenes, each based on a
// record read before it.
class EventSetStructBinParser final : public ListSetStructBinParser {
public:
  static constexpr std::uint32_t kRecordSize = 64;
  explicit EventSetStructBinParser(const char* path);

private:
  void readRow(const DbRecordTable& table, std::int32_t row, StageData& out) override;
};

class Set {
public:
  static constexpr const char* kStagePath = "resource/common/database/stage/stage.bin";
  static constexpr const char* kBasecampPath = "resource/common/database/set/basecamp.bin";
  static constexpr const char* kEventPath = "resource/common/database/set/event.bin";
  static constexpr const char* kSetPathFormat = "resource/common/database/set/%s.bin";
  static constexpr const char* kEventMapName = "stage_2d-event_map";
  static constexpr std::int32_t kAttemptsPerCall = 100;

  // Allocates (tag "Set::instance_", heap 0) when absent; requests stage.bin.
  static Set* createInstance();
  static void destroyInstance();
  static Set* getInstance();

  virtual ~Set();

  // True while loading: the readers are made once stage.bin has loaded,
  // waited for, then read at most 100 attempts a call.
  bool updateLoading();

  // A set that no list names: the first call requests its file, a later
  // one reads it once it has loaded; true until then. Its record then
  // answers the lookups below after every start-up record, and stays as
  // long as the Set; count and recordAt keep to the start-up records, whose
  // addresses do not move. A name read before, or a start-up record's
  // name, reads nothing more and answers false; so does a name that names
  // no file of the set folder, or a call before start-up has read its
  // records. A file that does not load leaves no record (the loader
  // reports it).
  bool updateLateSet(const char* name);

  // The first record whose name is name byte for byte; null for none.
  const StageData* findStageData(const char* name) const;
  // The first record whose name's name id is id.
  const StageData* findStageDataById(std::uint32_t id) const;
  // Null past the start-up records.
  const StageData* recordAt(std::uint32_t index) const;
  std::uint32_t count() const { return records_.count(); }

private:
  Set();
  void createReaders();
  // One call of the read step; true once every reader is done.
  bool readRecords();
  void addReader(StructBinParser* reader);

  // A set read by updateLateSet: its reader (and file) and its record.
  struct LateSet {
    explicit LateSet(const char* path) : reader(path) {}
    // Read, and from a file that loaded (a record of defaults has no name).
    bool named() const { return read && record.name_[0] != '\0'; }
    SetRecordStructBinParser reader;
    StageData record;
    bool read = false;
  };

  std::int32_t step_ = 0;
  ovn::SimpleVector<StructBinParser*> parsers_;
  ovn::SimpleVector<LateSet*> lateSets_;
  ovn::DbBinaryFile stageFile_;
  ovn::SimpleVector<StageData> records_;
};

}  // namespace vask
