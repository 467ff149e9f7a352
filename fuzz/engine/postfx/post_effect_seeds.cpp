// Seeds of the post-effect fuzz target: shader blobs of the effects' shapes
// (reader 0), probe records on, off and past the screen (reader 1) and
// settings records that switch effects on and start fades (reader 2).
#include <cmath>
#include <cstring>
#include <limits>

#include "fuzz/seeds.h"
#include "tests/support/post_shader_writer.h"

namespace {

using ovn::fuzz::Seed;
using ovn::test::PostConstant;

// Copies the bits unchanged in host byte order, so NaN and infinity keep their exact patterns in
// the seed.
void pushFloat(std::vector<std::uint8_t>& out, float v) {
  std::uint8_t bytes[4];
  std::memcpy(bytes, &v, 4);
  out.insert(out.end(), bytes, bytes + 4);
}

}  // namespace

OVN_FUZZ_SEEDS(post_effect) {
  std::vector<Seed> seeds;
  const std::vector<PostConstant> bloom = {{"weight0", 4}, {"weight1", 4}, {"blurOffset", 2}};
  const std::vector<PostConstant> final = {{"g_FuncFlags", 1}, {"gColorMatrix", 16}, {"gColorFilter", 3},
                                           {"iExposure", 4},   {"gBloomWeight", 1},  {"gIdle", 4, false},
                                           {"gColorGradingBlend", 1}};
  seeds.push_back(ovn::fuzz::selected(0, ovn::test::postPixelShaderBlob(bloom, 1)));
  seeds.push_back(ovn::fuzz::selected(0, ovn::test::postPixelShaderBlob(final, 9)));
  seeds.push_back(ovn::fuzz::selected(0, ovn::test::postPixelShaderBlob({}, 0)));
  seeds.push_back(ovn::fuzz::selected(0, ovn::test::postVertexShaderBlob()));
  seeds.push_back(ovn::fuzz::selected(0, ovn::test::postComputeShaderBlob({{"maskParam", 4}, {"scale", 1}})));

  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // Each row is one 32-byte record: four floats of world position, then four of the probe point.
  // The target stops at a remainder under 32 bytes, so a row must keep all eight.
  const float probes[][8] = {{0, 0, -10, 1, 0.5f, 0.5f, 0.5f, 0},    {0, 0, -500, 1, 0, 0.5f, 0.5f, 0},
                             {nan, 0, -5, 1, 1, 1, 0.5f, 0},         {0, inf, -5, 1, nan, 0.5f, 0.5f, 0},
                             {0, 0, 0, 0, 0.25f, 0.75f, 1e17f, 0},   {1e30f, -1e30f, 0, 1, -inf, inf, 0, 0}};
  std::vector<std::uint8_t> probeRecords;
  for (const auto& record : probes) {
    for (float v : record) pushFloat(probeRecords, v);
  }
  seeds.push_back(ovn::fuzz::selected(1, probeRecords));

  // Records: field selector, 4 value bytes, a frame step.
  std::vector<std::uint8_t> settings;
  // Appends the 6 bytes the target takes per record; the step becomes a dt of step / 64, so 8
  // gives 0.125.
  const auto record = [&settings](std::uint8_t field, float value, std::uint8_t step) {
    settings.push_back(field);
    pushFloat(settings, value);
    settings.push_back(step);
  };
  for (std::uint8_t sw = 0; sw < 24; ++sw) record(static_cast<std::uint8_t>(sw * 3), 1.0f, 2);
  // The selector's remainder by 3 picks the kind of field and its quotient the index: v = 18 gives
  // 55, remainder 1, index 18. The bound 27 matches the target's table of float settings.
  for (std::uint8_t v = 0; v < 27; ++v) record(static_cast<std::uint8_t>(v * 3 + 1), 0.5f, 4);
  // Remainder 2 selects the outline request mode, taken from the raw bits: 2.0f is 0x40000000,
  // whose remainder by 4 is 0, so the mode becomes -1.
  record(2, 2.0f, 8);
  // Has to follow the loop above, which sets this same field to 0.5.
  record(1 + 3 * 18, 0.0f, 0);  // a variance of 0
  seeds.push_back(ovn::fuzz::selected(2, settings));
  return seeds;
}
