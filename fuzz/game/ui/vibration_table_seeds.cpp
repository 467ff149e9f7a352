// Seeds of the vibration table target: the sample tree's table as a raw
// file, rows of plain, NaN, negative and huge values with requests and
// frames, and a raw file of 0xff bytes.
#include <cstring>

#include "fuzz/seeds.h"
#include "tests/support/vibration_table_writer.h"

namespace {

template <class T>
void put(ovn::fuzz::Seed& seed, T value) {
  std::uint8_t bytes[sizeof(T)];
  std::memcpy(bytes, &value, sizeof(T));
  seed.insert(seed.end(), bytes, bytes + sizeof(T));
}

}  // namespace

OVN_FUZZ_SEEDS(vibration_table) {
  std::vector<ovn::fuzz::Seed> seeds;
  ovn::fuzz::Seed raw = {0};
  const std::vector<std::uint8_t> table = ovn::test::writeVibrationTable(ovn::test::sampleVibrationRows());
  raw.insert(raw.end(), table.begin(), table.end());
  seeds.push_back(raw);

  ovn::fuzz::Seed rows = {1, 4};
  const float times[] = {0.1f, __builtin_nanf(""), -2.0f, 1e30f};
  const std::int32_t numbers[] = {3, -1, 0x7fffffff, 0};
  for (int i = 0; i < 4; ++i) {
    rows.push_back(static_cast<std::uint8_t>(i));
    put(rows, 200 + i);
    put(rows, 300 * i);
    put(rows, times[i]);
    put(rows, numbers[i]);
    put(rows, times[3 - i]);
  }
  for (std::uint8_t op = 0; op < 40; ++op) {
    rows.push_back(static_cast<std::uint8_t>(op % 8));
    if (op & 1) rows.insert(rows.end(), {static_cast<std::uint8_t>(op % 5), static_cast<std::uint8_t>(op % 4)});
    if (op & 4) put(rows, op % 3 == 0 ? 0.0f : 0.05f);
  }
  seeds.push_back(rows);
  seeds.push_back(ovn::fuzz::Seed(512, 0xfe));
  return seeds;
}
