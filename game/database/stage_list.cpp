/*
 * Loads the stage rows of stage.bin in slices and answers lookups by id, name or position.
 * Creating the instance requests the file; updateLoading must then be called until it returns
 * false, and it moves from waiting for the file, through readRows, to ready. Each row with a name
 * becomes a StageRecord holding its own copies of the texts, so the file can be released before
 * step_ publishes the end. count, indexOf and idAt check that step and report nothing earlier,
 * while recordAt and the find methods search whatever records are held.
 */
#include "game/database/stage_list.h"

#include <cstring>
#include <new>

#include "engine/core/memory.h"
#include "engine/core/name_id.h"
#include "game/database/db_record_table.h"

namespace vask {
namespace {

StageList* stageListInstance = nullptr;

// Hero kinds of the 26 per-hero values, in row order.
constexpr std::int32_t kHeroKinds[26] = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13,
                                         14, 15, 16, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30};
// Two runs of 26 four-byte values fill bytes 80 to 183 and 184 to 287, the end of a 288-byte row.
// The kinds skip 17 to 20, so position 16 is kind 21, read at 80 + 64 = 144 and 184 + 64 = 248.
constexpr std::uint32_t kFixedOffset = 80;
constexpr std::uint32_t kAllowedOffset = 184;

// Copies text into a field of StageRecord::kTextCapacity bytes and returns
// its name id: 0 for null or empty, and 0 with cut set when it does not fit
// (a cut name must not stand for the whole one).
std::uint32_t copyText(char* field, const char* text, bool& cut) {
  cut = false;
  field[0] = '\0';
  if (!text || text[0] == '\0') return 0;
  // The scan stops at 256 bytes, however long the text is. 255 characters still fit with their
  // terminator; 256 leave the first 255 in the field, with cut set and id 0.
  const std::size_t length = strnlen(text, StageRecord::kTextCapacity);
  if (length >= StageRecord::kTextCapacity) {
    std::memcpy(field, text, StageRecord::kTextCapacity - 1);
    field[StageRecord::kTextCapacity - 1] = '\0';
    cut = true;
    return 0;
  }
  std::memcpy(field, text, length + 1);
  return ovn::crc32String(field);
}

// A key that is not held reads as 0, just like a stored 0.
std::int32_t valueIn(const StageRecord::HeroValues& values, std::int32_t key) {
  for (std::uint64_t i = 0; i < values.count; ++i) {
    if (values.pairs[i].key == key) return values.pairs[i].value;
  }
  return 0;
}

// Overwrites the value of a key already held, so keys stay unique and pairs keep the order of
// first insertion. Once 256 pairs are held, a new key is dropped.
void setIn(StageRecord::HeroValues& values, std::int32_t key, std::int32_t value) {
  for (std::uint64_t i = 0; i < values.count; ++i) {
    if (values.pairs[i].key == key) {
      values.pairs[i].value = value;
      return;
    }
  }
  if (values.count < StageRecord::kHeroPairs) values.pairs[values.count++] = {key, value};
}

}  // namespace

std::int32_t parseStoryGroup(const char* text) {
  if (!text || text[0] == '\0') return -1;
  const bool negative = text[0] == '-';
  const char* digit = negative ? text + 1 : text;
  if (*digit == '\0') return -1;
  std::int64_t value = 0;
  for (; *digit; ++digit) {
    if (*digit < '0' || *digit > '9') return -1;
    value = value * 10 + (*digit - '0');
    // Checked after each digit, so the 64-bit value cannot overflow on a long text. The sign is
    // not counted in: "2147483647" passes, while "-2147483648" gives -1 like a malformed text.
    if (value > 0x7FFFFFFF) return -1;
  }
  return static_cast<std::int32_t>(negative ? -value : value);
}

StageSceneKind stageSceneKindOf(const char* text) {
  static const struct {
    std::uint32_t id;
    StageSceneKind kind;
  } kKinds[] = {{ovn::crc32String("TITLE"), TITLE},
                {ovn::crc32String("STAGE_SELECT"), STAGE_SELECT},
                {ovn::crc32String("BASECAMP"), BASECAMP}};
  if (!text) return TITLE;
  const std::uint32_t id = ovn::crc32String(text);
  for (const auto& kind : kKinds) {
    if (kind.id == id) return kind.kind;
  }
  return TITLE;
}

// ---- StageRecord ----

std::int32_t StageRecord::fixedValueOf(std::int32_t heroKind) const { return valueIn(fixedHeroes, heroKind); }
std::int32_t StageRecord::valueOf(std::int32_t heroKind) const { return valueIn(allowedHeroes, heroKind); }
void StageRecord::setFixedValue(std::int32_t key, std::int32_t value) { setIn(fixedHeroes, key, value); }
void StageRecord::setValue(std::int32_t key, std::int32_t value) { setIn(allowedHeroes, key, value); }

// After loading, the pairs stand in kHeroKinds order, so among several values of 1 the lowest kind
// wins.
std::int32_t StageRecord::firstFixedHero() const {
  for (std::uint64_t i = 0; i < fixedHeroes.count; ++i) {
    if (fixedHeroes.pairs[i].value == 1) return fixedHeroes.pairs[i].key;
  }
  return -1;
}

// ---- StageList ----

StageList* StageList::createInstance() {
  if (stageListInstance) return stageListInstance;
  void* block = ovn::memory::allocate(sizeof(StageList), "Set::instance_", 0);
  if (block) stageListInstance = new (block) StageList();
  return stageListInstance;
}

void StageList::destroyInstance() {
  StageList* list = stageListInstance;
  if (!list) return;
  // The destructor also clears stageListInstance, so a later createInstance builds a new list and
  // starts a new load.
  list->~StageList();
  ovn::memory::release(list);
}

