// Seeds of the camera command list fuzz target: the sample list that uses
// every keyword, a list whose programs stop early (an unknown keyword,
// arguments past the end, a program that is no array), and a cut copy.
#include <string>

#include "fuzz/seeds.h"
#include "tests/support/camera_command_list_writer.h"

namespace {

ovn::fuzz::Seed bytes(const std::string& text) { return ovn::fuzz::Seed(text.begin(), text.end()); }

}  // namespace

OVN_FUZZ_SEEDS(camera_command_list) {
  using ovn::test::quoted;
  std::vector<ovn::fuzz::Seed> seeds;
  const std::string sample = ovn::test::writeCameraCommandList(ovn::test::sampleCameraPrograms());
  seeds.push_back(bytes(sample));
  seeds.push_back(bytes(ovn::test::writeCameraCommandList(
      {{"stops", "A", {quoted("FOV"), "1e9", quoted("PLAY"), "-1", quoted("WHAT"), quoted("END")}},
       {"runs past", "B", {quoted("SPLINE_POINT"), "1", "2", "3", quoted("SPLINE_KEEP")}},
       {"twice", "A", {quoted("ZROT_TYPE"), "3000000000", quoted("PLAY"), "0"}}})));
  seeds.push_back(bytes(R"({"comlist": [{"name": "C"}, 4], "C": {"FOV": 1}})"));
  seeds.push_back(bytes(sample.substr(0, sample.size() / 2)));
  return seeds;
}
