#include "tests/support/camera_parameter_writer.h"

#include "tests/support/database_record_writer.h"
#include "tests/support/sample_tree.h"

namespace ovn::test {

CameraParameterFile sampleCameraParameters() {
  CameraParameterFile file;
  file.shakes = {{sample::kCameraShakes[0], 20.0f, 0.4f, {30.0f, 40.0f}},
                 {sample::kCameraShakes[1], 60.0f, 0.8f, {25.0f, 35.0f}}};
  // Fields of view 50, 46 and 55 degrees, pitch limits 40 and -60, default
  // pitch -15 and initial yaw 0. A negative pitch lifts the eye above the
  // point it looks at (the cameras turn (0, 0, 1) by the angles), so the
  // play camera looks down on its hero.
  file.common = {sample::kCameraDefaultFov, 46.0f, 55.0f, 40.0f, -60.0f, 0.0f, 0.0f, 0.0f, -15.0f, 0.0f};
  file.freeRows = {{0.5f, 1.0f, 2.0f, 4.0f, 8.0f, 16.0f}};
  for (const char* name : sample::kCameraAnimations) file.xscaNames.push_back(name);
  return file;
}

std::vector<std::uint8_t> writeCameraParameterFile(const CameraParameterFile& file) {
  std::vector<DbRecord> shakes;
  for (const CameraShakeRow& row : file.shakes) {
    DbRecord record(24);
    record.text(0, row.name).f32(8, row.amplitude).f32(12, row.duration).f32(16, row.frequency[0]).f32(20, row.frequency[1]);
    shakes.push_back(record);
  }
  std::vector<DbRecord> common;
  for (float value : file.common) common.push_back(DbRecord(4).f32(0, value));
  std::vector<DbRecord> freeRows;
  for (const std::vector<float>& values : file.freeRows) {
    DbRecord record(24);
    for (std::uint32_t c = 0; c < 6 && c < values.size(); ++c) record.f32(4 * c, values[c]);
    freeRows.push_back(record);
  }
  std::vector<DbRecord> xsca;
  for (const std::string& name : file.xscaNames) xsca.push_back(DbRecord(8).text(0, name));
  return writeKeyedRecordFile(10, {dbRecordTable("shakeTable", 24, {0}, shakes),
                                   dbRecordTable("commonCameraParameter", 4, {}, common),
                                   dbRecordTable("freeCameraParameter", 24, {}, freeRows),
                                   dbRecordTable("xscaTable", 8, {0}, xsca)})
      .bytes;
}

}  // namespace ovn::test
