// Seeds of the effect set-up fuzz target: small effects of the current
// version (with node records and a gradient emitter) and each damaged form
// the writer makes.
#include <vector>

#include "fuzz/seeds.h"
#include "tests/support/effect_file_writer.h"

OVN_FUZZ_SEEDS(effect_data) {
  using namespace ovn::test;
  std::vector<ovn::fuzz::Seed> seeds;
  seeds.push_back(EffectFileWriter().bytes());
  EffectFileWriter gradient = sampleEffect(0x66, 3);
  gradient.epms[1].u64(48, std::uint64_t{1} << 55);
  gradient.curveFlags[1] = 0x3F000u;
  seeds.push_back(gradient.bytes());
  using C = EffectFileWriter::Corruption;
  for (C corruption : {C::FileSizePastEnd, C::TablePastEnd, C::PointsPastEnd, C::ImageIndexOutOfRange,
                       C::NameUnterminated, C::HugeCount}) {
    EffectFileWriter damaged = sampleEffect(0x66, 2);
    damaged.corruption = corruption;
    seeds.push_back(damaged.bytes());
  }
  return seeds;
}
