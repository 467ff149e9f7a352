// Seeds of the save and load list target: ten slots (the first empty, two
// of one hero) with the cursor moved from the auto row through the slots
// to the network row; a summary of odd values (negative day and hero, a
// time stamp of large hours, many name units) selected on every row.
#include <cstring>

#include "fuzz/seeds.h"

namespace {

using ovn::fuzz::Seed;

void putWord(Seed& seed, std::uint32_t v) {
  for (int b = 0; b < 4; ++b) seed.push_back(static_cast<std::uint8_t>(v >> (8 * b)));
}

void summaryOf(Seed& seed, std::int32_t hero, std::uint16_t hours, std::int32_t day = 2) {
  putWord(seed, static_cast<std::uint32_t>(day));
  putWord(seed, 0);
  seed.push_back(2);
  seed.insert(seed.end(), {'A', 0, 'n', 0});
  seed.push_back(1);
  seed.insert(seed.end(), {'B', 0});
  seed.push_back(hero & 1);
  putWord(seed, static_cast<std::uint32_t>(hero));
  putWord(seed, 7);
  putWord(seed, 30);
  const std::uint16_t stamp[8] = {2026, 31, 12, 7, 5, 0, 0, 0};
  std::uint8_t bytes[16];
  std::memcpy(bytes, stamp, 16);
  seed.insert(seed.end(), bytes, bytes + 16);
  seed.push_back(static_cast<std::uint8_t>(hours));
  seed.push_back(static_cast<std::uint8_t>(hours >> 8));
  seed.insert(seed.end(), {3, 0});
  putWord(seed, 0);
  putWord(seed, 1000);
  seed.push_back(3);
  for (int i = 0; i < 3; ++i) putWord(seed, 5u * (i + 1));
}

}  // namespace

OVN_FUZZ_SEEDS(save_load_list) {
  Seed slots{0, 10};
  summaryOf(slots, -1, 0);
  for (int i = 1; i < 10; ++i) summaryOf(slots, i < 3 ? 4 : i, 12);
  slots.insert(slots.end(), {5, 1, 7});
  for (std::uint8_t row : {2, 3, 4, 11, 12, 13}) {  // rows 0, 1, 2, 9, 10, 11
    slots.insert(slots.end(), {3, row, static_cast<std::uint8_t>(row < 4 ? 2 : 1)});
    summaryOf(slots, row, 1);
    slots.push_back(0x37);
  }
  slots.insert(slots.end(), {6, 0x77});

  Seed odd{1};
  summaryOf(odd, -5, 0xFFFF, -3);
  for (std::uint8_t row = 0; row < 16; ++row) {
    odd.insert(odd.end(), {3, row, static_cast<std::uint8_t>(row % 4)});
    summaryOf(odd, 1000 + row, 0xFFFF, -1);
  }
  odd.insert(odd.end(), {4, 0xFF, 0xFF, 0xFF, 0x7F, 1, 2, 3, 4, 0x27});
  return {slots, odd};
}
