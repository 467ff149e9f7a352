// Seeds of the scene-effect file target: a full record with three areas
// (one without a record), the legacy default key, every colour form and
// integer written as a real, and a cut copy.
#include <string>

#include "fuzz/seeds.h"
#include "tests/support/scene_effect_writer.h"

namespace {

ovn::fuzz::Seed bytes(const std::string& text) { return ovn::fuzz::Seed(text.begin(), text.end()); }

}  // namespace

OVN_FUZZ_SEEDS(scene_effect_file) {
  std::vector<ovn::fuzz::Seed> seeds;
  const std::string full =
      ovn::test::sceneEffectFile(ovn::test::sceneEffectRecord(1), {ovn::test::sceneEffectRecord(2), "",
                                                                   R"({"fog": {"ibl_name": "fog_a"}})"});
  seeds.push_back(bytes(full));
  seeds.push_back(bytes(ovn::test::sceneEffectFile(
      R"({"light": {"shadow_slices": 4.0, "ibl_intensity": 0.5}, "sky": {"color": {"y": 1, "cb": 0.5, "cr": 0.5}},
          "godray": {"color": {"g": 1}}, "damage": {"color": {"h": 10, "s": 1, "v": 1}},
          "color_setting": {"lut_name": "lut_a", "color_filter": {}}})",
      {}, "default_scene_effect")));
  seeds.push_back(bytes(full.substr(0, full.size() / 2)));
  return seeds;
}
