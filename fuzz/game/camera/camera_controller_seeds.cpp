// Seeds of the camera controller fuzz target: an options record (32 bytes)
// followed by camera_parameter.bin: the sample parameters with the option
// defaults, the same with every slider at its top and camera animation
// names, and a cut copy.
#include <cstring>

#include "fuzz/seeds.h"
#include "game/save/user_camera_options.h"
#include "tests/support/camera_parameter_writer.h"

namespace {

ovn::fuzz::Seed seed(const vask::UserCameraOptions& options, const ovn::test::CameraParameterFile& file) {
  ovn::fuzz::Seed bytes(sizeof(options));
  std::memcpy(bytes.data(), &options, sizeof(options));
  const std::vector<std::uint8_t> parameters = ovn::test::writeCameraParameterFile(file);
  bytes.insert(bytes.end(), parameters.begin(), parameters.end());
  return bytes;
}

}  // namespace

OVN_FUZZ_SEEDS(camera_controller) {
  std::vector<ovn::fuzz::Seed> seeds;
  ovn::test::CameraParameterFile file = ovn::test::sampleCameraParameters();
  seeds.push_back(seed(vask::UserCameraOptions(), file));
  vask::UserCameraOptions top;
  for (float& slider : top.sliders) slider = 1.0f;
  top.switch1 = top.switch2 = 1;
  file.xscaNames = {"cam_intro", "cam_outro"};
  seeds.push_back(seed(top, file));
  ovn::fuzz::Seed cut = seeds.back();
  cut.resize(cut.size() / 2);
  seeds.push_back(cut);
  return seeds;
}