StageList* StageList::getInstance() { return stageListInstance; }

StageList::StageList() { stageFile_.load(kPath, 1); }

StageList::~StageList() {
  if (stageListInstance == this) stageListInstance = nullptr;
}

bool StageList::updateLoading() {
  switch (step_.load(std::memory_order_relaxed)) {
    case 0:
      if (!stageFile_.isLoading()) step_.store(1, std::memory_order_relaxed);
      return true;
    case 1:
      if (!readRows()) return true;
      stageFile_.release(false);
      // Pairs with the acquire load in count: a thread that reads 2 there also sees the finished
      // records_ and ids_.
      step_.store(2, std::memory_order_release);
      return false;
    default:
      return false;
  }
}

bool StageList::readRows() {
  const std::uint32_t textOffsets[] = {0, 8, 16, 24, 32, 40, 48, 56, 64, 72};
  const DbRecordTable table(stageFile_, currentTable_, kRecordSize, textOffsets, 10);
  // Skipped rows count too. With 250 rows, two calls read 100 each; the third reads 50, drops the
  // table pointer, then builds the index and returns true.
  for (std::int32_t iteration = 0; iteration < kRowsPerCall; ++iteration) {
    if (!currentTable_) {
      // The table pointer is null both before the search and after the last row; tablesVisited_
      // tells the two apart.
      if (tablesVisited_ == 1) {
        records_.resize(records_.count());
        if (ids_.reset(records_.count(), "Set::instance_")) {
          for (std::uint32_t i = 0; i < records_.count(); ++i) {
            // Cut names all have id 0, so indexing them would let unrelated stages answer for one
            // id.
            if (!records_[i].nameCut) ids_.add(records_[i].id, static_cast<std::int32_t>(i));
          }
        }
        return true;
      }
      // The local table was built from the null pointer, so the method calls itself to build it
      // again from the one found. If none is found, the inner call goes straight to the finishing
      // branch.
      currentTable_ = stageFile_.findTable(ovn::crc32String("StageDataStruct"));
      tablesVisited_ = 1;
      // A table that fails its check has no rows.
      return readRows();
    }
    if (row_ >= table.rows()) {
      currentTable_ = nullptr;
      continue;
    }
    const std::int32_t row = row_++;
    const char* name = table.text(row, 0);
    // A row without a name gets no record, so later records sit at positions lower than their row
    // numbers.
    if (!name) continue;

    records_.push(StageRecord());
    StageRecord& record = records_[records_.count() - 1];
    bool cut = false;
    record.index = parseStoryGroup(table.text(row, 8));
    record.id = copyText(record.name, name, cut);
    // Must be taken before the next copyText, which resets cut. For the other texts, a cut shows
    // only as an id of 0.
    record.nameCut = cut;
    record.basecampSetNameId = copyText(record.basecampSetName, table.text(row, 24), cut);
    record.battleSetNameId = copyText(record.battleSetName, table.text(row, 40), cut);
    record.sceneKind1 = stageSceneKindOf(table.text(row, 72));
    record.sceneKind2 = stageSceneKindOf(table.text(row, 64));
    record.eventBeforeBasecampId = copyText(record.eventBeforeBasecamp, table.text(row, 16), cut);
    record.eventBeforeBattleId = copyText(record.eventBeforeBattle, table.text(row, 32), cut);
    record.eventAfterBattleId = copyText(record.eventAfterBattle, table.text(row, 48), cut);
    record.eventAfterBattleAltId = copyText(record.eventAfterBattleAlt, table.text(row, 56), cut);
    for (std::uint32_t h = 0; h < 26; ++h) {
      record.setFixedValue(kHeroKinds[h], table.i32(row, kFixedOffset + 4 * h));
      record.setValue(kHeroKinds[h], table.i32(row, kAllowedOffset + 4 * h));
    }
  }
  records_.resize(records_.count());
  return false;
}

std::uint32_t StageList::count() const {
  return step_.load(std::memory_order_acquire) == 2 ? records_.count() : 0;
}

const StageRecord* StageList::recordAt(std::uint32_t i) const { return i < records_.count() ? &records_[i] : nullptr; }

const StageRecord* StageList::findById(std::uint32_t id) const {
  // Without a ready index the scan gives the same answer: first match wins and cut names are
  // passed over.
  if (ids_.ready()) {
    const std::int32_t i = ids_.find(id);
    return i < 0 ? nullptr : &records_[static_cast<std::uint32_t>(i)];
  }
  for (const StageRecord& record : records_) {
    if (record.id == id && !record.nameCut) return &record;
  }
  return nullptr;
}

const StageRecord* StageList::findByName(const char* name) const { return findById(ovn::crc32String(name)); }

std::int32_t StageList::indexOf(std::uint32_t id) const {
  const std::uint32_t loaded = count();
  if (loaded > 0 && ids_.ready()) return ids_.find(id);
  for (std::uint32_t i = 0; i < loaded; ++i) {
    if (records_[i].id == id && !records_[i].nameCut) return static_cast<std::int32_t>(i);
  }
  return -1;
}

std::uint32_t StageList::idAt(std::int32_t i) const {
  if (i < 0 || static_cast<std::uint32_t>(i) >= count()) return 0;
  return records_[static_cast<std::uint32_t>(i)].id;
}

bool StageList::hasNoIndexByName(const char* name) const {
  const StageRecord* record = findByName(name);
  // False also when no such record exists, so false alone does not prove that the stage has an
  // index.
  return record && record->hasNoIndex();
}

std::int32_t stageIndexHook(std::uint32_t id) {
  const StageList* list = StageList::getInstance();
  return list ? list->indexOf(id) : -1;
}

}  // namespace vask
