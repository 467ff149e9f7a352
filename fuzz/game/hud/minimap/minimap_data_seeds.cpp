// Seeds of the minimap data target: the sample rows in both layouts, rows
// with a repeated and an empty identifier, and a cut copy.
#include "fuzz/seeds.h"
#include "tests/support/minimap_data_writer.h"

OVN_FUZZ_SEEDS(minimap_data) {
  using ovn::test::writeMinimapDataFile;
  std::vector<ovn::fuzz::Seed> seeds;
  const std::vector<ovn::test::MinimapIconRow> rows = ovn::test::sampleMinimapRows();
  seeds.push_back(writeMinimapDataFile(9, rows));
  seeds.push_back(writeMinimapDataFile(10, rows));
  const std::vector<ovn::test::MinimapIconRow> odd = {
      {"ICON_VERSUS", 4.0f, 1, "A"}, {"ICON_VERSUS", 8.0f, -1, "B"}, {"", -3.0f, 2, ""}};
  seeds.push_back(writeMinimapDataFile(9, odd));
  seeds.push_back(writeMinimapDataFile(5, odd));
  seeds.push_back(writeMinimapDataFile(10, odd));
  std::vector<std::uint8_t> cut = writeMinimapDataFile(9, rows);
  cut.resize(cut.size() * 2 / 3);
  seeds.push_back(cut);
  return seeds;
}
