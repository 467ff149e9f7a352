/*
 * Loads the rows of stage_select.bin into records and finds them by position or key id. The
 * constructor requests the file, and updateLoading, called until it returns false, waits for it
 * and lets readRows work through the table in limited steps. table_, rows_ and row_ carry the
 * position from one call to the next. Readers go through count, which stays 0 until the end of the
 * load is published, so they never see a half-filled list.
 */
#include "game/database/stage_select.h"

#include <new>

#include "engine/core/chara_key.h"
#include "engine/core/memory.h"
#include "engine/core/name_id.h"

namespace vask {
namespace {

StageSelect* stageSelectInstance = nullptr;

// findByKeyId returns a reference, so a miss needs an object that outlives the call.
const StageSelectRecord kNoRecord;

std::int32_t backgroundIndexOf(std::uint32_t nameId) {
  static const std::uint32_t kBackgrounds[] = {ovn::crc32String("bg01"), ovn::crc32String("bg02"),
                                               ovn::crc32String("bg04"), ovn::crc32String("bg05"),
                                               ovn::crc32String("bg06")};
  // The result is a position, not the number in the name: "bg04" gives 2. An unknown name gives 0,
  // the same as "bg01".
  for (std::int32_t i = 0; i < 5; ++i) {
    if (kBackgrounds[i] == nameId) return i;
  }
  return 0;
}

}  // namespace

std::int32_t stageSelectCharaOf(std::uint32_t nameId) {
  const std::int32_t number = ovn::charaNumberOfNameId(nameId);
  // Numbers 17 to 20 are refused along with anything outside 1 to 30.
  return (number >= 1 && number <= 16) || (number >= 21 && number <= 30) ? number : -1;
}

StageSelect* StageSelect::createInstance() {
  if (stageSelectInstance) return stageSelectInstance;
  void* block = ovn::memory::allocate(sizeof(StageSelect), "StageSelect::instance__", 0);
  if (block) stageSelectInstance = new (block) StageSelect();
  return stageSelectInstance;
}

void StageSelect::destroyInstance() {
  StageSelect* db = stageSelectInstance;
  if (!db) return;
  // Cleared before the destructor runs, so getInstance no longer hands out the object being torn
  // down.
  stageSelectInstance = nullptr;
  db->~StageSelect();
  ovn::memory::release(db);
}

StageSelect* StageSelect::getInstance() { return stageSelectInstance; }

StageSelect::StageSelect() { file_.load(kPath, 1); }

StageSelect::~StageSelect() = default;

bool StageSelect::updateLoading() {
  switch (step_.load(std::memory_order_relaxed)) {
    case 0:
      if (!file_.isLoading()) step_.store(1, std::memory_order_relaxed);
      return true;
    case 1:
      if (readRows()) {
        file_.release(false);
        step_.store(2, std::memory_order_release);
      }
      // The call that finishes the load still returns true; only the next one returns false.
      return true;
    default:
      return false;
  }
}

bool StageSelect::readRows() {
  for (std::int32_t steps = 0; steps < kStepsPerCall; ++steps) {
    if (!table_) {
      row_ = 0;
      // A null table_ with a non-zero count means the table was already searched for, and either
      // ran out of rows or was not found.
      if (tableCount_ != 0) {
        tableCount_ = 0;
        return true;
      }
      table_ = file_.findTable(ovn::crc32String("StageSelectStruct"));
      // A table whose records do not check out has no rows.
      rows_ = DbRecordTable(file_, table_, kRecordSize, {0, 8, 24, 32, 40, 48, 56, 64, 72});
      // Finding the table uses up one step, so the first call reads at most 99 rows.
      ++tableCount_;
      continue;
    }
    if (row_ >= rows_.rows()) {
      table_ = nullptr;
      continue;
    }
    const std::int32_t r = row_++;
    // Every row gets a record, even one without a key text, so record positions equal row numbers.
    records_.push(StageSelectRecord());
    StageSelectRecord& record = records_[records_.count() - 1];
    record.key.assign(rows_.text(r, 0));
    const char* background = rows_.text(r, 8);
    if (background && background[0] != '\0') {
      record.background.assign(background);
      record.backgroundIndex = backgroundIndexOf(record.background.nameId);
    }
    record.thumbnailNumber = rows_.i32(r, 16);
    record.mapNumber = rows_.i32(r, 20);
    record.mapPoint.assign(rows_.text(r, 24));
    record.nameText.assign(rows_.text(r, 56));
    record.secondText.assign(rows_.text(r, 64));
    record.thirdText.assign(rows_.text(r, 72));
    // Empty or unknown names are skipped without leaving a gap: if only the texts at 32 and 48
    // name characters, they land in charas[0] and charas[1], and charaCount is 2.
    for (std::uint32_t offset = 32; offset <= 48; offset += 8) {
      const char* name = rows_.text(r, offset);
      if (!name || name[0] == '\0') continue;
      const std::int32_t number = stageSelectCharaOf(ovn::crc32String(name));
      if (number >= 0 && record.charaCount < StageSelectRecord::kMaxCharas) record.charas[record.charaCount++] = number;
    }
  }
  return false;
}

std::uint32_t StageSelect::count() const {
  return step_.load(std::memory_order_acquire) == 2 ? records_.count() : 0;
}

const StageSelectRecord* StageSelect::recordAt(std::uint32_t index) const {
  return index < count() ? &records_[index] : nullptr;
}

const StageSelectRecord& StageSelect::findByKeyId(std::uint32_t keyId) const {
  const std::uint32_t loaded = count();
  for (std::uint32_t i = 0; i < loaded; ++i) {
    // When keys repeat, the earliest row wins.
    if (records_[i].key.nameId == keyId) return records_[i];
  }
  return kNoRecord;
}

}  // namespace vask
