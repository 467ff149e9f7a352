#pragma once
// CameraDB: the camera parameters of camera/camera_parameter.bin (record
// tables): named camera shakes, the common camera settings, the free-camera
// rows and the camera animation names. The camera controller creates it,
// polls its load and destroys it; the file stays loaded for the object's
// life and the row pointers handed out stay valid as long.
//
// Threads: created, loaded, read and destroyed on the main thread.

#include <cstdint>

#include "engine/core/keyed_table.h"
#include "game/database/db_record_table.h"

namespace vask {

// The values of one row of "shakeTable" (a 24-byte row: name text,
// amplitude, duration, two frequencies).
struct CameraShakeEntry {
  float amplitude = 0.0f;
  float duration = 0.0f;  // seconds
  float frequency[2] = {0.0f, 0.0f};
};

class CameraDB {
public:
  static constexpr const char* kPath = "resource/common/database/camera/camera_parameter.bin";
  static constexpr std::uint32_t kFreeColumns = 6;

  // Allocates (tag "CameraDB", heap 0) when absent; the constructor
  // registers the instance.
  static void createInstance();
  // Deletes through the virtual destructor, which clears the instance.
  static void destroyInstance();
  static CameraDB* getInstance();

  virtual ~CameraDB();

  // One load step: true while loading, false once read (and afterwards).
  bool updateLoading();

  // Every lookup misses (null, 0.0) until the load has ended, and when its
  // table is absent or the index is out of range. Shake rows are the 24-byte
  // rows inside the file; shakeOf reads their values.
  const std::uint8_t* findShakeByName(const char* name) const;
  // The first shake row whose name's id matches.
  const std::uint8_t* findShakeById(std::uint32_t id) const;
  const std::uint8_t* getShakeRow(std::int32_t index) const;
  // The values of a shake row (zeros for null).
  static CameraShakeEntry shakeOf(const std::uint8_t* row);
  float getCommonParameter(std::int32_t index) const;
  // Columns 0 to 5.
  float getFreeParameter(std::int32_t row, std::uint32_t column) const;
  // Null past the last row, which ends the controller's enumeration.
  const char* getXscaName(std::int32_t index) const;

private:
  CameraDB();
  bool ready() const { return step_ == 2; }
  void readTables();

  std::int32_t step_ = 0;
  ovn::DbBinaryFile file_;
  // Checked views of the four tables (absent: no rows).
  DbRecordTable commonTable_;
  DbRecordTable freeTable_;
  DbRecordTable shakeTable_;
  DbRecordTable xscaTable_;
  std::uint32_t* shakeIds_ = nullptr;
  std::int32_t shakeCount_ = 0;
};

}  // namespace vask
