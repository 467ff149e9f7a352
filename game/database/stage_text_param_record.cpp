/*
 * Gathers text entries from three files into one list over many updateLoading calls, then answers
 * lookups on it. The event lists are read in a single call; the two text list files share
 * readTextLists, which keeps its place in members between calls. Filter texts become pairs of
 * character and key through parsePlayerFilter. Storing step 4 publishes the finished list, and the
 * free lookups reach it through readyInstance, which yields nothing before that.
 */
#include "game/database/stage_text_param_record.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "engine/core/chara_key.h"
#include "engine/core/memory.h"
#include "engine/core/name_id.h"

namespace vask {
namespace {

StageTextParamRecord* stageTextParamRecordInstance = nullptr;

// Returned by reference when there is no entry to show, so it has to outlive every caller's use.
const ovn::SimpleVector<StageTextFilter> kNoFilters;

// The first piece of a group is lower-cased into this many bytes; a longer
// piece names no character (no character code comes near it).
constexpr std::uint32_t kCharaPieceCapacity = 64;

// One group's text [begin, end), '<' dropped: the first two non-empty
// pieces between slashes make one item when the first names a character.
void parseGroup(const char* begin, const char* end, ovn::SimpleVector<StageTextFilter>& out) {
  char chara[kCharaPieceCapacity];
  std::uint32_t charaLength = 0;
  bool charaTooLong = false;
  ovn::SimpleString key;
  std::int32_t piece = 0;
  std::uint64_t pieceLength = 0;
  // Piece 0 is the character, piece 1 the key, and reaching piece 2 ends the loop. "CH001/KEY_A/x"
  // gives "ch001" and "KEY_A", and "x" is never looked at.
  for (const char* p = begin; p < end && piece < 2;) {
    if (*p == '<') {
      ++p;
      continue;
    }
    if (*p == '/') {
      // Only a slash after some text closes a piece, so leading or doubled slashes change nothing.
      // A dropped '<' does not close one either: "ch<001" still reads as "ch001".
      if (pieceLength > 0) ++piece;
      pieceLength = 0;
      ++p;
      continue;
    }
    // A run of piece characters.
    const char* run = p;
    while (p < end && *p != '<' && *p != '/') ++p;
    const std::uint64_t length = static_cast<std::uint64_t>(p - run);
    if (piece == 0) {
      for (const char* c = run; c < p; ++c) {
        // One byte stays reserved for the terminator written below, so 63 characters fit and the
        // 64th marks the piece as too long.
        if (charaLength + 1 >= kCharaPieceCapacity) {
          charaTooLong = true;
          break;
        }
        // Only the character piece is lower-cased, since its name id is looked up from the
        // lower-case form. The key keeps its case.
        const char lower = (*c >= 'A' && *c <= 'Z') ? static_cast<char>(*c - 'A' + 'a') : *c;
        chara[charaLength++] = lower;
      }
    } else {
      key.append(run, length);
    }
    pieceLength += length;
  }
  if (charaLength == 0 || charaTooLong) return;
  chara[charaLength] = '\0';
  const std::int32_t number = stageTextCharaOf(ovn::crc32String(chara));
  if (number < 0) return;
  StageTextFilter item;
  item.key = key;
  // Id 0 marks an item without a key. findForChara refuses keyId 0, so such an item cannot match
  // there.
  item.keyId = key.empty() ? 0 : ovn::crc32String(key.c_str());
  item.chara = number;
  out.push(item);
}

std::uint32_t nameIdOf(const ovn::SimpleString& text) { return text.empty() ? 0 : ovn::crc32String(text.c_str()); }

StageTextParamRecord* readyInstance() {
  StageTextParamRecord* db = stageTextParamRecordInstance;
  return db && db->isReady() ? db : nullptr;
}

}  // namespace

void parsePlayerFilter(const char* text, ovn::SimpleVector<StageTextFilter>& out) {
  if (!text) return;
  for (const char* p = text;;) {
    // Text outside the brackets is ignored. The group runs to the first '>' after its '<', so a
    // second '<' may fall inside it, which parseGroup then drops. "<ch001/A><ch002/B>" adds two
    // items.
    const char* open = std::strchr(p, '<');
    if (!open) return;
    const char* close = std::strchr(open + 1, '>');
    // A group without its '>' is no group.
    if (!close) return;
    parseGroup(open + 1, close, out);
    p = close + 1;
  }
}

std::int32_t stageTextCharaOf(std::uint32_t nameId) {
  const std::int32_t number = ovn::charaNumberOfNameId(nameId);
  // The range test as a whole picks the result: 16 and 21 pass, while 17 to 20 and 30 give -1, and
  // parseGroup then drops the item.
  return (number >= 1 && number <= 16) || (number >= 21 && number <= 29) ? number : -1;
}

// ---- StageTextParamRecord ----

void StageTextParamRecord::createInstance() {
  if (stageTextParamRecordInstance) return;
  void* block = ovn::memory::allocate(sizeof(StageTextParamRecord), "StageTextParamRecord", 0);
  if (block) stageTextParamRecordInstance = new (block) StageTextParamRecord();
}

void StageTextParamRecord::destroyInstance() {
  StageTextParamRecord* db = stageTextParamRecordInstance;
  if (!db) return;
  // Cleared before the destructor runs, so getInstance already gives null while the members are
  // torn down.
  stageTextParamRecordInstance = nullptr;
  db->~StageTextParamRecord();
  ovn::memory::release(db);
}

StageTextParamRecord* StageTextParamRecord::getInstance() { return stageTextParamRecordInstance; }

StageTextParamRecord::StageTextParamRecord() {
  storyFile_.load(kStoryPath, 1);
  anotherFile_.load(kAnotherPath, 1);
  eventListFile_.load(kEventListPath, 1);
}

StageTextParamRecord::~StageTextParamRecord() = default;

bool StageTextParamRecord::updateLoading() {
  // Relaxed order is enough here because one thread does all the loading. Only the last store has
  // to publish anything to others.
  switch (step_.load(std::memory_order_relaxed)) {
    case 0:
      // A later file is asked only once the earlier ones have finished.
      if (storyFile_.isLoading() || anotherFile_.isLoading() || eventListFile_.isLoading()) return true;
      readEventLists();
      step_.store(1, std::memory_order_relaxed);
      return true;
    case 1:
      if (readTextLists(storyFile_, "StageStoryTextList", true)) step_.store(2, std::memory_order_relaxed);
      return true;
    case 2:
      if (readTextLists(anotherFile_, "StageAnotherTextList", false)) step_.store(3, std::memory_order_relaxed);
      return true;
    case 3:
      // The event list file stays held until the database goes.
      storyFile_.release(false);
      anotherFile_.release(false);
      // Release order makes all the entries written before it visible to a thread that reads 4
      // through isReady. This call still returns true, so the loader sees false one call after the
      // lookups have opened.
      step_.store(4, std::memory_order_release);
      return true;
    default:
      return false;
  }
}

void StageTextParamRecord::readEventLists() {
  ovn::SimpleVector<const std::uint8_t*> tables;
  eventListFile_.collectTables(tables);
  const std::uint32_t textIdColumn = ovn::crc32String("textId");
  const std::uint32_t filterColumn = ovn::crc32String("playerFilter");
  for (const std::uint8_t* table : tables) {
    const std::int32_t keyColumn = eventListFile_.findColumn(table, textIdColumn);
    const std::int32_t playerColumn = eventListFile_.findColumn(table, filterColumn);
    // A table lacking either column is not a text list and is skipped whole.
    if (keyColumn < 0 || playerColumn < 0) continue;
    const std::int32_t rows = eventListFile_.getRowCount(table);
    for (std::int32_t r = 0; r < rows; ++r) {
      const char* key = eventListFile_.getString(table, keyColumn, r);
      if (!key || key[0] == '\0') continue;
      StageTextEntry entry;
      parsePlayerFilter(eventListFile_.getString(table, playerColumn, r), entry.filters);
      // These lists have no flag column, so an entry without filter items would carry nothing to
      // look up and is dropped.
      if (entry.filters.count() == 0) continue;
      entry.textKey.assignCStr(key);
      entry.nameId = nameIdOf(entry.textKey);
      entries_.push(entry);
    }
  }
}

bool StageTextParamRecord::readTextLists(ovn::DbBinaryFile& file, const char* baseName, bool firstUnnumbered) {
  static const std::uint32_t kTrueId = ovn::crc32String("True");
  // Opening a table, reading a row and leaving a table cost one step each. A table of 150 rows
  // takes 152 steps: 100 in one call and 52 in the next, which goes on to the following table with
  // the 48 left.
  for (std::int32_t steps = 0; steps < kStepsPerCall; ++steps) {
    if (!table_) {
      char name[64];
      if (firstUnnumbered && tableCount_ == 0) {
        std::snprintf(name, sizeof name, "%s", baseName);
      } else {
        // The story file counts "StageStoryTextList", then "StageStoryTextList01"; the other file
        // starts at "StageAnotherTextList01". The first name not found ends the file, so tables
        // must be numbered without a gap.
        std::snprintf(name, sizeof name, "%s%02d", baseName, firstUnnumbered ? tableCount_ : tableCount_ + 1);
      }
      table_ = file.findTable(ovn::crc32String(name));
      if (!table_) {
        // Both counters go back to 0 because the next file uses the same members; otherwise its
        // first table name would start at a later number.
        row_ = 0;
        tableCount_ = 0;
        return true;
      }
      // A table whose records do not check out has no rows.
      rows_ = DbRecordTable(file, table_, kRecordSize, {0, 8, 16});
      row_ = 0;
      ++tableCount_;
      continue;
    }
    if (row_ >= rows_.rows()) {
      table_ = nullptr;
      continue;
    }
    // Advanced before the tests below, so a skipped row is not read again.
    const std::int32_t r = row_++;
    const char* key = rows_.text(r, 0);
    if (!key) continue;
    StageTextEntry entry;
    parsePlayerFilter(rows_.text(r, 8), entry.filters);
    const char* flag = rows_.text(r, 16);
    entry.flag = flag && ovn::crc32String(flag) == kTrueId;
    // A row without filter items is kept when its flag is set, since flagOf needs the entry to
    // answer true.
    if (entry.filters.count() == 0 && !entry.flag) continue;
    entry.textKey.assignCStr(key);
    entry.nameId = nameIdOf(entry.textKey);
    entries_.push(entry);
  }
  return false;
}

const StageTextEntry* StageTextParamRecord::entryAt(std::int32_t index) const {
  // Negative values are refused before the cast, so the -1 of indexOf or findForChara can be
  // passed straight in and gives null.
  if (index < 0 || static_cast<std::uint32_t>(index) >= entries_.count()) return nullptr;
  return &entries_[static_cast<std::uint32_t>(index)];
}

std::int32_t StageTextParamRecord::indexOf(std::uint32_t nameId) const {
  for (std::uint32_t i = 0; i < entries_.count(); ++i) {
    if (entries_[i].nameId == nameId) return static_cast<std::int32_t>(i);
  }
  return -1;
}

std::int32_t StageTextParamRecord::findForChara(std::int32_t chara, std::uint32_t keyId) const {
  // Items without a key store id 0, so without this test a search for 0 would match them.
  if (keyId == 0) return -1;
  for (std::uint32_t i = 0; i < entries_.count(); ++i) {
    for (const StageTextFilter& item : entries_[i].filters) {
      if (item.keyId == keyId && item.chara == chara) return static_cast<std::int32_t>(i);
    }
  }
  return -1;
}

bool StageTextParamRecord::flagOf(std::uint32_t nameId) const {
  const StageTextEntry* entry = entryAt(indexOf(nameId));
  return entry && entry->flag;
}

const ovn::SimpleVector<StageTextFilter>& StageTextParamRecord::filtersAt(std::int32_t index) const {
  const StageTextEntry* entry = entryAt(index);
  return entry ? entry->filters : kNoFilters;
}

const char* StageTextParamRecord::textAt(std::int32_t index) const {
  const StageTextEntry* entry = entryAt(index);
  return entry ? entry->textKey.c_str() : nullptr;
}

// ---- Free lookups ----

bool stageTextUpdateLoading() { return stageTextParamRecordInstance && stageTextParamRecordInstance->updateLoading(); }

const char* findStageText(std::int32_t chara, const char* key) {
  const StageTextParamRecord* db = readyInstance();
  if (!db || !key) return key;
  // An item naming both the character and this key wins over any numbered version.
  const std::int32_t direct = db->findForChara(chara, ovn::crc32String(key));
  if (direct >= 0) return db->textAt(direct);
  // Tries key_1, key_2 and so on until a number has no entry. For key "T" and character 3, if T_1
  // lists only character 1 and T_2 lists 3, the answer is T_2's text key; a gap in the numbers
  // hides what follows it.
  for (std::int32_t version = 1; version > 0; ++version) {
    char name[StageTextParamRecord::kVersionKeyCapacity];
    const int length = std::snprintf(name, sizeof name, "%s_%d", key, version);
    // A cut name must not stand for the whole one.
    if (length < 0 || static_cast<std::uint32_t>(length) >= sizeof name) return key;
    const StageTextEntry* entry = db->entryAt(db->indexOf(ovn::crc32String(name)));
    if (!entry) return key;
    for (const StageTextFilter& item : entry->filters) {
      // Only the character is compared; the item's own key plays no part here. The returned text
      // belongs to the entry and lasts until the instance is destroyed, whereas the other returns
      // hand back the caller's pointer.
      if (item.chara == chara) return entry->textKey.c_str();
    }
  }
  return key;
}

std::int32_t stageTextIndexOf(std::uint32_t nameId) {
  const StageTextParamRecord* db = readyInstance();
  return db ? db->indexOf(nameId) : -1;
}

std::int32_t stageTextFindForChara(std::int32_t chara, std::uint32_t keyId) {
  const StageTextParamRecord* db = readyInstance();
  return db ? db->findForChara(chara, keyId) : -1;
}

bool stageTextFlag(std::uint32_t nameId) {
  const StageTextParamRecord* db = readyInstance();
  // Before the load ends the answer is true, yet a ready list without the entry gives false, so
  // the result for one id can change when loading finishes.
  return db ? db->flagOf(nameId) : true;
}

const ovn::SimpleVector<StageTextFilter>& stageTextFilters(std::int32_t index) {
  const StageTextParamRecord* db = readyInstance();
  return db ? db->filtersAt(index) : kNoFilters;
}

const char* stageTextAt(std::int32_t index) {
  const StageTextParamRecord* db = readyInstance();
  // Null stands both for a list that is not ready and for an index outside it; a caller cannot
  // tell the two apart from the result.
  return db ? db->textAt(index) : nullptr;
}

}  // namespace vask
