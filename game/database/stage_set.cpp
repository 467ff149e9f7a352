/*
 * Builds one record list across repeated updateLoading calls: wait for stage.bin, make a reader
 * for each set file, wait until all their files have loaded, then drain the readers one after
 * another. A list reader walks its tables row by row, while a set file reader gives its single
 * record in one go. Event rows take values from records already stored, so the order in which
 * createReaders adds the readers decides what they can find. Sets asked for later go through the
 * same reader type into a second list, which the find functions search after the first.
 */
#include "game/database/stage_set.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "engine/core/memory.h"
#include "engine/core/name_id.h"
#include "engine/core/path.h"
#include "engine/core/tagged_object.h"
#include "engine/core/text_parse.h"
#include "game/database/event_sequence_db.h"
#include "game/database/game_rule_db.h"

namespace vask {
namespace {

Set* stageSetInstance = nullptr;

constexpr std::uint32_t kStageRecordSize = 288;
constexpr std::uint32_t kStageSetNameOffset = 40;
// Text columns of both list layouts; the bytes from 48 on are read as floats. The array must
// outlive the readers, since ListSetStructBinParser keeps only the pointer to it.
constexpr std::uint32_t kListTexts[] = {0, 8, 16, 24, 32, 40};

bool stageSetHasText(const char* text) { return text && text[0] != '\0'; }

// Gives null when the allocation fails. addReader ignores a null reader and updateLateSet answers
// false for one, so callers need no other handling.
template <class Reader, class... Args>
Reader* makeReader(const char* tag, Args&&... args) {
  void* block = ovn::memory::allocate(sizeof(Reader), tag, 0);
  return block ? new (block) Reader(static_cast<Args&&>(args)...) : nullptr;
}

// A set name is a file name inside the set folder: one that would leave it
// (a path separator) or reach past the path buffer names no set file.
bool setPathOf(const char* name, char (&path)[256]) {
  if (std::strpbrk(name, "/\\:")) return false;
  // snprintf returns the length the whole path needs, so a result of 256 or more means it was cut.
  // The fixed parts take 33 characters: a 222-character name gives 255 and fits, one more gives
  // 256 and is refused.
  const int length = std::snprintf(path, sizeof path, Set::kSetPathFormat, name);
  return length > 0 && static_cast<std::size_t>(length) < sizeof path;
}

}  // namespace

// ---- readers ----

StructBinParser::StructBinParser(const char* path) {
  ovn::SimpleString full(path);
  ovn::getFileName(full, fileName_);
  ovn::removeExtension(fileName_, baseName_);
}

SetRecordStructBinParser::SetRecordStructBinParser(const char* path, bool request) : StructBinParser(path) {
  if (request) setFile_.load(path, 1);
}

// One call exhausts this reader. It answers true whether or not the file loaded, so the caller
// stores a record either way.
bool SetRecordStructBinParser::readRecord(StageData& out) {
  readStageSetFile(setFile_, fileName(), baseName(), out);
  done_ = true;
  return true;
}

ListSetStructBinParser::ListSetStructBinParser(const char* path, std::uint32_t recordSize,
                                               const std::uint32_t* textOffsets, std::uint32_t textCount)
    : StructBinParser(path), recordSize_(recordSize), textOffsets_(textOffsets), textCount_(textCount) {
  listFile_.load(path, 1);
}

// Needs the file loaded, because selectTable looks the tables up in it. done_ is cleared first, as
// selectTable sets it again when no listed table has rows.
void ListSetStructBinParser::begin() {
  done_ = false;
  selectTable(0);
}

void ListSetStructBinParser::selectTable(std::uint32_t position) {
  hasTable_ = false;
  // Missing and empty tables are passed over here, so whenever hasTable_ is true there is at least
  // one row to read.
  for (std::uint32_t p = position; p < tableIds_.count(); ++p) {
    const DbRecordTable table(listFile_, listFile_.findTable(tableIds_[p]), recordSize_, textOffsets_, textCount_);
    if (table.rows() > 0) {
      table_ = table;
      hasTable_ = true;
      position_ = p;
      row_ = 0;
      rowCount_ = table.rows();
      return;
    }
  }
  done_ = true;
}

bool ListSetStructBinParser::readRecord(StageData& out) {
  if (!hasTable_) return false;
  // The row is consumed before its name is tested, so an unnamed row is skipped once and not met
  // again. False therefore means "no record this time"; only isDone tells that the list has ended.
  const std::int32_t row = row_++;
  const bool named = stageSetHasText(table_.text(row, 0));
  if (named) readRow(table_, row, out);
  // Moving on has to wait until the row is read, because selectTable replaces table_. With 3 rows,
  // reading row 2 makes row_ 3 and selects the next table, or ends the list.
  if (row_ >= rowCount_) selectTable(position_ + 1);
  return named;
}

BasecampSetStructBinParser::BasecampSetStructBinParser(const char* path)
    : ListSetStructBinParser(path, kRecordSize, kListTexts, 6) {}

void BasecampSetStructBinParser::readRow(const DbRecordTable& table, std::int32_t row, StageData& out) {
  out.kind_ = BASECAMP_PART;
  // The order must match the columns: entry i is filled from byte 8 * i, so the bgm name, entry 3,
  // comes from byte 24. An empty column leaves the record's default in place.
  const char** fields[] = {&out.name_, &out.laFileName_, &out.saFileName_, &out.bgmFileName_, &out.minimapTextureName_};
  for (std::uint32_t i = 0; i < 5; ++i) {
    const char* text = table.text(row, 8 * i);
    if (stageSetHasText(text)) *fields[i] = text;
  }
  const char* mapTexture = table.text(row, 40);
  if (stageSetHasText(mapTexture)) {
    out.mapCount_ = 1;
    out.maps[0].textureName_ = mapTexture;
  }
  out.meterWidth_ = table.f32(row, 48);
  out.meterHeight_ = table.f32(row, 52);
}

EventSetStructBinParser::EventSetStructBinParser(const char* path)
    : ListSetStructBinParser(path, kRecordSize, kListTexts, 6) {}

void EventSetStructBinParser::readRow(const DbRecordTable& table, std::int32_t row, StageData& out) {
  out.kind_ = EVENT_PART;
  out.name_ = table.text(row, 0);
  const char* baseName = table.text(row, 8);
  const Set* set = Set::getInstance();
  // The base is searched by name id among the records stored so far, which include earlier rows of
  // this same list. Without a base the record keeps its defaults and takes only what the row
  // gives. The pointer is used only within this call, before the new record is pushed.
  const StageData* base =
      set && stageSetHasText(baseName) ? set->findStageDataById(ovn::crc32String(baseName)) : nullptr;
  if (base) {
    out.laFileName_ = base->laFileName_;
    out.SLAResouceId_ = base->SLAResouceId_;
    out.slaFileNames = base->slaFileNames;
    out.areaLoadGroup_ = base->areaLoadGroup_;
    out.saFileName_ = base->saFileName_;
    out.bgmFileName_ = base->bgmFileName_;
    std::memcpy(out.bgmValues, base->bgmValues, sizeof out.bgmValues);
    out.bgmFlag = base->bgmFlag;
    std::memcpy(out.ensecFileName, base->ensecFileName, sizeof out.ensecFileName);
    // Only characters with an entry event are carried over, packed to the front. If entries 0 and
    // 2 of 3 have one, they land in 0 and 1 and the count becomes 2.
    std::uint32_t kept = 0;
    for (std::uint32_t i = 0; i < base->charaCount() && i < StageData::kMaxCharas; ++i) {
      if (base->charas[i].entryEvent_[0] != '\0') out.charas[kept++] = base->charas[i];
    }
    out.charaCount_ = kept;
  }
  const char* laFile = table.text(row, 16);
  if (stageSetHasText(laFile)) out.laFileName_ = laFile;
  const char* saFile = table.text(row, 24);
  if (stageSetHasText(saFile)) out.saFileName_ = saFile;
  const char* bgm = table.text(row, 32);
  // An empty column keeps the base's music, so "NONE" is the way for a row to remove it.
  if (stageSetHasText(bgm)) out.bgmFileName_ = std::strcmp(bgm, "NONE") == 0 ? kStageDataEmptyText : bgm;
  const char* loadGroup = table.text(row, 40);
  if (loadGroup) out.areaLoadGroup_ = ovn::parseInt(loadGroup);
  for (std::uint32_t i = 0; i < 3; ++i) out.eventVector[i] = table.f32(row, 48 + 4 * i);
}

// ---- the database ----

Set* Set::createInstance() {
  if (stageSetInstance) return stageSetInstance;
  void* block = ovn::memory::allocate(sizeof(Set), "Set::instance_", 0);
  if (block) stageSetInstance = new (block) Set();
  return stageSetInstance;
}

void Set::destroyInstance() {
  Set* set = stageSetInstance;
  if (!set) return;
  // The destructor clears stageSetInstance itself, which is why only the block is left to release
  // here.
  set->~Set();
  ovn::memory::release(set);
}

Set* Set::getInstance() { return stageSetInstance; }

Set::Set() { stageFile_.load(kStagePath, 1); }

Set::~Set() {
  for (StructBinParser*& reader : parsers_) ovn::memory::destroyTagged(reader);
  for (LateSet*& late : lateSets_) ovn::memory::destroyTagged(late);
  if (stageSetInstance == this) stageSetInstance = nullptr;
}

void Set::addReader(StructBinParser* reader) {
  if (reader) parsers_.push(reader);
}

void Set::createReaders() {
  BasecampSetStructBinParser* basecamp = makeReader<BasecampSetStructBinParser>("BasecampSetStructBinParser", kBasecampPath);
  if (basecamp) basecamp->addTableId(ovn::crc32String("BasecampSetList"));
  addReader(basecamp);

  ovn::SimpleVector<ovn::SimpleString> names;
  // Adds a name unless it is already known, so the first mention fixes a set's place in the
  // reading order. A null name is treated as an empty one.
  auto collect = [&names](const char* name) {
    if (!name) name = "";
    for (const ovn::SimpleString& known : names) {
      if (std::strcmp(known.c_str(), name) == 0) return;
    }
    names.push(ovn::SimpleString(name));
  };
  const std::uint32_t nameOffset[] = {kStageSetNameOffset};
  const DbRecordTable stages(stageFile_, stageFile_.findTable(ovn::crc32String("StageDataStruct")), kStageRecordSize,
                             nameOffset, 1);
  for (std::int32_t row = 0; row < stages.rows(); ++row) collect(stages.text(row, kStageSetNameOffset));
  if (const GameRuleDB* rules = GameRuleDB::getInstance()) {
    for (std::int32_t i = 0; i < rules->stageCount(); ++i) collect(rules->stageNameAt(i));
  }
  collect(kEventMapName);

  for (const ovn::SimpleString& name : names) {
    char path[256];
    const bool named = setPathOf(name.c_str(), path);
    // A refused name still gets a reader, made without a file request, so it keeps its place and
    // yields a record of defaults.
    if (!named) path[0] = '\0';
    addReader(makeReader<SetRecordStructBinParser>("SetRecordStructBinParser", path, named));
  }

  // Added last because its rows look up their base among the records of the readers before it.
  EventSetStructBinParser* events = makeReader<EventSetStructBinParser>("EventSetStructBinParser", kEventPath);
  if (events) events->addTableId(ovn::crc32String("EventSetList"));
  addReader(events);
}

bool Set::updateLoading() {
  switch (step_) {
    case 0:
      if (stageFile_.isLoading()) return true;
      createReaders();
      step_ = 1;
      return true;
    case 1:
      for (StructBinParser* reader : parsers_) {
        if (reader->isLoading()) return true;
      }
      // The event list holds event.bin now: the event database's read of it
      // was shared and is needed no longer.
      if (EventSequenceDB* events = EventSequenceDB::getInstance()) events->releaseFile();
      // Started only when every file has loaded, since beginning a list reader already searches
      // its tables.
      for (StructBinParser* reader : parsers_) reader->begin();
      step_ = 2;
      return true;
    case 2:
      if (!readRecords()) return true;
      records_.resize(records_.count());
      step_ = 3;
      return false;
    default:
      return false;
  }
}

bool Set::readRecords() {
  std::int32_t attempts = 0;
  // Each call starts again at the first reader and passes the finished ones through isDone. Rows
  // that give no record count as attempts too: 250 attempts take three calls, while exactly 100
  // take two, the second finding nothing left.
  for (StructBinParser* reader : parsers_) {
    while (!reader->isDone()) {
      StageData record;
      if (!reader->isLoading() && reader->readRecord(record)) records_.push(record);
      if (++attempts >= kAttemptsPerCall) return false;
    }
  }
  return true;
}

bool Set::updateLateSet(const char* name) {
  // The start-up records must be complete first, or the name check against them below could miss
  // one and read its file twice.
  if (step_ < 3 || !stageSetHasText(name)) return false;
  LateSet* late = nullptr;
  for (LateSet* known : lateSets_) {
    // Compared with the file name asked for, not the name in the record, so a set whose file did
    // not load is still recognised and not requested again.
    if (std::strcmp(known->reader.baseName().c_str(), name) == 0) late = known;
  }
  if (!late) {
    for (const StageData& record : records_) {
      if (std::strcmp(record.name_, name) == 0) return false;
    }
    char path[256];
    if (!setPathOf(name, path)) return false;
    late = makeReader<LateSet>("Set::LateSet", path);
    if (!late) return false;
    // The list holds pointers, so a record already handed out keeps its address when more sets are
    // added.
    lateSets_.push(late);
  }
  if (late->read) return false;
  if (late->reader.isLoading()) return true;
  late->reader.readRecord(late->record);
  late->read = true;
  return false;
}

const StageData* Set::findStageData(const char* name) const {
  if (!name) return nullptr;
  for (const StageData& record : records_) {
    if (std::strcmp(record.name_, name) == 0) return &record;
  }
  for (const LateSet* late : lateSets_) {
    // Sets still loading, or read without a name, are passed over.
    if (late->named() && std::strcmp(late->record.name_, name) == 0) return &late->record;
  }
  return nullptr;
}

const StageData* Set::findStageDataById(std::uint32_t id) const {
  // Each lookup hashes the names again until one matches, so its cost grows with the number of
  // records.
  for (const StageData& record : records_) {
    if (ovn::crc32String(record.name_) == id) return &record;
  }
  for (const LateSet* late : lateSets_) {
    if (late->named() && ovn::crc32String(late->record.name_) == id) return &late->record;
  }
  return nullptr;
}

const StageData* Set::recordAt(std::uint32_t index) const {
  return index < records_.count() ? &records_[index] : nullptr;
}

}  // namespace vask
