/*
 * Serves camera parameters straight from a record-layout file that stays loaded. The first
 * updateLoading call requests the file, a later one builds checked table views over it and hashes
 * the shake names into shakeIds_. Lookups test ready() first, then go through the views, which
 * answer with null or zero when a row is missing. Shake searches compare ids in shakeIds_, whose
 * entries run parallel to the rows of shakeTable_.
 */
#include "game/database/camera_db.h"

#include <cstring>
#include <new>

#include "engine/core/memory.h"
#include "engine/core/name_id.h"

namespace vask {
namespace {

CameraDB* cameraDbInstance = nullptr;

constexpr std::uint32_t kShakeRowSize = 24;

}  // namespace

void CameraDB::createInstance() {
  if (cameraDbInstance) return;
  void* block = ovn::memory::allocate(sizeof(CameraDB), "CameraDB", 0);
  // The result is not stored here because the constructor sets cameraDbInstance itself.
  if (block) new (block) CameraDB();
}

void CameraDB::destroyInstance() {
  CameraDB* db = cameraDbInstance;
  if (!db) return;
  db->~CameraDB();
  ovn::memory::release(db);
}

CameraDB* CameraDB::getInstance() { return cameraDbInstance; }

CameraDB::CameraDB() { cameraDbInstance = this; }

CameraDB::~CameraDB() {
  if (shakeIds_) ovn::memory::release(shakeIds_);
  // The instance pointer is cleared here, which is why destroyInstance works from a local copy.
  if (cameraDbInstance == this) cameraDbInstance = nullptr;
}

bool CameraDB::updateLoading() {
  switch (step_) {
    case 0:
      file_.load(kPath, 1);
      step_ = 1;
      return true;
    case 1:
      if (!file_.isLoading()) {
        readTables();
        step_ = 2;
      }
      // The call that reads the tables still returns true; false comes one call later, though
      // ready() already holds.
      return true;
    default:
      return false;
  }
}

void CameraDB::readTables() {
  auto table = [&](const char* name) { return file_.findTable(ovn::crc32String(name)); };
  // The list after the record size names the text offsets to verify. Without the 0, text(r, 0)
  // below would return null for each row.
  shakeTable_ = DbRecordTable(file_, table("shakeTable"), kShakeRowSize, {0});
  commonTable_ = DbRecordTable(file_, table("commonCameraParameter"), 4, {});
  freeTable_ = DbRecordTable(file_, table("freeCameraParameter"), 4 * kFreeColumns, {});
  xscaTable_ = DbRecordTable(file_, table("xscaTable"), 8, {0});
  shakeCount_ = shakeTable_.rows();
  if (shakeCount_ <= 0) return;
  void* block = ovn::memory::allocate(sizeof(std::uint32_t) * static_cast<std::uint64_t>(shakeCount_),
                                      "CAMERA_SH_CRC", 0);
  if (!block) {
    // Zeroing the count keeps findShakeById from reading a null id array. getShakeRow still works,
    // since it asks the view and not this count.
    shakeCount_ = 0;
    return;
  }
  shakeIds_ = static_cast<std::uint32_t*>(block);
  // A null name hashes as the null text does.
  for (std::int32_t r = 0; r < shakeCount_; ++r) {
    const char* name = shakeTable_.text(r, 0);
    shakeIds_[r] = name ? ovn::crc32String(name) : 0xFFFFFFFFu;
  }
}

const std::uint8_t* CameraDB::findShakeByName(const char* name) const {
  return name ? findShakeById(ovn::crc32String(name)) : nullptr;
}

const std::uint8_t* CameraDB::findShakeById(std::uint32_t id) const {
  if (!ready()) return nullptr;
  for (std::int32_t r = 0; r < shakeCount_; ++r) {
    if (shakeIds_[r] == id) return shakeTable_.record(r);
  }
  return nullptr;
}

const std::uint8_t* CameraDB::getShakeRow(std::int32_t index) const {
  return ready() ? shakeTable_.record(index) : nullptr;
}

CameraShakeEntry CameraDB::shakeOf(const std::uint8_t* row) {
  CameraShakeEntry shake;
  if (!row) return shake;
  // The name takes bytes 0 to 7, so the values start at 8; the two frequencies fill 16 to 23, the
  // end of the 24-byte row. Copying bytes avoids any alignment demand on row.
  std::memcpy(&shake.amplitude, row + 8, 4);
  std::memcpy(&shake.duration, row + 12, 4);
  std::memcpy(shake.frequency, row + 16, 8);
  return shake;
}

float CameraDB::getCommonParameter(std::int32_t index) const { return ready() ? commonTable_.f32(index, 0) : 0.0f; }

float CameraDB::getFreeParameter(std::int32_t row, std::uint32_t column) const {
  // Checking the column before multiplying matters: column 5 gives offset 20, the last float of
  // the row, while 0x40000000 would wrap to offset 0 in 32 bits.
  if (!ready() || column >= kFreeColumns) return 0.0f;
  return freeTable_.f32(row, 4 * column);
}

const char* CameraDB::getXscaName(std::int32_t index) const { return ready() ? xscaTable_.text(index, 0) : nullptr; }

}  // namespace vask
