// Seeds of the xsca list fuzz target: a list naming the file twice with an
// entry without a name, over a camera with eye, target, field of view and
// up keys; a list that is no list over a big-endian file; and a cut copy.
#include <cstring>
#include <string>

#include "fuzz/seeds.h"
#include "tests/support/camera_animation_writer.h"

namespace {

ovn::fuzz::Seed seed(const std::string& text, const std::vector<std::uint8_t>& file) {
  ovn::fuzz::Seed bytes{static_cast<std::uint8_t>(text.size()), static_cast<std::uint8_t>(text.size() >> 8)};
  bytes.insert(bytes.end(), text.begin(), text.end());
  bytes.insert(bytes.end(), file.begin(), file.end());
  return bytes;
}

}  // namespace

OVN_FUZZ_SEEDS(xsca_list) {
  ovn::test::CameraAnimationSpec camera;
  camera.name = "fz";
  camera.curves[0].keys = {{0.0f, 60.0f}, {20.0f, 40.0f}};
  camera.curves[1].keys = {{0.0f, 1.0f}, {10.0f, 2.0f, 1.0f, 0.5f, 1.0f, 0.5f}};
  camera.curves[1].stride = 24;
  camera.curves[9].keys = {{5.0f, 3.0f}, {30.0f, 4.0f}};
  camera.curves[11].keys = {{0.0f, 1.0f}};
  std::vector<ovn::fuzz::Seed> seeds;
  seeds.push_back(seed(R"({"xscalist": [{"name": "fz"}, {"nom": "x"}, {"name": "fz"}]})",
                       ovn::test::writeCameraAnimationFile({camera}, false)));
  seeds.push_back(seed(R"({"xscalist": 3})", ovn::test::writeCameraAnimationFile({camera, camera}, true, true)));
  ovn::fuzz::Seed cut = seeds.front();
  cut.resize(cut.size() - 40);
  seeds.push_back(cut);
  return seeds;
}
