// Seeds of the warp rows target: set files of 0, 3, 20, 21 and 64 areas, the
// sides 0 to 2 in turn, and a cut copy of one.
#include <string>
#include <utility>
#include <vector>

#include "fuzz/seeds.h"
#include "tests/support/stage_set_writer.h"

namespace {

std::vector<std::uint8_t> areasOf(int count) {
  std::vector<std::pair<std::string, std::int32_t>> areas;
  for (int i = 0; i < count; ++i) areas.emplace_back("area_" + std::to_string(i), i % 3);
  return ovn::test::writeStageAreaSetFile("stage_2d-event_map", areas);
}

}  // namespace

OVN_FUZZ_SEEDS(reijyu_warp_rows) {
  std::vector<ovn::fuzz::Seed> seeds;
  for (int count : {0, 3, 20, 21, 64}) seeds.push_back(areasOf(count));
  std::vector<std::uint8_t> cut = areasOf(21);
  cut.resize(cut.size() / 2);
  seeds.push_back(cut);
  return seeds;
}
