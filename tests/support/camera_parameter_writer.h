#pragma once
// camera/camera_parameter.bin for tests, fuzz seeds and the sample tree: the
// keyed record tables the camera database reads ("shakeTable" of 24-byte
// rows {name, amplitude, duration, two frequencies}, "commonCameraParameter"
// of one float per row, "freeCameraParameter" of six floats, "xscaTable" of
// names).

#include <cstdint>
#include <string>
#include <vector>

namespace ovn::test {

struct CameraShakeRow {
  std::string name;
  float amplitude = 0.0f;
  float duration = 0.0f;
  float frequency[2] = {0.0f, 0.0f};
};

struct CameraParameterFile {
  std::vector<CameraShakeRow> shakes;
  std::vector<float> common;  // common parameter n in row n
  std::vector<std::vector<float>> freeRows;  // six columns each (missing ones 0)
  std::vector<std::string> xscaNames;
};

// A small file of our own: two shakes, the ten common parameters, one free
// row and no camera animations.
CameraParameterFile sampleCameraParameters();
std::vector<std::uint8_t> writeCameraParameterFile(const CameraParameterFile& file);

}  // namespace ovn::test
